#include "UI/Window/StandardPages.h"

#include "App/NotificationManager.h"
#include "Monitors/System/MemoryMonitor.h"
#include "UI/Preferences/PreferencesPage.h"
#include "History/HistoryStore.h"
#include "Monitors/System/MachineInfo.h"
#include "Platform/Devices/DeviceReaders.h"
#include "UI/Platform/QtScreenSource.h"
#include "UI/Window/Computer/DevicesPage.h"
#include "UI/Window/Computer/MachinePage.h"
#include "UI/Window/EventsPage.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/Pillars/BatteryPage.h"
#include "UI/Window/Pillars/CPUPage.h"
#include "UI/Window/Pillars/GPUPage.h"
#include "UI/Window/Pillars/MemoryPage.h"
#include "UI/Window/Pillars/ProcessDetailPage.h"
#include "UI/Window/Pillars/ProcessPageToolbar.h"
#include "UI/Window/Pillars/ProcessTable.h"
#include "UI/Window/Pillars/ThermalPage.h"
#include "UI/Window/TextClipboard.h"

#include <QProcess>
#include <QScrollArea>
#include <QToolButton>

#include <map>

namespace Orlicat {

namespace {

void openSystemMonitor()
{
    const QString program = NotificationManager::findSystemMonitor();
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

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
                                       ProcessPageServices::system(monitors.processes, openSystemMonitor));
    context.toolbar->addItem(new ProcessPageToolbar(*page));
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
    return new DevicesPage(context.model->devices(), *monitors.battery, *monitors.disk, *monitors.usbDrives,
                           *monitors.displays);
}

// Each pillar's own page; a pillar without one shows the placeholder.
QWidget *pillarPage(const PageContext &context)
{
    using Factory = WindowPages::Factory;
    static const std::map<Pillar, Factory> pages = {
        {Pillar::cpu, CPUPage::make},
        {Pillar::memory, MemoryPage::make},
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
    pages.set(Kind::events, [](const PageContext &context) { return EventsPage::make(context); });
    return pages;
}

} // namespace Orlicat
