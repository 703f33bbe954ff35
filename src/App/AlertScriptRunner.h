#pragma once

#include "App/Seams/ShortcutRunnerSeam.h"
#include "Core/PrivateFiles.h"
#include "Core/AbandonableQueue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// Runs the user's alert script when a critical alert was posted: one run at a
// time, at most once per cooldown, by absolute path with a JSON file that
// describes the alert, and its real path in ORLICAT_SCRIPT_PATH. Scripts are
// the executables of a folder the user owns; a script runs only when the file
// itself (judged on the opened file, never a link) and every folder up to the
// home (up to / outside it), and the links on the way, are the user's and
// nobody else's to change.
class AlertScriptRunner final : public AbstractShortcutRunner
{
public:
    struct Setup
    {
        // The user's scripts, ~/.config/orlicat/shortcuts.
        QString scriptsFolder;
        // The folders from the scripts folder up to this one are checked too:
        // the home. A scripts folder elsewhere is checked up to /.
        QString home;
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

    // What the scripts folder holds, and what of it is refused and why.
    struct Listing
    {
        QString folder;
        // Why the folder is not used (none: it is), and which folder on the
        // way up to the home is at fault. A missing folder lists nothing.
        PrivateFiles::Refusal folderRefusal = PrivateFiles::Refusal::none;
        QString refusedFolder;
        // The scripts that may run.
        QStringList names;
        // Files that look like scripts but will not run.
        QList<std::pair<QString, PrivateFiles::Refusal>> refused;

        bool operator==(const Listing &) const = default;
        // Whether the folder may be used (it may still be missing).
        bool isUsable() const { return folderRefusal == PrivateFiles::Refusal::none; }
        // The runnable names; none when the folder is refused or missing.
        std::optional<QStringList> installed() const;
    };

    AlertScriptRunner(const UserDefaults &defaults, const Clock &clock, Setup setup);
    // Abandons a run in progress: its script is stopped on its own bound.
    ~AlertScriptRunner() override;

    void removeStaleInputs() override;
    void notificationPosted(const PillarStatus &status, NotificationKind kind) override;

    // Applies the guards and queues the run; `now` is on the monotonic clock;
    // `completion` is called on the runner's queue with whether the script was started.
    using Completion = QueueWork::OwnedCall<void(bool)>;
    bool run(const QString &name, const PillarStatus &status, NotificationKind kind, double now,
             Completion completion = {});

    static Listing list(const QString &folder, const QString &home);
    // The names of the scripts in `folder`; none when the folder is missing or unsafe.
    static std::optional<QStringList> listScripts(const QString &folder, const QString &home);
    static bool isSafeName(const QString &name);
    static QByteArray payload(const PillarStatus &status);

    // Waits for everything queued so far (tests).
    void waitUntilIdle() { m_queue.waitUntilIdle(); }

private:
    // What the queued runs share with the runner; they may outlive it.
    struct State
    {
        std::mutex lock;
        bool isBusy = false;
        std::optional<double> lastRun;
    };

    const UserDefaults &m_defaults;
    const Clock &m_clock;
    const Setup m_setup;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    // Last: it goes first, before anything its work might use.
    AbandonableQueue m_queue;
};

} // namespace Orlicat
