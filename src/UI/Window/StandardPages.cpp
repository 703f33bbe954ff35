#include "UI/Window/StandardPages.h"

#include "App/NotificationManager.h"
#include "Monitors/System/MemoryMonitor.h"
#include "UI/Preferences/PreferencesPage.h"
#include "UI/Window/Pillars/ProcessDetailPage.h"
#include "UI/Window/Pillars/ProcessPageToolbar.h"
#include "UI/Window/Pillars/ProcessTable.h"

#include <QProcess>
#include <QScrollArea>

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

} // namespace

WindowPages standardWindowPages(const PreferencesContext &preferences)
{
    using Kind = WindowSection::Kind;
    WindowPages pages;
    pages.set(Kind::preferences, [preferences](const PageContext &) { return new PreferencesPage(preferences); });
    pages.set(Kind::processes, processesPage);
    pages.set(Kind::process, processPage);
    return pages;
}

} // namespace Orlicat
