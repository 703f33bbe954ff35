#include "App/AlertScriptRunner.h"

#include "Core/SafeFile.h"

#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUuid>

#include <chrono>
#include <thread>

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

// Waits for `pid` up to `seconds`; the exit status once it ended.
std::optional<int> reap(pid_t pid, double seconds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

} // namespace

AlertScriptRunner::Setup AlertScriptRunner::Setup::user()
{
    Setup setup;
    setup.scriptsFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orlicat/shortcuts");
    setup.inputFolder = HistoryStore::directory();
    return setup;
}

AlertScriptRunner::AlertScriptRunner(const UserDefaults &defaults, const Clock &clock, Setup setup)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_setup(std::move(setup))
    , m_queue(QStringLiteral("me.orlicat.shortcut"))
{
}

AlertScriptRunner::~AlertScriptRunner() = default;

void AlertScriptRunner::notificationPosted(const PillarStatus &status, NotificationKind kind)
{
    run(m_defaults.stringValue(SettingsKey::alertShortcutName).value_or(QString()), status, kind, m_clock.now());
}

bool AlertScriptRunner::run(const QString &name, const PillarStatus &status, NotificationKind kind,
                            const QDateTime &now, std::function<void(bool)> completion)
{
    if (name.isEmpty() || status.level != AlertLevel::critical || kind != NotificationKind::alert)
        return false;
    {
        const std::lock_guard guard(m_lock);
        if (m_isBusy)
            return false;
        if (m_lastRun && m_lastRun->msecsTo(now) < qint64(m_setup.cooldown * 1000))
            return false;
        m_isBusy = true;
    }
    m_queue.async([this, name, data = payload(status), now, completion = std::move(completion)] {
        const std::optional<QStringList> installed = listScripts(m_setup.scriptsFolder);
        const bool started = installed && installed->contains(name) && execute(name, data);
        {
            const std::lock_guard guard(m_lock);
            if (started)
                m_lastRun = now;
            m_isBusy = false;
        }
        if (completion)
            completion(started);
    });
    return true;
}

void AlertScriptRunner::removeStaleInputs()
{
    m_queue.async([folder = m_setup.inputFolder] {
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &entry : entries) {
            if (entry.startsWith(inputPrefix) && entry.section(QLatin1Char('.'), -1) == QLatin1String("json")
                && entry.contains(QLatin1Char('.')))
                QFile::remove(folder + QLatin1Char('/') + entry);
        }
    });
}

bool AlertScriptRunner::isSafeName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."))
        && !name.contains(QChar(0)) && name != QLatin1String(".");
}

std::optional<QStringList> AlertScriptRunner::listScripts(const QString &folder)
{
    // Judged by owner and mode, not by whether it opens: root opens anything.
    struct stat info {};
    const QByteArray path = QFile::encodeName(folder);
    if (stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        qCWarning(lcShortcut, "scripts folder refused: it must be yours and writable by you alone");
        return std::nullopt;
    }
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        struct stat script {};
        const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + entry);
        if (isSafeName(entry) && stat(file.constData(), &script) == 0 && S_ISREG(script.st_mode)
            && (script.st_mode & S_IXUSR) != 0)
            names.append(entry);
    }
    return names;
}

QByteArray AlertScriptRunner::payload(const PillarStatus &status)
{
    const QJsonObject object{{QStringLiteral("level"), QStringLiteral("critical")},
                             {QStringLiteral("pillar"), rawValue(status.pillar)},
                             {QStringLiteral("title"), status.title}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool AlertScriptRunner::execute(const QString &name, const QByteArray &payload) const
{
    if (!isSafeName(name))
        return false;
    const QString input =
        m_setup.inputFolder + QLatin1Char('/') + inputPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".json";
    const std::optional<QString> error = QDir().mkpath(m_setup.inputFolder)
        ? SafeFile::write(input, payload)
        : std::optional(QStringLiteral("cannot create the folder"));
    if (error) {
        qCWarning(lcShortcut, "input file failed: %s", qPrintable(*error));
        return false;
    }
    const std::optional<bool> ended = runScript(m_setup.scriptsFolder + QLatin1Char('/') + name, input);
    QFile::remove(input);
    return ended.has_value();
}

std::optional<bool> AlertScriptRunner::runScript(const QString &program, const QString &input) const
{
    const QByteArray path = QFile::encodeName(program);
    const QByteArray flag = "--input-path";
    const QByteArray file = QFile::encodeName(input);
    char *const argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(flag.constData()),
                          const_cast<char *>(file.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that stopping it stops what it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        qCWarning(lcShortcut, "%s failed to start: %s", path.constData(), strerror(error));
        return std::nullopt;
    }

    if (const std::optional<int> status = reap(pid, m_setup.timeout)) {
        qCInfo(lcShortcut, "shortcut exited with status %d", *status);
        return true;
    }
    qCInfo(lcShortcut, "%s still running after %f s: stopping it", path.constData(), m_setup.timeout);
    kill(-pid, SIGTERM);
    if (reap(pid, m_setup.terminateWait))
        return false;
    kill(-pid, SIGKILL);
    if (!reap(pid, m_setup.killWait)) {
        qCWarning(lcShortcut, "%s did not end after the kill signal; reaped later", path.constData());
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    return false;
}

} // namespace Orlicat
