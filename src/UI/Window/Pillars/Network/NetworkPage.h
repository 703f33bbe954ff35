#pragma once

#include "UI/SpeedTest/SpeedTestModels.h"
#include "UI/Window/MonitorSet.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace Orlicat {

class ChartBlock;
class ConnectionDetailsBlock;
class ConnectionPathDiagram;
class DailyDataChart;
class DeviceMonitor;
class NetworkAppsBlock;
class PageHero;
class SpeedTestBlock;
class StatRow;
class TracerouteBlock;
class TrendChart;
class ViewRefresh;
class WrappingLabel;

// The network pillar's page: the header, the connection path, the latency
// and speed tests, the figures, the Wi-Fi link, the charts, the route trace,
// the applications using the network, the connection details and the ping
// targets. It reads the monitors and redraws once per event-loop turn while
// shown; while shown it also keeps the Wi-Fi link details refreshing.
class NetworkPage final : public QWidget
{
    Q_OBJECT

public:
    // `devices` may be none (no Wi-Fi link details).
    NetworkPage(const MonitorSet &monitors, DeviceMonitor *devices, const PillarPageInputs &inputs,
                QWidget *parent = nullptr);
    ~NetworkPage() override;

    // The speed-test views' sources for this window's objects.
    static SpeedTestSources speedTestSources(const MonitorSet &monitors);

    // The chart range and limits of the frame.
    void setInputs(const PillarPageInputs &inputs);
    // Replaces what the page reads of the monitors (tests, the gallery).
    void setReader(std::function<NetworkPageState()> read);
    // Runs a pending redraw now, shown or not.
    void refreshNow();

    // Starts a route trace in the traceroute block.
    void startTraceroute();

    PageHero *hero() const { return m_hero; }
    ConnectionPathDiagram *pathDiagram() const { return m_path; }
    StatRow *figuresRow() const { return m_figures; }
    StatRow *wifiRow() const { return m_wifiRow; }
    QWidget *wifiBlock() const { return m_wifiBlock; }
    QWidget *notesBlock() const { return m_notesBlock; }
    const QStringList &notes() const { return m_notes; }
    TrendChart *latencyChart() const { return m_latency; }
    ChartBlock *latencyBlock() const { return m_latencyBlock; }
    QWidget *signalBlock() const { return m_signalBlock; }
    TrendChart *trafficChart() const { return m_traffic; }
    NetworkAppsBlock *appsBlock() const { return m_apps; }
    ConnectionDetailsBlock *detailsBlock() const { return m_details; }
    TracerouteBlock *tracerouteBlock() const { return m_traceroute; }

Q_SIGNALS:
    void processSelected(const ProcessUsage &process);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    void connectSources();
    void refresh();
    void appear();
    void disappear();
    QList<Sample> samples(const QString &metric, const TimeSeries &memory) const;

    MonitorSet m_monitors;
    DeviceMonitor *m_devices;
    PillarPageInputs m_inputs;
    std::function<NetworkPageState()> m_read;
    ViewRefresh *m_refresh;
    bool m_appeared = false;

    QVBoxLayout *m_column = nullptr;
    PageHero *m_hero = nullptr;
    ConnectionPathDiagram *m_path = nullptr;
    SpeedTestBlock *m_speedTest = nullptr;
    StatRow *m_figures = nullptr;
    QWidget *m_notesBlock = nullptr;
    QVBoxLayout *m_notesColumn = nullptr;
    QList<WrappingLabel *> m_noteLabels;
    QStringList m_notes;
    QWidget *m_wifiBlock = nullptr;
    StatRow *m_wifiRow = nullptr;
    TrendChart *m_latency = nullptr;
    ChartBlock *m_latencyBlock = nullptr;
    QWidget *m_signalBlock = nullptr;
    TrendChart *m_signal = nullptr;
    TrendChart *m_traffic = nullptr;
    TracerouteBlock *m_traceroute = nullptr;
    NetworkAppsBlock *m_apps = nullptr;
    DailyDataChart *m_daily = nullptr;
    WrappingLabel *m_dailyNote = nullptr;
    ConnectionDetailsBlock *m_details = nullptr;
};

} // namespace Orlicat
