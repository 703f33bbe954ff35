#pragma once

#include "Core/TimeSeries.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QWidget>

namespace Orlicat {

class ChartBlock;
class Clock;
class HistoryStore;
class TrendChart;

// The network page's charts over the window's range: latency to each target,
// the Wi-Fi signal while there is a signal to draw, and the traffic.
class NetworkCharts final : public QWidget
{
    Q_OBJECT

public:
    // `history` may be none: the charts draw what the monitor keeps in memory.
    NetworkCharts(HistoryStore *history, const Clock &clock, QWidget *parent = nullptr);

    void setState(const NetworkPageState &state, const PillarPageInputs &inputs, const QColor &signalColor);

    TrendChart *latencyChart() const { return m_latency; }
    ChartBlock *latencyBlock() const { return m_latencyBlock; }
    QWidget *signalBlock() const { return m_signalBlock; }
    TrendChart *trafficChart() const { return m_traffic; }

private:
    QList<Sample> samples(const QString &metric, const TimeSeries &memory, TimeRange range) const;

    HistoryStore *m_history;
    TrendChart *m_latency;
    ChartBlock *m_latencyBlock;
    QWidget *m_signalBlock;
    TrendChart *m_signal;
    TrendChart *m_traffic;
};

} // namespace Orlicat
