#pragma once

#include "Readings/ProcessRecords.h"
#include "UI/Window/Pillars/ProcessPageModel.h"

#include <QList>
#include <QWidget>

namespace Orlicat {

class Clock;
class HistoryStore;
class ProcessChartPlaceholder;
class ProcessMonitor;
class TrendChart;
class UserDefaults;

namespace ProcessChartFormats {
// A rate on the network and disk charts' value axis.
QString rateAxis(double bytesPerSecond);
} // namespace ProcessChartFormats

// The process page's processor, memory, network, disk and energy charts over
// the window's range (live for 1m and 5m, stored for longer ranges), with the
// footnote that says where each range comes from.
class ProcessCharts final : public QWidget
{
    Q_OBJECT

public:
    ProcessCharts(ProcessMonitor &monitor, HistoryStore &history, const UserDefaults &defaults, const Clock &clock,
                  QWidget *parent = nullptr);

    void refresh(const ProcessRef &process, const QDateTime &now);

    TrendChart *chart(ProcessMetric metric) const;

private:
    ProcessMonitor &m_monitor;
    HistoryStore &m_history;
    const UserDefaults &m_defaults;
    QList<TrendChart *> m_charts; // cpu, memory, network, disk, energy
    QList<ProcessChartPlaceholder *> m_placeholders; // one per chart
};

} // namespace Orlicat
