/*
 * Decides what the process page's toolbar offers and carries out the clicks. lookAtProcess()
 * caches the window and permission answers, and update() combines them with the ended and
 * unresponsive states it is given and the local stalled and copied flags into a list of items.
 * trigger() checks a clicked id against that list before it acts. Quitting and copying can alter
 * the flags and emit changed(), upon which the owner has to call update() again;
 * toolbarItemsChanged() follows if the list then differs.
 */
#include "UI/Window/Pillars/ProcessPageActions.h"

#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/Display/ApplicationWindows.h"
#include "UI/Platform/FileReveal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>

namespace Orlicat {

// The callbacks keep the raw monitor pointer, so the monitor must outlive the returned services.
// With a null monitor, canTerminate answers false.
ProcessPageServices ProcessPageServices::system(ProcessMonitor *monitor, std::function<void()> openSystemMonitor)
{
    ProcessPageServices s;
    s.actions = ProcessActions::Environment::system(monitor);
    // The walk's last look: nothing of /proc is read on the event loop.
    s.canTerminate = [monitor](qint32 pid) { return monitor && monitor->canTerminate(pid); };
    s.windows = std::make_shared<X11ApplicationWindows>();
    s.reveal = [](const QString &path) { FileReveal::reveal(path); };
    s.openSystemMonitor = std::move(openSystemMonitor);
    s.copy = [](const QString &text) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    return s;
}

// The inspection is held by reference and read when the user copies, so it must outlive this
// object.
ProcessPageActions::ProcessPageActions(const ProcessRef &process, ProcessPageServices services,
                                       const ProcessInspection &inspection, QObject *parent)
    : QObject(parent)
    , m_process(process)
    , m_services(std::move(services))
    , m_inspection(inspection)
    , m_copiedTimer(new QTimer(this))
{
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(ProcessPage::copiedSeconds * 1000);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        Q_EMIT changed();
    });
}

void ProcessPageActions::lookAtProcess()
{
    // This program's own windows are never brought to the front from here.
    m_isWindowedApp = m_services.windows && m_process.pid != qint32(::getpid())
                   && m_services.windows->hasWindow(m_process.pid).value_or(false);
    // A missing callback counts as not permitted, which keeps the quit and force quit items off
    // the toolbar.
    m_canTerminate = m_services.canTerminate && m_services.canTerminate(m_process.pid);
}

void ProcessPageActions::update(bool ended, bool unresponsive)
{
    ProcessPage::ToolbarState state;
    state.isWindowedApp = m_isWindowedApp;
    state.canTerminate = m_canTerminate;
    state.ended = ended;
    state.quitStalled = m_quitStalled;
    state.unresponsive = unresponsive;
    state.copied = m_copied;
    const QList<PageToolbarItem> toolbar = ProcessPage::toolbarItems(state);
    // An equal list emits nothing, so repeated update() calls do not make listeners rebuild their
    // buttons.
    if (!std::equal(toolbar.cbegin(), toolbar.cend(), m_toolbar.cbegin(), m_toolbar.cend())) {
        m_toolbar = toolbar;
        Q_EMIT toolbarItemsChanged();
    }
}

void ProcessPageActions::trigger(const QString &id)
{
    // Menu entries are searched too, because forceQuitMenuItem is found only inside the quit
    // button's menu. Until the first update() the list is empty and every id is refused.
    const auto offered = [&](const QString &wanted) {
        for (const PageToolbarItem &item : std::as_const(m_toolbar)) {
            if (item.id == wanted)
                return true;
            for (const PageToolbarItem &entry : item.menu)
                if (entry.id == wanted)
                    return true;
        }
        return false;
    };
    if (!offered(id))
        return;
    if (id == ProcessPage::bringToFrontItem) {
        if (m_services.windows)
            m_services.windows->activate(m_process.pid);
    } else if (id == ProcessPage::quitItem) {
        quit();
    } else if (id == ProcessPage::forceQuitItem) {
        forceQuit(true);
    } else if (id == ProcessPage::forceQuitMenuItem) {
        forceQuit(false);
    } else if (id == ProcessPage::systemMonitorItem) {
        if (m_services.openSystemMonitor)
            m_services.openSystemMonitor();
    } else if (id == ProcessPage::copyItem) {
        copy();
    }
}

void ProcessPageActions::quit()
{
    // The callback marks the quit as stalled; at the next update() a direct force quit button
    // takes the place of the quit button.
    ProcessActions::quit(m_process, m_services.actions, this, [this] { setQuitStalled(true); });
}

void ProcessPageActions::forceQuit(bool stalledVariant)
{
    // Declining the stalled variant brings the quit menu back.
    ProcessActions::forceQuit(m_process, m_services.actions, this, [this, stalledVariant] {
        if (stalledVariant)
            setQuitStalled(false);
    });
}

void ProcessPageActions::setQuitStalled(bool stalled)
{
    m_quitStalled = stalled;
    Q_EMIT changed();
}

void ProcessPageActions::copy()
{
    if (m_services.copy)
        m_services.copy(ProcessPage::copyText(m_process, m_inspection.details()));
    // A second copy while "Copied" shows does not extend it.
    if (!m_copied) {
        // The 2 seconds run from the first copy: another copy at 1.5 s still writes the clipboard,
        // but the label reverts at 2 s.
        m_copied = true;
        m_copiedTimer->start();
    }
    Q_EMIT changed();
}

} // namespace Orlicat
