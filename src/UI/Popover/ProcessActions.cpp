/*
 * Carries out the quit and force-quit sequences against another process, and drives the link
 * button that starts them. Both sequences run check() before the question and again after the
 * answer, and signal only the target that the second check returns. They are chains of callbacks:
 * reads and signals go through the environment's offGuiThread, and results come back in shared
 * state. The steps keep copies of the process reference and the environment, and stop once the
 * object that asked is gone. The button remembers the pid of a quit that stalled, and that value
 * decides both its wording and which sequence the next click starts.
 */
#include "UI/Popover/ProcessActions.h"

#include "Core/DisplayText.h"
#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "Monitors/Processes/ProcessIdentity.h"
#include "Monitors/Processes/ProcessInspector.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/Dialogs.h"
#include "Kit/Fonts.h"

#include <QApplication>
#include <QHBoxLayout>

namespace Orlicat {

namespace ProcessActions {

// `processes` may be null: nameOf then stays empty, and check() falls back to readName.
Environment Environment::system(ProcessMonitor *processes)
{
    Environment e;
    e.target = [](qint32 pid) { return ProcessControl::target(pid); };
    if (processes) {
        // The environment is copied into callbacks that can outlast the monitor. Once the monitor
        // is destroyed the guarded pointer is null and the name comes back empty, so check() finds
        // no match for a named process.
        QPointer<ProcessMonitor> monitor(processes);
        e.nameOf = [monitor](qint32 pid, quint64 startTime) {
            return monitor ? monitor->identities().currentName(pid, startTime) : QString();
        };
    }
    e.readName = [](qint32 pid) { return processDisplayName(nullptr, ProcessInspector::executableName(pid)); };
    e.terminate = [](const ProcessControl::Target &target, bool force) {
        return ProcessControl::terminate(target, force);
    };
    e.waitForExit = [](const ProcessControl::Target &target, double timeout, QObject *context,
                       std::function<void(bool)> completion) {
        ProcessControl::waitForExit(target, timeout, context, std::move(completion));
    };
    e.ask = [](const ConfirmationRequest &request, QObject *context, std::function<void(bool)> answer) {
        Confirmation::ask(request, context, std::move(answer));
    };
    e.beep = [] { QApplication::beep(); };
    // The static queue is created on the first call and shared by every environment made here,
    // however many views hold one.
    e.offGuiThread = [](QObject *context, std::function<void()> read, std::function<void()> then) {
        // Never destroyed: a read of a process stuck in the kernel may outlive every view.
        static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.process-control"));
        // A read that never returns must not hold the program's end.
        LeftWork::runOn(*queue, context, std::move(read), std::move(then));
    };
    return e;
}

// Works in two stages because the sources belong to different threads: the target and the
// executable's name are read off the GUI thread, while nameOf may be called only on it. `done`
// also runs with an empty optional when the process is gone or no longer matches, so callers must
// test what they get.
void check(const ProcessRef &process, const Environment &environment, QObject *context,
           std::function<void(std::optional<ProcessControl::Target>)> done)
{
    struct Found
    {
        std::optional<ProcessControl::Target> target;
        QString name;
    };
    // Owned by both closures, so it lives until the later one is dropped. The first stage has
    // finished writing before the second reads, which is why no lock is needed.
    auto found = std::make_shared<Found>();
    // Named from /proc only when no monitor names it.
    const std::function<QString(qint32)> readName = environment.nameOf ? nullptr : environment.readName;
    // The closures take copies of the functions they need, not a reference to `environment`, which
    // may be gone by the time they run.
    environment.offGuiThread(
        context,
        [found, process, target = environment.target, readName] {
            // A start time of 0 in the reference skips the instance test and leaves the name as
            // the only proof. Otherwise a reference with start time 500 rejects a target with the
            // same pid and start time 900.
            found->target = target(process.pid);
            // The reference knows its instance: a pid reused since then is another process.
            if (found->target && process.startTime != 0 && found->target->startTime != process.startTime)
                found->target.reset();
            if (found->target && readName)
                found->name = readName(found->target->pid);
        },
        [found, process, nameOf = environment.nameOf, done = std::move(done)] {
            // A process that executes another program keeps its pid and start time, so only this
            // name comparison notices the change. With a monitor the name is the one it gives now
            // for this instance; without one it is the name read in the first stage.
            std::optional<ProcessControl::Target> target = std::move(found->target);
            // The pid now belongs to another program: nothing to say about it.
            if (target && (nameOf ? nameOf(target->pid, target->startTime) : found->name) != process.name)
                target.reset();
            done(std::move(target));
        });
}

namespace {

// Signals the target off the GUI thread; `done` gets the outcome on it while `context` lives.
void terminate(const Environment &environment, const ProcessControl::Target &target, bool force, QObject *context,
               std::function<void(ProcessTerminationResult)> done)
{
    // Preset to failed, so that an outcome that was never written ends in the alert sound and does
    // not pass for success.
    auto result = std::make_shared<ProcessTerminationResult>(ProcessTerminationResult::failed);
    environment.offGuiThread(
        context, [result, target, force, signal = environment.terminate] { *result = signal(target, force); },
        [result, done = std::move(done)] { done(*result); });
}

} // namespace

// Returns at once; each later step is started by the callback of the one before. `stalled` is
// moved from step to step, which is why the closures are mutable: in a const closure std::move
// would only copy it.
void quit(const ProcessRef &process, const Environment &environment, QObject *context, std::function<void()> stalled)
{
    // `context` may be deleted between any two steps. The guarded pointer then turns null and the
    // next step stops; a null context gets no question at all.
    const QPointer<QObject> asker(context);
    check(process, environment, context, [process, environment, asker, stalled = std::move(stalled)](
                                             const std::optional<ProcessControl::Target> &found) mutable {
        // A process that has exited or changed its name ends the sequence silently, with neither
        // question nor sound.
        if (!found || !asker)
            return;
        const QString title =
            QCoreApplication::translate("ProcessActions", "Quit %1?").arg(outsideName(process.name));
        const QString message =
            QCoreApplication::translate("ProcessActions", "It may ask you to save open documents first.");
        //: Button that quits another app (not Orlicat)
        const QString confirm = QCoreApplication::translate("ProcessActions", "Quit app");
        // The environment is copied: the view that holds it may go while the question is open.
        environment.ask({title, message, confirm}, asker,
                        [process, environment, asker, stalled = std::move(stalled)](bool confirmed) mutable {
            if (!confirmed || !asker)
                return;
            // Time has passed: the pid may have exited or been given to another process.
            check(process, environment, asker,
                  [environment, asker, stalled = std::move(stalled)](
                      const std::optional<ProcessControl::Target> &target) mutable {
                if (!target || !asker)
                    return;
                // Signals the target of the second check, not the one found before the question,
                // which may be out of date by now.
                terminate(environment, *target, false, asker,
                          [environment, target = *target, asker, stalled = std::move(stalled)](
                              ProcessTerminationResult result) mutable {
                    switch (result) {
                    case ProcessTerminationResult::quitRequested:
                        // The request may be answered with a dialog of the application's own, so
                        // the exit is awaited for exitWait seconds. A process gone after 2 seconds
                        // ends the sequence quietly; one still there after 3 runs `stalled`.
                        environment.waitForExit(target, exitWait, asker, [stalled = std::move(stalled)](bool exited) {
                            if (!exited && stalled)
                                stalled();
                        });
                        return;
                    // The process exited between the check and the signal: that is what was asked
                    // for, so there is no sound.
                    case ProcessTerminationResult::gone:
                        return;
                    // Not an expected answer to a request made without force, so it is handled
                    // like a failure.
                    case ProcessTerminationResult::forceQuitSent:
                    case ProcessTerminationResult::refused:
                    case ProcessTerminationResult::failed:
                        environment.beep();
                        return;
                    }
                });
            });
        });
    });
}

// The same chain as quit(), with two differences: a refusal by the person is reported through
// `declined`, and nothing waits for the exit after the signal.
void forceQuit(const ProcessRef &process, const Environment &environment, QObject *context,
               std::function<void()> declined)
{
    const QPointer<QObject> asker(context);
    check(process, environment, context, [process, environment, asker, declined = std::move(declined)](
                                             const std::optional<ProcessControl::Target> &found) mutable {
        if (!found || !asker)
            return;
        const QString title =
            QCoreApplication::translate("ProcessActions", "Force %1 to quit?").arg(outsideName(process.name));
        const QString message = QCoreApplication::translate("ProcessActions", "Unsaved changes in %1 will be lost.")
                                    .arg(outsideName(process.name));
        environment.ask({title, message, QCoreApplication::translate("ProcessActions", "Force Quit")}, asker,
                        [process, environment, asker, declined = std::move(declined)](bool confirmed) {
            // Tested before the answer is looked at, because `declined` may use the object that
            // asked.
            if (!asker)
                return;
            if (!confirmed) {
                if (declined)
                    declined();
                return;
            }
            check(process, environment, asker,
                  [environment, asker](const std::optional<ProcessControl::Target> &target) {
                if (!target || !asker)
                    return;
                terminate(environment, *target, true, asker, [environment](ProcessTerminationResult result) {
                    switch (result) {
                    // The mirror of quit(): here forceQuitSent is the expected outcome, and
                    // quitRequested counts as a failure.
                    case ProcessTerminationResult::forceQuitSent:
                    case ProcessTerminationResult::gone:
                        return;
                    case ProcessTerminationResult::quitRequested:
                    case ProcessTerminationResult::refused:
                    case ProcessTerminationResult::failed:
                        environment.beep();
                        return;
                    }
                });
            });
        });
    });
}

void muteUSBDrive(const QString &key, UserDefaults &defaults)
{
    QStringList muted = defaults.stringListValue(SettingsKey::mutedUSBDrives).value_or(QStringList());
    // Leaves before the write, so a key already listed causes neither a duplicate nor a needless
    // change of the setting.
    if (muted.contains(key))
        return;
    muted.append(key);
    defaults.setValue(SettingsKey::mutedUSBDrives, muted);
}

} // namespace ProcessActions

// Takes the environment by value, but keeps only a reference to `defaults`, which must outlive the
// button.
AdviceActionButton::AdviceActionButton(ProcessActions::Environment environment, UserDefaults &defaults,
                                       QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_defaults(defaults)
    , m_button(new TextLinkButton(QString(), true, this))
{
    m_button->setFont(styledFont(TextStyle::subheadline));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addStretch(1);
    connect(m_button, &QAbstractButton::clicked, this, &AdviceActionButton::trigger);
    // Matches the empty m_action: setAction() with no action returns early on a new button and so
    // would not hide it.
    setVisible(false);
}

QString AdviceActionButton::text(const AdviceAction &action, std::optional<qint32> stalledPID)
{
    switch (action.kind) {
    case AdviceAction::Kind::quit:
        // An empty optional equals no pid. With 42 stalled, a quit action for pid 42 reads as
        // force quit, while one for pid 43 still offers the plain quit.
        if (stalledPID == action.process.pid)
            return tr("Force quit\u2026");
        // A button in a row of its own: a long name must not push it over the next row.
        return tr("Quit %1\u2026").arg(outsideName(action.process.name, 24));
    case AdviceAction::Kind::forceQuit:
        return tr("Force quit\u2026");
    case AdviceAction::Kind::muteUSBDrive:
        return tr("Don't show again for this drive");
    }
    return {};
}

void AdviceActionButton::setAction(const std::optional<AdviceAction> &action)
{
    // The same advice given again changes nothing. The stalled pid is not touched here either, so
    // a change of action does not by itself undo a stall.
    if (action == m_action)
        return;
    m_action = action;
    setVisible(m_action.has_value());
    applyText();
}

// Needed after a change of either m_action or m_stalledPID, since the wording depends on both.
void AdviceActionButton::applyText()
{
    const QString next = m_action ? text(*m_action, m_stalledPID) : QString();
    if (m_button->text() != next)
        m_button->setText(next);
}

void AdviceActionButton::trigger()
{
    if (!m_action)
        return;
    // A copy, so the sequence starts with the action as it was at the click, whatever setAction()
    // puts in m_action later.
    const AdviceAction action = *m_action;
    // The answers come later, bound to this button: the popover may close
    // and drop it while the question is open.
    const bool stalledQuit = action.kind == AdviceAction::Kind::quit && m_stalledPID == action.process.pid;
    switch (action.kind) {
    case AdviceAction::Kind::quit:
        if (!stalledQuit) {
            // Captured by value: when the wait ends, m_action may already name another process.
            // The stall is then recorded for the old pid and leaves the new action's wording
            // alone.
            const qint32 pid = action.process.pid;
            // Capturing `this` is sound because the button is also the context, and the callback
            // runs only while the context lives.
            ProcessActions::quit(action.process, m_environment, this, [this, pid] {
                m_stalledPID = pid;
                applyText();
            });
            return;
        }
        // A stalled quit keeps its kind but continues as a force quit, in line with what text()
        // shows.
        [[fallthrough]];
    case AdviceAction::Kind::forceQuit:
        // Saying no forgets the stall: a quit link goes back to its plain wording, and the next
        // click asks politely again.
        ProcessActions::forceQuit(action.process, m_environment, this, [this] {
            m_stalledPID.reset();
            applyText();
        });
        return;
    case AdviceAction::Kind::muteUSBDrive:
        ProcessActions::muteUSBDrive(action.key, m_defaults);
        return;
    }
}

} // namespace Orlicat
