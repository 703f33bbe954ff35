#include "App/AlertScriptRunner.h"

#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"

#include "Core/Clock.h"
#include "Core/ConcurrentQueue.h"
#include "Core/UniqueFd.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Core/UserHomes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcShortcut, "orlicat.shortcut")

namespace Orlicat {

namespace {

const QString inputPrefix = QStringLiteral("shortcut-input-");

// Scripts stopped or reaped after whoever ran them stopped waiting: each
// beside the others, nobody waiting for any.
ConcurrentQueue &scriptEnds()
{
    static ConcurrentQueue *const queue = new ConcurrentQueue(QStringLiteral("me.orlicat.script-end"));
    return *queue;
}

// Waits for `pid` up to `seconds`, or until `stop` is raised; the exit status once it ended.
std::optional<int> reap(pid_t pid, double seconds, const std::atomic_bool *stop = nullptr)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (steady_clock::now() >= deadline || (stop && *stop))
            return std::nullopt;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// Terminates the script's process group, kills it after `terminateWait` and
// reaps it; false when it had to be killed.
bool stop(pid_t pid, double terminateWait, double killWait)
{
    kill(-pid, SIGTERM);
    if (reap(pid, terminateWait))
        return true;
    kill(-pid, SIGKILL);
    if (!reap(pid, killWait)) {
        qCWarning(lcShortcut, "the script did not end after the kill signal; reaped later");
        scriptEnds().async([](pid_t pid) {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }, pid);
    }
    return false;
}

// Opens the script itself, never a link, and keeps it only when it is the
// user's own executable that nobody else may change.
UniqueFd openScript(const QString &path, PrivateFiles::Refusal *why = nullptr)
{
    UniqueFd file(::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    PrivateFiles::Refusal refusal = PrivateFiles::check(file.get(), false);
    if (why)
        *why = refusal;
    struct stat info {};
    if (refusal != PrivateFiles::Refusal::none || ::fstat(file.get(), &info) != 0 || (info.st_mode & S_IXUSR) == 0)
        return {};
    return file;
}

// Where a script learns its own path.
constexpr char scriptPathVariable[] = "ORLICAT_SCRIPT_PATH=";

// The path the kernel gives the open file: links resolved, the one that runs.
QByteArray realPath(int fd)
{
    QByteArray path(4096, Qt::Uninitialized);
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(link.constData(), path.data(), path.size());
    return size > 0 && size < path.size() ? path.left(size) : QByteArray();
}

// True: ended in time; false: stopped after the limit or abandoned; none: did not start.
std::optional<bool> runScript(const AlertScriptRunner::Setup &setup, const QString &name, const QString &input,
                              const std::atomic_bool &abandoned)
{
    // Judged on what will run: the descriptor checked here is the one executed.
    const UniqueFd script = openScript(setup.scriptsFolder + QLatin1Char('/') + name);
    if (!script) {
        qCWarning(lcShortcut, "the script is refused: it must be your own file that nobody else can change");
        return std::nullopt;
    }
    const QByteArray program = "/proc/self/fd/" + QByteArray::number(script.get());
    const QByteArray shown = QFile::encodeName(setup.scriptsFolder + QLatin1Char('/') + name);
    const QByteArray flag = "--input-path";
    const QByteArray file = QFile::encodeName(input);
    char *const argv[] = {const_cast<char *>(shown.constData()), const_cast<char *>(flag.constData()),
                          const_cast<char *>(file.constData()), nullptr};
    // An interpreter's $0 is the descriptor: the script finds itself (and its
    // folder) by the real path of the file that was checked.
    QList<QByteArray> environment;
    for (const QByteArray &entry : UserHomes::environmentForChildren()) {
        if (!entry.startsWith(scriptPathVariable))
            environment.append(entry);
    }
    environment.append(scriptPathVariable + realPath(script.get()));
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // Kept open across exec (a duplicate onto itself clears close-on-exec):
    // an interpreter reads the script through it.
    posix_spawn_file_actions_adddup2(&actions, script.get(), script.get());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that stopping it stops what it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.constData(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        qCWarning(lcShortcut, "the script failed to start: %s", strerror(error));
        return std::nullopt;
    }

    if (const std::optional<int> status = reap(pid, setup.timeout, &abandoned)) {
        qCInfo(lcShortcut, "shortcut exited with status %d", *status);
        return true;
    }
    if (abandoned) {
        // Quitting: nothing waits for the script; it is stopped on its own bound.
        scriptEnds().async([](pid_t pid, double terminateWait, double killWait) { stop(pid, terminateWait, killWait); },
                           pid, setup.terminateWait, setup.killWait);
        return false;
    }
    qCInfo(lcShortcut, "the script is still running after %f s: stopping it", setup.timeout);
    stop(pid, setup.terminateWait, setup.killWait);
    return false;
}

bool execute(const AlertScriptRunner::Setup &setup, const QString &name, const QByteArray &payload,
             const std::atomic_bool &abandoned)
{
    if (!AlertScriptRunner::isSafeName(name))
        return false;
    const QString input =
        setup.inputFolder + QLatin1Char('/') + inputPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".json";
    const std::optional<QString> error = PrivateFiles::makeFolder(setup.inputFolder)
        ? SafeFile::write(input, payload)
        : std::optional(QStringLiteral("cannot create the folder"));
    if (error) {
        qCWarning(lcShortcut, "input file failed: %s", qPrintable(*error));
        return false;
    }
    const std::optional<bool> ended = runScript(setup, name, input, abandoned);
    QFile::remove(input);
    return ended.has_value();
}

} // namespace

AlertScriptRunner::Setup AlertScriptRunner::Setup::user()
{
    Setup setup;
    setup.scriptsFolder =
        UserHomes::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orlicat/shortcuts");
    setup.home = QDir::homePath();
    setup.inputFolder = DatabaseFiles::directory();
    return setup;
}

std::optional<QStringList> AlertScriptRunner::Listing::installed() const
{
    if (!isUsable())
        return std::nullopt;
    return names;
}

AlertScriptRunner::AlertScriptRunner(const UserDefaults &defaults, const Clock &clock, Setup setup)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_setup(std::move(setup))
    , m_queue(QStringLiteral("me.orlicat.shortcut"))
{
}

AlertScriptRunner::~AlertScriptRunner()
{
    // Quitting never waits for a script: a run in progress sees the queue
    // abandoned and leaves its script to be stopped on its own bound.
    m_queue.abandon();
}

void AlertScriptRunner::notificationPosted(const PillarStatus &status, NotificationKind kind)
{
    run(m_defaults.stringValue(SettingsKey::alertShortcutName).value_or(QString()), status, kind,
        m_clock.monotonicSeconds());
}

bool AlertScriptRunner::run(const QString &name, const PillarStatus &status, NotificationKind kind, double now,
                            Completion completion)
{
    if (name.isEmpty() || status.level != AlertLevel::critical || kind != NotificationKind::alert)
        return false;
    {
        const std::lock_guard guard(m_state->lock);
        if (m_state->isBusy)
            return false;
        if (m_state->lastRun && now - *m_state->lastRun < m_setup.cooldown)
            return false;
        m_state->isBusy = true;
    }
    m_queue.async(m_state, [](State &state, const Setup &setup, const std::shared_ptr<const std::atomic_bool> &abandoned,
                              const QString &name, const auto &data, double now,
                              const Completion &completion) {
        const std::optional<QStringList> installed = listScripts(setup.scriptsFolder, setup.home);
        const bool started = installed && installed->contains(name) && execute(setup, name, data, *abandoned);
        {
            const std::lock_guard guard(state.lock);
            if (started)
                state.lastRun = now;
            state.isBusy = false;
        }
        if (completion)
            completion(started);
    }, m_setup, m_queue.abandoned(), name, payload(status), now, std::move(completion));
    return true;
}

void AlertScriptRunner::removeStaleInputs()
{
    m_queue.async([](const QString &folder) {
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &entry : entries) {
            if (entry.startsWith(inputPrefix) && entry.section(QLatin1Char('.'), -1) == QLatin1String("json")
                && entry.contains(QLatin1Char('.')))
                QFile::remove(folder + QLatin1Char('/') + entry);
        }
    }, m_setup.inputFolder);
}

bool AlertScriptRunner::isSafeName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."))
        && !name.contains(QChar(0)) && name != QLatin1String(".");
}

AlertScriptRunner::Listing AlertScriptRunner::list(const QString &folder, const QString &home)
{
    Listing listing;
    listing.folder = folder;
    // Not made yet: nothing to run, nothing wrong.
    if (const auto refused = PrivateFiles::refuseFolder(folder, home)) {
        qCWarning(lcShortcut, "scripts folder refused: it, the folders above it and the links on the way must be "
                              "yours (root's too above the home or outside it) and writable by nobody else");
        listing.folderRefusal = refused->first;
        listing.refusedFolder = refused->second;
        return listing;
    }
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                           | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (!isSafeName(entry))
            continue;
        const QString path = folder + QLatin1Char('/') + entry;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        // Plain files nobody marked executable are not scripts; anything else that is not offered is named.
        if (S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
            continue;
        PrivateFiles::Refusal why = PrivateFiles::Refusal::none;
        if (openScript(path, &why))
            listing.names.append(entry);
        else
            listing.refused.append({entry, S_ISLNK(info.st_mode) ? PrivateFiles::Refusal::link : why});
    }
    return listing;
}

std::optional<QStringList> AlertScriptRunner::listScripts(const QString &folder, const QString &home)
{
    return list(folder, home).installed();
}

QByteArray AlertScriptRunner::payload(const PillarStatus &status)
{
    const QJsonObject object{{QStringLiteral("level"), QStringLiteral("critical")},
                             {QStringLiteral("pillar"), rawValue(status.pillar)},
                             {QStringLiteral("title"), status.title}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace Orlicat
