#pragma once

#include "Core/TimeSeries.h"

#include <QWidget>

namespace Orlicat {

class ChartLoads;
class DailyDataChart;
class WrappingLabel;

// The network page's data per day, downloaded and uploaded, with the sentence
// that says what the bars count.
class DailyDataBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit DailyDataBlock(ChartLoads *loads, QWidget *parent = nullptr);

    void setData(const QList<Sample> &download, const QList<Sample> &upload);

private:
    void applyPalette();

    DailyDataChart *m_chart;
    WrappingLabel *m_note;
};

} // namespace Orlicat
