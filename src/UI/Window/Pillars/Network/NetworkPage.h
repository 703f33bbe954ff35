#pragma once

#include "UI/SpeedTest/SpeedTestModels.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace Orlicat {

class AlertEngine;
class BatteryMonitor;
class Clock;
class ConnectionDetailsBlock;
class ConnectionPathDiagram;
class DailyDataBlock;
class DeviceMonitor;
class HistoryStore;
class NetworkMonitor;
class NetworkAppsBlock;
class NetworkCharts;
class NetworkFigures;
class PageHero;
class PowerSaverSource;
class ProcessMonitor;
class ReadingsFeed;
class SpeedTestBlock;
class SpeedTestCenter;
class TracerouteBlock;
class UserDefaults;
class ViewRefresh;

// The network pillar's page: the header, the connection path, the latency
// and speed tests, the figures, the Wi-Fi link, the charts, the route trace,
// the applications using the network, the connection details and the ping
// targets. It draws the beat's figures from the readings and redraws once per
// event-loop turn while shown; while shown it also keeps the Wi-Fi link
// details refreshing.
class NetworkPage final : public QWidget
{
    Q_OBJECT

public:
    // What the page and its blocks read and act on. `defaults` is required;
    // the others may be none.
    struct Sources
    {
        NetworkMonitor *network = nullptr;
        ProcessMonitor *processes = nullptr;
        AlertEngine *alerts = nullptr;
        HistoryStore *history = nullptr;
        BatteryMonitor *battery = nullptr;
        UserDefaults *defaults = nullptr;
        const Clock *clock = nullptr;
        SpeedTestCenter *speedTests = nullptr;  // none: no speed tests
        PowerSaverSource *powerSaver = nullptr; // none: never in Power Saver
        const ReadingsFeed *readings = nullptr;  // none: no figures
    };

    // `devices` may be none (no Wi-Fi link details).
    NetworkPage(Sources sources, DeviceMonitor *devices, const PillarPageInputs &inputs, QWidget *parent = nullptr);
    ~NetworkPage() override;

    // The speed-test views' sources for this window's objects.
    static SpeedTestSources speedTestSources(const Sources &sources);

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

    Sources m_sources;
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
