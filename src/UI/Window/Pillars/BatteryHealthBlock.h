#pragma once

#include "UI/Window/Pillars/BatteryPageModel.h"

#include <QWidget>

#include <optional>

namespace Orlicat {

class CanvasChart;
class WrappingLabel;

// The battery page's long-term health: a sentence and the chart of the
// stored days, with its divider above; hidden while there is no trend.
class BatteryHealthBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit BatteryHealthBlock(QWidget *parent = nullptr);

    void setHealth(const std::optional<BatteryHealthModel> &health);

    CanvasChart *chart() const { return m_chart; }

private:
    void applyPalette();

    WrappingLabel *m_sentence;
    CanvasChart *m_chart;
};

} // namespace Orlicat
