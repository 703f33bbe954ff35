#pragma once

#include "UI/SpeedTest/SpeedTestModels.h"
#include "UI/Window/MonitorSet.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace Orlicat {

class ConnectionDetailsBlock;
class ConnectionPathDiagram;
class DailyDataBlock;
class DeviceMonitor;
class NetworkAppsBlock;
class NetworkCharts;
class NetworkFigures;
class PageHero;
class SpeedTestBlock;
class TracerouteBlock;
class ViewRefresh;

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
    NetworkFigures &figures() const { return *m_figures; }
    NetworkCharts &charts() const { return *m_charts; }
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

    MonitorSet m_monitors;
    DeviceMonitor *m_devices;
    PillarPageInputs m_inputs;
    std::function<NetworkPageState()> m_read;
    ViewRefresh *m_refresh;
    bool m_appeared = false;

    PageHero *m_hero = nullptr;
    ConnectionPathDiagram *m_path = nullptr;
    SpeedTestBlock *m_speedTest = nullptr;
    NetworkFigures *m_figures = nullptr;
    NetworkCharts *m_charts = nullptr;
    TracerouteBlock *m_traceroute = nullptr;
    NetworkAppsBlock *m_apps = nullptr;
    DailyDataBlock *m_daily = nullptr;
    ConnectionDetailsBlock *m_details = nullptr;
};

} // namespace Orlicat
