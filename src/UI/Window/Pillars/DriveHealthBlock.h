#pragma once

#include <QWidget>

#include <optional>

namespace Orlicat {

class ClampedText;
class StatRow;
struct DriveHealthModel;

// The disk page's drive health: the verdict on the drive and its figures,
// with its divider below; hidden while the drive reports no health.
class DriveHealthBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit DriveHealthBlock(QWidget *parent = nullptr);

    void setHealth(const std::optional<DriveHealthModel> &health);

private:
    ClampedText *m_summary;
    StatRow *m_stats;
};

} // namespace Orlicat
