#pragma once

#include "UI/Theme/MemoryCompositionBar.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace Orlicat {

class ClampedText;

// How full the disk is: the used and free bar, the note on space the system
// can free, and its divider below; hidden while the sizes are unknown.
class DiskCapacityBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit DiskCapacityBlock(QWidget *parent = nullptr);

    void setSpace(const std::optional<QList<MemorySegment>> &space, const std::optional<QString> &purgeableNote);

private:
    MemoryCompositionBar *m_bar;
    ClampedText *m_purgeable;
};

} // namespace Orlicat
