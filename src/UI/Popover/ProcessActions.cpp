#include "UI/Popover/ProcessActions.h"

#include "Core/DisplayText.h"
#include "Monitors/Processes/ProcessIdentity.h"
#include "Monitors/Processes/ProcessInspector.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Theme/ButtonStyles.h"
#include "UI/Theme/Dialogs.h"
#include "UI/Theme/Fonts.h"

#include <QApplication>
#include <QHBoxLayout>

namespace Orlicat {

namespace ProcessActions {

Environment Environment::system(ProcessMonitor *processes)
{
    Environment e;
    e.target = [](qint32 pid) { return ProcessControl::target(pid); };
    QPointer<ProcessMonitor> monitor(processes);
    e.nameOf = [monitor](qint32 pid, quint64 startTime) {
        if (monitor)
            return monitor->currentName(pid, startTime);
        return processDisplayName(nullptr, ProcessInspector::executableName(pid));
    };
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
    return e;
}

std::optional<ProcessControl::Target> check(const ProcessRef &process, const Environment &environment)
{
    std::optional<ProcessControl::Target> target = environment.target(process.pid);
    if (!target)
        return std::nullopt; // gone
    // The reference knows its instance: a pid reused since then is another process.
    if (process.startTime != 0 && target->startTime != process.startTime)
        return std::nullopt;
    // The pid now belongs to another program: nothing to say about it.
    if (environment.nameOf(target->pid, target->startTime) != process.name)
        return std::nullopt;
    return target;
}

void quit(const ProcessRef &process, const Environment &environment, QObject *context, std::function<void()> stalled)
{
    if (!check(process, environment))
        return;
    const QString title = QCoreApplication::translate("ProcessActions", "Quit %1?").arg(outsideName(process.name));
    const QString message
        = QCoreApplication::translate("ProcessActions", "It may ask you to save open documents first.");
    //: Button that quits another app (not Orlicat)
    const QString confirm = QCoreApplication::translate("ProcessActions", "Quit app");
    // The environment is copied: the view that holds it may go while the question is open.
    const QPointer<QObject> asker(context);
    environment.ask({title, message, confirm}, context,
                    [process, environment, asker, stalled = std::move(stalled)](bool confirmed) mutable {
        if (!confirmed || !asker)
            return;
        // Time has passed: the pid may have exited or been given to another process.
        const std::optional<ProcessControl::Target> target = check(process, environment);
        if (!target)
            return;
        switch (environment.terminate(*target, false)) {
        case ProcessTerminationResult::quitRequested:
            environment.waitForExit(*target, exitWait, asker, [stalled = std::move(stalled)](bool exited) {
                if (!exited && stalled)
                    stalled();
            });
            return;
        case ProcessTerminationResult::gone:
            return;
        case ProcessTerminationResult::forceQuitSent:
        case ProcessTerminationResult::refused:
        case ProcessTerminationResult::failed:
            environment.beep();
            return;
        }
    });
}

void forceQuit(const ProcessRef &process, const Environment &environment, QObject *context,
               std::function<void()> declined)
{
    if (!check(process, environment))
        return;
    const QString title = QCoreApplication::translate("ProcessActions", "Force %1 to quit?").arg(outsideName(process.name));
    const QString message =
        QCoreApplication::translate("ProcessActions", "Unsaved changes in %1 will be lost.").arg(outsideName(process.name));
    const QPointer<QObject> asker(context);
    environment.ask({title, message, QCoreApplication::translate("ProcessActions", "Force Quit")}, context,
                    [process, environment, asker, declined = std::move(declined)](bool confirmed) {
        if (!asker)
            return;
        if (!confirmed) {
            if (declined)
                declined();
            return;
        }
        const std::optional<ProcessControl::Target> target = check(process, environment);
        if (!target)
            return;
        switch (environment.terminate(*target, true)) {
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
}

void muteUSBDrive(const QString &key, UserDefaults &defaults)
{
    QStringList muted = defaults.stringListValue(SettingsKey::mutedUSBDrives).value_or(QStringList());
    if (muted.contains(key))
        return;
    muted.append(key);
    defaults.setValue(SettingsKey::mutedUSBDrives, muted);
}

} // namespace ProcessActions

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
    setVisible(false);
}

QString AdviceActionButton::text(const AdviceAction &action, std::optional<qint32> stalledPID)
{
    switch (action.kind) {
    case AdviceAction::Kind::quit:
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
    if (action == m_action)
        return;
    m_action = action;
    setVisible(m_action.has_value());
    applyText();
}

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
    const AdviceAction action = *m_action;
    // The answers come later, bound to this button: the popover may close
    // and drop it while the question is open.
    const bool stalledQuit = action.kind == AdviceAction::Kind::quit && m_stalledPID == action.process.pid;
    switch (action.kind) {
    case AdviceAction::Kind::quit:
        if (!stalledQuit) {
            const qint32 pid = action.process.pid;
            ProcessActions::quit(action.process, m_environment, this, [this, pid] {
                m_stalledPID = pid;
                applyText();
            });
            return;
        }
        [[fallthrough]];
    case AdviceAction::Kind::forceQuit:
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
