#pragma once

#include "App/Seams/ShortcutRunnerSeam.h"
#include "Core/SerialQueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// Runs the user's alert script when a critical alert was posted: one run at a
// time, at most once per cooldown, by absolute path with a JSON file that
// describes the alert. Scripts are the executables of a folder the user owns.
class AlertScriptRunner final : public AbstractShortcutRunner
{
public:
    struct Setup
    {
        // The user's scripts, ~/.config/orlicat/shortcuts.
        QString scriptsFolder;
        // Where input files are written, the data folder.
        QString inputFolder;
        double cooldown = 600;
        double timeout = 30;
        // After the terminate signal, before the kill signal.
        double terminateWait = 2;
        // After the kill signal; then a detached waiter reaps the process.
        double killWait = 5;

        static Setup user();
    };

    AlertScriptRunner(const UserDefaults &defaults, const Clock &clock, Setup setup);
    ~AlertScriptRunner() override;

    void removeStaleInputs() override;
    void notificationPosted(const PillarStatus &status, NotificationKind kind) override;

    // Applies the guards and queues the run; `completion` is called on the
    // runner's queue with whether the script was started.
    bool run(const QString &name, const PillarStatus &status, NotificationKind kind, const QDateTime &now,
             std::function<void(bool)> completion = {});

    // The names of the scripts in `folder`; none when the folder is missing or
    // unsafe (not the user's own, or writable by others).
    static std::optional<QStringList> listScripts(const QString &folder);
    static bool isSafeName(const QString &name);
    static QByteArray payload(const PillarStatus &status);

    // Waits for everything queued so far (tests, shutdown).
    void waitUntilIdle() { m_queue.waitUntilIdle(); }

private:
    bool execute(const QString &name, const QByteArray &payload) const;
    // True: ended in time; false: stopped after the limit; none: did not start.
    std::optional<bool> runScript(const QString &program, const QString &input) const;

    const UserDefaults &m_defaults;
    const Clock &m_clock;
    const Setup m_setup;
    SerialQueue m_queue;

    std::mutex m_lock;
    bool m_isBusy = false;
    std::optional<QDateTime> m_lastRun;
};

} // namespace Orlicat
