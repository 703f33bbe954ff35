#pragma once

#include "Monitors/Processes/ProcessInspection.h"
#include "Readings/ProcessRecords.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Window/Pillars/ProcessPageModel.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace Orlicat {

class ApplicationWindows;
class ProcessMonitor;

// What the process page reaches outside the window; tests replace parts.
struct ProcessPageServices
{
    ProcessActions::Environment actions;
    std::function<bool(qint32 pid)> canTerminate;
    // Null: windows cannot be told (no X display), so nothing is brought to the front.
    std::shared_ptr<ApplicationWindows> windows;
    // Shows a file selected in the file manager.
    std::function<void(const QString &path)> reveal;
    std::function<void()> openSystemMonitor;
    // Puts plain text on the clipboard.
    std::function<void(const QString &text)> copy;
    ProcessInspection::Dependencies inspection;

    // This machine: names from `monitor`, the system monitor from the caller.
    static ProcessPageServices system(ProcessMonitor *monitor, std::function<void()> openSystemMonitor);
};

// The process page's toolbar items and what a click on one does: bring to
// front, quit and force quit, open the system monitor, copy its facts.
class ProcessPageActions final : public QObject
{
    Q_OBJECT

public:
    ProcessPageActions(const ProcessRef &process, ProcessPageServices services, const ProcessInspection &inspection,
                       QObject *parent = nullptr);

    const QList<PageToolbarItem> &toolbarItems() const { return m_toolbar; }
    // Only what the toolbar offers now is carried out.
    void trigger(const QString &id);

    // Asks once more whether the process has a window and may be ended; the
    // page does so each time it appears.
    void lookAtProcess();
    // Rebuilds the items for the process's state as the page last saw it.
    void update(bool ended, bool unresponsive);

    bool isWindowedApp() const { return m_isWindowedApp; }
    bool canTerminate() const { return m_canTerminate; }
    bool quitStalled() const { return m_quitStalled; }
    bool copied() const { return m_copied; }

Q_SIGNALS:
    void toolbarItemsChanged();
    // The items need building again (a quit stalled, a copy came and went).
    void changed();

private:
    void quit();
    void forceQuit(bool stalledVariant);
    void copy();
    void setQuitStalled(bool stalled);

    ProcessRef m_process;
    ProcessPageServices m_services;
    const ProcessInspection &m_inspection;
    QTimer *m_copiedTimer;
    bool m_isWindowedApp = false;
    bool m_canTerminate = false;
    bool m_quitStalled = false;
    bool m_copied = false;
    QList<PageToolbarItem> m_toolbar;
};

} // namespace Orlicat
