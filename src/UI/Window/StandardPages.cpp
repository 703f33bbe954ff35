#include "UI/Platform/LinkOpener.h"
#include "UI/Window/StandardPages.h"

#include "App/NotificationManager.h"
#include "History/HistoryStore.h"
#include "Monitors/System/MachineInfo.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Platform/Devices/DeviceReaders.h"
#include "UI/Platform/QtScreenSource.h"
#include "UI/Preferences/PreferencesPage.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "UI/Window/Computer/DevicesPage.h"
#include "UI/Window/Computer/MachinePage.h"
#include "UI/Window/EventsPage.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/OverviewPage.h"
#include "UI/Window/Pillars/BatteryPage.h"
#include "UI/Window/Pillars/CPUPage.h"
#include "UI/Window/Pillars/DiskPage.h"
#include "UI/Window/Pillars/GPUPage.h"
#include "UI/Window/Pillars/MemoryPage.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessDetailPage.h"
#include "UI/Window/Pillars/ProcessPageToolbar.h"
#include "UI/Window/Pillars/ProcessTable.h"
#include "UI/Window/Pillars/ThermalPage.h"
#include "UI/Window/Pillars/VolumeEjection.h"
#include "UI/Window/TextClipboard.h"
#include "UI/Window/WeeklySummaryPage.h"

#include <QProcess>
#include <QScrollArea>
#include <QToolButton>

#include <map>

namespace Orlicat {

namespace {

QWidget *processesPage(const PageContext &context)
{
    auto *table = new ProcessTable(*context.monitors.processes, *context.monitors.alerts, *context.monitors.defaults);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(table);
    QObject::connect(table, &ProcessTable::processSelected, scroll,
                     [context](const ProcessUsage &process) { context.navigate(WindowSection::ofProcess(process)); });
    return scroll;
}

QWidget *processPage(const PageContext &context)
{
    const MonitorSet &monitors = context.monitors;
    const quint64 totalMemory = monitors.memory ? monitors.memory->totalBytes() : 0;
    auto *page = new ProcessDetailPage(*context.section.process, *monitors.processes, *monitors.history, totalMemory,
                                       *monitors.defaults, *monitors.clock,
                                       ProcessPageServices::system(monitors.processes, [context] {
                                           LinkOpener::openSystemMonitor([context] {
                                               context.navigate(WindowSection::of(WindowSection::Kind::processes));
                                           });
                                       }));
    context.toolbar->addItem(new ProcessPageToolbar(page->actions()));
    return page;
}

QWidget *machinePage(const PageContext &context)
{
    static SystemClipboard clipboard;
    const MonitorSet &monitors = context.monitors;
    auto *screens = new QtScreenSource;
    MachinePageSources sources;
    sources.info = &MachineInfo::shared();
    sources.disk = monitors.disk;
    sources.battery = monitors.battery;
    sources.gpu = monitors.gpu;
    sources.network = monitors.network;
    sources.alerts = monitors.alerts;
    sources.processes = monitors.processes;
    sources.events = monitors.history ? &monitors.history->events() : nullptr;
    sources.screens = screens;
    sources.clock = monitors.clock;
    sources.readLive = MachinePageSources::systemLiveFacts(LinuxDeviceReaders::system());
    auto *page = new MachinePage(std::move(sources), clipboard);
    // The last child: gone only after the page's own views.
    screens->setParent(page);
    return page;
}

QWidget *devicesPage(const PageContext &context)
{
    const MonitorSet &monitors = context.monitors;
    VolumeEjectControlsFactory ejectControls;
    if (monitors.defaults) {
        ejectControls = [disk = monitors.disk, processes = monitors.processes, defaults = monitors.defaults] {
            return std::make_unique<PageEjectControls>(*disk, EjectionServices::system(processes, *defaults));
        };
    }
    return new DevicesPage(context.model->devices(), *monitors.battery, *monitors.disk, *monitors.usbDrives,
                           *monitors.displays, std::move(ejectControls));
}

NetworkPage::Sources networkSources(const MonitorSet &m)
{
    return {m.network, m.processes, m.alerts, m.history, m.battery, m.defaults, m.clock, m.speedTests, m.powerSaver};
}

QWidget *networkPage(const PageContext &context)
{
    const MonitorSet &monitors = context.monitors;
    MainWindowModel *model = context.model;
    DeviceMonitor *devices = model ? &model->devices() : nullptr;
    NetworkPage *page = nullptr;
    auto *frame = new PillarPage(Pillar::network, *monitors.defaults, [&](PillarPage &frame) {
        page = new NetworkPage(networkSources(monitors), devices, frame.inputs());
        return page;
    });
    QObject::connect(frame, &PillarPage::inputsChanged, page, [frame, page] { page->setInputs(frame->inputs()); });
    QObject::connect(page, &NetworkPage::processSelected, frame, &PillarPage::selectProcess);
    QObject::connect(frame, &PillarPage::processSelected, frame,
                     [context](const ProcessUsage &process) { context.navigate(WindowSection::ofProcess(process)); });
    if (context.toolbar)
        context.toolbar->addItem(new SpeedTestToolbarButton(NetworkPage::speedTestSources(networkSources(monitors))));
    if (model) {
        // A trace asked for before the page was made starts now; later ones as they come.
        const auto takeRequest = [model, page] {
            if (model->takeTracerouteRequest())
                page->startTraceroute();
        };
        takeRequest();
        QObject::connect(model, &MainWindowModel::tracerouteRequested, page, takeRequest);
    }
    return frame;
}

// Each pillar's own page; a pillar without one shows the placeholder.
QWidget *pillarPage(const PageContext &context)
{
    using Factory = WindowPages::Factory;
    static const std::map<Pillar, Factory> pages = {
        {Pillar::network, networkPage},
        {Pillar::cpu, CPUPage::make},
        {Pillar::memory, MemoryPage::make},
        {Pillar::disk, DiskPage::make},
        {Pillar::gpu, GPUPage::make},
        {Pillar::battery, BatteryPage::make},
        {Pillar::thermal, ThermalPage::make},
    };
    const auto page = context.section.pillar ? pages.find(*context.section.pillar) : pages.end();
    return page != pages.end() ? page->second(context) : WindowPages::placeholder(context);
}

} // namespace

WindowPages standardWindowPages(const PreferencesContext &preferences)
{
    using Kind = WindowSection::Kind;
    WindowPages pages;
    pages.set(Kind::preferences, [preferences](const PageContext &) { return new PreferencesPage(preferences); });
    pages.set(Kind::processes, processesPage);
    pages.set(Kind::process, processPage);
    pages.set(Kind::machine, machinePage);
    pages.set(Kind::devices, devicesPage);
    pages.set(Kind::pillar, pillarPage);
    pages.set(Kind::overview, [](const PageContext &context) { return OverviewPage::make(context); });
    pages.set(Kind::summary, [](const PageContext &context) { return SummaryPage::make(context); });
    pages.set(Kind::events, [](const PageContext &context) { return EventsPage::make(context); });
    return pages;
}

} // namespace Orlicat
