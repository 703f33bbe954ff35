/*
 * Makes the factories for the window's larger pages. Each function stores its sources in a lambda
 * and builds no widget yet; that happens when the factory is called with a PageContext, whose
 * navigate leads from a picked process to its page. The stored sources are largely raw pointers,
 * so what they point to must outlive the factory and the pages it makes.
 */
#include "UI/Platform/LinkOpener.h"
#include "UI/Window/StandardPages.h"

#include "App/NotificationManager.h"
#include "History/HistoryStore.h"
#include "Readings/MachineInfo.h"
#include "Platform/Devices/DeviceReaders.h"
#include "UI/Platform/QtScreenSource.h"
#include "UI/Preferences/PreferencesPage.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "UI/Window/Computer/DevicesPage.h"
#include "UI/Window/Computer/MachinePage.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessDetailPage.h"
#include "UI/Window/Pillars/ProcessPageToolbar.h"
#include "UI/Window/Pillars/ProcessTable.h"
#include "UI/Window/Pillars/VolumeEjection.h"
#include "UI/Window/TextClipboard.h"

#include <QProcess>
#include <QScrollArea>
#include <QToolButton>

namespace Orlicat {

namespace StandardPages {

WindowPages::Factory preferences(const PreferencesContext &preferences)
{
    // The context is copied into the lambda, so the caller's object need not outlive this call.
    return [preferences](const PageContext &) { return new PreferencesPage(preferences); };
}

WindowPages::Factory processes(const ReadingsFeed *readings, AlertEngine *alerts, UserDefaults *defaults)
{
    return [readings, alerts, defaults](const PageContext &context) -> QWidget * {
        auto *table = new ProcessTable(*readings, *alerts, *defaults);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the table, so returning the scroll area hands over
        // both.
        scroll->setWidget(table);
        // The slot holds a copy of the context because the reference ends with the factory call,
        // while picks come later.
        QObject::connect(table, &ProcessTable::processSelected, scroll, [context](const ProcessUsage &process) {
            context.navigate(WindowSection::ofProcess(process));
        });
        return scroll;
    };
}

WindowPages::Factory process(ProcessSources sources)
{
    return [sources](const PageContext &context) -> QWidget * {
        // Read once for each page opened; a missing function gives 0, the value for an unknown
        // size.
        const quint64 totalMemory = sources.totalMemory ? sources.totalMemory() : 0;
        // The section must carry a process, and the history, defaults and clock must be set, since
        // all of them are dereferenced here.
        auto *page = new ProcessDetailPage(*context.section.process, *sources.processes, *sources.history,
                                           totalMemory, *sources.defaults, *sources.clock,
                                           ProcessPageServices::system(sources.processes, [context] {
                                               LinkOpener::openSystemMonitor([context] {
                                                   context.navigate(WindowSection::of(WindowSection::Kind::processes));
                                               });
                                           }));
        context.toolbar->addItem(new ProcessPageToolbar(page->actions()));
        return page;
    };
}

WindowPages::Factory machine(MachinePageSources shared)
{
    return [shared](const PageContext &) -> QWidget * {
        // One clipboard serves all visits; being static, it is still there after this call returns
        // and the page goes on using it.
        static SystemClipboard clipboard;
        auto *screens = new QtScreenSource;
        // The captured sources are const and serve later visits too, so each page gets a fresh
        // copy to fill in and move from.
        MachinePageSources sources = shared;
        sources.info = &MachineInfo::shared();
        sources.screens = screens;
        sources.readLive = MachinePageSources::systemLiveFacts(LinuxDeviceReaders::system());
        auto *page = new MachinePage(std::move(sources), clipboard);
        // The last child: gone only after the page's own views.
        screens->setParent(page);
        return page;
    };
}

WindowPages::Factory devices(DevicesSources sources)
{
    return [sources](const PageContext &context) -> QWidget * {
        // Stays empty without defaults, because the eject services need a UserDefaults to refer
        // to.
        VolumeEjectControlsFactory ejectControls;
        if (sources.defaults) {
            // The pointers are captured one by one, so the inner factory can run after this lambda
            // has returned. Each run makes new controls with their own ejection state.
            ejectControls = [disk = sources.disk, processes = sources.processes, defaults = sources.defaults] {
                return std::make_unique<PageEjectControls>(*disk, EjectionServices::system(processes, *defaults));
            };
        }
        return new DevicesPage(context.model->devices(), *sources.disk, sources.readings, std::move(ejectControls));
    };
}

WindowPages::Factory network(NetworkPage::Sources sources)
{
    return [sources](const PageContext &context) -> QWidget * {
        MainWindowModel *model = context.model;
        DeviceMonitor *devices = model ? &model->devices() : nullptr;
        NetworkPage *page = nullptr;
        // The builder writes the local page through a reference, so PillarPage has to run it
        // before its constructor returns: the connections below already use page.
        auto *frame = new PillarPage(Pillar::network, *sources.defaults, [&](PillarPage &frame) {
            page = new NetworkPage(sources, devices, frame.inputs());
            return page;
        });
        QObject::connect(frame, &PillarPage::inputsChanged, page, [frame, page] { page->setInputs(frame->inputs()); });
        // A pick in the page goes to the frame first, and navigation hangs on the frame's own
        // signal.
        QObject::connect(page, &NetworkPage::processSelected, frame, &PillarPage::selectProcess);
        QObject::connect(frame, &PillarPage::processSelected, frame, [context](const ProcessUsage &process) {
            context.navigate(WindowSection::ofProcess(process));
        });
        if (context.toolbar)
            context.toolbar->addItem(new SpeedTestToolbarButton(NetworkPage::speedTestSources(sources)));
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
    };
}

WindowPages::Factory pillars(std::map<Pillar, WindowPages::Factory> pages)
{
    return [pages = std::move(pages)](const PageContext &context) {
        // end() stands for both misses, a section without a pillar and a pillar without an entry,
        // so one test sends either to the placeholder.
        const auto page = context.section.pillar ? pages.find(*context.section.pillar) : pages.end();
        return page != pages.end() ? page->second(context) : WindowPages::placeholder(context);
    };
}

} // namespace StandardPages

} // namespace Orlicat
