#pragma once

#include "Alerts/AdviceAction.h"
#include "Monitors/Processes/ProcessControl.h"
#include "UI/Theme/Dialogs.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class QObject;

namespace Orlicat {

class ProcessMonitor;
class TextLinkButton;
class UserDefaults;

// The one safe way the interface quits another process: the pid must still
// be the same process under the same name, the person confirms, and a
// process that has not exited three seconds after the request is handed to
// force quit.
namespace ProcessActions {

// What the sequences reach of the machine; tests replace parts. What reads
// /proc or signals runs off the GUI thread: a process stuck in the kernel can
// hold a read of its files.
struct Environment
{
    // Off the GUI thread: the process that has this pid now, with a pidfd on it; none when gone.
    std::function<std::optional<ProcessControl::Target>(qint32 pid)> target;
    // GUI thread: the name the process monitor shows for that process
    // instance. None: `readName` names it.
    std::function<QString(qint32 pid, quint64 startTime)> nameOf;
    // Off the GUI thread: the name of the process from its executable, for
    // when no monitor names it.
    std::function<QString(qint32 pid)> readName;
    // Off the GUI thread.
    std::function<ProcessTerminationResult(const ProcessControl::Target &, bool force)> terminate;
    std::function<void(const ProcessControl::Target &, double timeout, QObject *context,
                       std::function<void(bool exited)>)>
        waitForExit;
    // Shows a confirmation and returns; `answer` gets true when the person
    // chose `confirm`, and runs only while `context` lives.
    std::function<void(const ConfirmationRequest &, QObject *context, std::function<void(bool)> answer)> ask;
    // The system's alert sound for a refused or failed request.
    std::function<void()> beep;
    // Runs `read` off the GUI thread, then `then` on the GUI thread, only while `context` lives.
    std::function<void(QObject *context, std::function<void()> read, std::function<void()> then)> offGuiThread;

    // This machine, names from `processes` (the running program's monitor).
    static Environment system(ProcessMonitor *processes);
};

inline constexpr double exitWait = 3;

// The identity check: `done` gets the target when `process` still runs under
// its name, on the GUI thread and only while `context` lives.
void check(const ProcessRef &process, const Environment &environment, QObject *context,
           std::function<void(std::optional<ProcessControl::Target>)> done);

// Quit: check, confirm, check again, SIGTERM, then wait; `stalled` runs (on
// the main thread, at most once) when the process is still there after the
// wait. The answer and the wait's outcome count only while `context` (what
// asked) lives: a question outlived by its view does nothing.
void quit(const ProcessRef &process, const Environment &environment, QObject *context, std::function<void()> stalled);
// Force quit: check, confirm, check again, SIGKILL. `declined` runs when the
// person said no, only while `context` lives.
void forceQuit(const ProcessRef &process, const Environment &environment, QObject *context,
               std::function<void()> declined = {});
// Adds the drive's key to the muted drives once; a malformed list counts as empty.
void muteUSBDrive(const QString &key, UserDefaults &defaults);

} // namespace ProcessActions

// The link under a piece of advice that acts on it: "Quit <name>…",
// "Force quit…" or "Don't show again for this drive". A quit whose process
// has not exited after three seconds turns the link into "Force quit…".
class AdviceActionButton final : public QWidget
{
    Q_OBJECT

public:
    AdviceActionButton(ProcessActions::Environment environment, UserDefaults &defaults, QWidget *parent = nullptr);

    // The text shown for an action, given the pid of a stalled quit.
    static QString text(const AdviceAction &action, std::optional<qint32> stalledPID);

    std::optional<AdviceAction> action() const { return m_action; }
    void setAction(const std::optional<AdviceAction> &action);
    std::optional<qint32> stalledPID() const { return m_stalledPID; }
    TextLinkButton *button() const { return m_button; }

    // What a click does; public for tests.
    void trigger();

private:
    void applyText();

    ProcessActions::Environment m_environment;
    UserDefaults &m_defaults;
    TextLinkButton *m_button;
    std::optional<AdviceAction> m_action;
    std::optional<qint32> m_stalledPID;
};

} // namespace Orlicat
