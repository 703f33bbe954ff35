#include "Core/LeftWork.h"
#include "Core/UniqueFd.h"
#include "Core/UserHomes.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "Monitors/Storage/FolderListing.h"
#include "Monitors/Storage/FolderTrash.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "Shared/AppBus.h"
#include "support/ProcessOutput.h"
#include "Stuck/ProcessorWait.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/ProcessEnd.h"
#include "support/QueueThreads.h"
#include "support/TestSupport.h"
#include "support/TrashVerdicts.h"
#include "support/HistoryStoreQueue.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::RunningOrlicat;
using TestSupport::spinUntil;

namespace {

// Why a pass-through FUSE file system cannot be mounted here; empty when it can.
QString whyNoPassThrough()
{
#ifndef ORLICAT_STUCK_FS_PROGRAM
    return QStringLiteral("built without libfuse3 (the stalled folder needs it)");
#else
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("/dev/fuse cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty())
        return QStringLiteral("no fusermount3 (Debian's fuse3) to unmount with");
    return {};
#endif
}

// One of the program's folders on a FUSE file system that passes every call
// on to a folder of the test's, until stop(): then its server reads no more
// calls, as that of a dead NFS or sshfs home, and every call on the folder
// waits in the kernel. Released on every path: the server goes on, is
// killed, and the mount is lazily unmounted.
class StalledFolder
{
public:
    explicit StalledFolder(const QString &folder)
        : m_folder(folder)
    {
#ifdef ORLICAT_STUCK_FS_PROGRAM
        QDir().mkpath(folder);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(ORLICAT_STUCK_FS_PROGRAM), {QStringLiteral("pass"), m_backing.path(), folder});
        if (!m_server.waitForStarted(5000)) {
            m_why = QStringLiteral("the file system's server did not start");
            return;
        }
        QByteArray said;
        TestSupport::readUntil(m_server, said, "mounted\n", 10'000 * TestSupport::slowdown);
        if (!said.contains("mounted\n"))
            m_why = QStringLiteral("the folder could not be mounted here (exit %1)").arg(m_server.exitCode());
        else
            m_mounted = true;
#endif
    }

    ~StalledFolder()
    {
        if (m_server.state() != QProcess::NotRunning) {
            resume();
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        if (m_mounted)
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), m_folder});
    }

    QString whyNot() const { return m_why; }
    // Whether its server still runs: one that ended leaves a mount whose
    // every call fails at once, which is no stalled folder.
    bool serving() const { return m_server.state() == QProcess::Running; }
    void stop() { signalServer(SIGUSR1); }
    void resume() { signalServer(SIGUSR2); }
    // What the folder holds, read beside the file system: the test never waits with the program.
    QByteArray stored(const QString &name) const
    {
        QFile file(m_backing.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The first column of `sql` over the database `name` as written so far:
    // read from a copy of it and its log, whose index SQLite rebuilds, since
    // the program's index (a shared mapping) may not have reached the folder yet.
    std::optional<qint64> query(const QString &name, const char *sql) const
    {
        QTemporaryDir copy;
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            if (QFile::exists(m_backing.filePath(name + suffix))
                && !QFile::copy(m_backing.filePath(name + suffix), copy.filePath(name + suffix)))
                return std::nullopt;
        }
        sqlite3 *db = nullptr;
        std::optional<qint64> value;
        if (sqlite3_open_v2(QFile::encodeName(copy.filePath(name)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }

private:
    // A server that is gone has no pid: kill(0) would signal the whole process group.
    void signalServer(int signal)
    {
        if (const pid_t pid = pid_t(m_server.processId()); pid > 0)
            ::kill(pid, signal);
    }

    QString m_folder;
    QTemporaryDir m_backing;
    QProcess m_server;
    bool m_mounted = false;
    QString m_why;
};

// Stops `home`, mounted at `path`. The stop is a signal the server takes in
// its own time: the home is stalled once a look of its own does not answer.
// Those looks, kept in `looks`, end at the resume. Whether it stalled.
bool stopped(StalledFolder &home, const QString &path, std::vector<std::future<void>> &looks)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        home.stop();
        looks.push_back(std::async(std::launch::async, [path = QFile::encodeName(path)] {
            if (const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
                ::close(folder);
        }));
        if (looks.back().wait_for(std::chrono::seconds(1)) == std::future_status::timeout)
            return true;
    }
    return false;
}

// The limits of a program that answers while a home does not, each its own
// deadlines with room for a loaded machine: past them it hangs. The command
// line asks the homes for half a second before Qt starts; a change answers
// "not saved yet" after 3.5 s; quitting leaves the rest behind after 2.5 s.
constexpr int statusLimitMs = 2000 * TestSupport::slowdown;
constexpr int changeLimitMs = 6000 * TestSupport::slowdown;
constexpr int launchLimitMs = 5000 * TestSupport::slowdown;
constexpr int quitLimitMs = 4000 * TestSupport::slowdown;
// What the running program takes to answer its bus: at once, whatever the homes do.
constexpr int busLimitMs = 1000 * TestSupport::slowdown;

struct Answer
{
    std::optional<qint64> ms; // none when it had not answered within the limit
    QByteArray output;
    qint64 waitingForProcessorMs = 0; // of `ms`, what a busy machine took
    // What a limit on the program's own waits holds.
    std::optional<qint64> ownMs() const
    {
        return ms ? std::optional<qint64>(*ms - waitingForProcessorMs) : std::nullopt;
    }
};

// Runs `orlicat <arguments>` against the running program; killed after `limitMs`.
Answer runVerb(const QProcessEnvironment &env, const QStringList &arguments, int limitMs)
{
    QProcess verb;
    verb.setProcessEnvironment(env);
    verb.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    verb.start(QStringLiteral(ORLICAT_PROGRAM), arguments);
    const TestSupport::ChildTime time = TestSupport::waitForEndCounted(verb, timer, limitMs);
    const bool ended = time.ms && verb.exitStatus() == QProcess::NormalExit;
    Answer answer{ended ? time.ms : std::nullopt, verb.readAll(), time.waitingForProcessorMs};
    if (verb.state() != QProcess::NotRunning) {
        verb.kill();
        verb.waitForFinished(5000);
    }
    return answer;
}

bool within(const std::optional<qint64> &ms, int limitMs)
{
    return ms && *ms < limitMs;
}

// The test's connection to a case's bus, named by the bus's address: each
// case has a bus of its own, gone with the case, and a connection of the
// same name would be handed back connected to that dead bus.
QDBusConnection connectionTo(const QString &busAddress)
{
    return QDBusConnection::connectToBus(busAddress, QStringLiteral("stalled-folder-test ") + busAddress);
}

// How long the running program takes to answer `call` on its bus; none when
// it has not within `limitMs` or answered with an error.
std::optional<qint64> busReplyMs(const QString &busAddress, QDBusMessage call, int limitMs)
{
    QDBusConnection bus = connectionTo(busAddress);
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = bus.call(call, QDBus::Block, limitMs);
    const qint64 ms = timer.elapsed();
    const bool answered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
    return answered ? std::optional<qint64>(ms) : std::nullopt;
}

std::optional<qint64> statusMs(const QString &busAddress, int limitMs)
{
    return busReplyMs(busAddress,
                      QDBusMessage::createMethodCall(QLatin1String(AppBus::serviceName),
                                                     QLatin1String(AppBus::controlPath),
                                                     QLatin1String(AppBus::controlInterface), QStringLiteral("Status")),
                      limitMs);
}

// The tray item's properties, as a panel asks for them.
std::optional<qint64> trayPropertiesMs(const QString &busAddress, int limitMs)
{
    QDBusConnection bus = connectionTo(busAddress);
    QString item;
    for (const QString &name : bus.interface()->registeredServiceNames().value()) {
        if (name.startsWith(QLatin1String("org.kde.StatusNotifierItem-")))
            item = name;
    }
    if (item.isEmpty())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << QStringLiteral("org.kde.StatusNotifierItem");
    return busReplyMs(busAddress, call, limitMs);
}

QString shown(const std::optional<qint64> &ms)
{
    return ms ? QStringLiteral("%1 ms").arg(*ms) : QStringLiteral("no reply");
}

QString shown(const Answer &answer)
{
    return shown(answer.ms) + QStringLiteral(" (%1 ms of it waiting for a processor)").arg(answer.waitingForProcessorMs);
}

// A panel's watcher on the program's bus, so that it puts its tray item there.
void offerTray(PrivateBus &bus)
{
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    bus.startMock({watcher, QStringLiteral("/StatusNotifierWatcher"), watcher}, watcher);
}

// The whole homes, as a dead NFS or sshfs home stalls them: not only
// Orlicat's folders but every lookup of Qt and its libraries there.
QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Where a desktop's session bus finds the services it may start.
QString busServicesIn(const QString &home)
{
    return home + QStringLiteral("/dbus-1/services");
}

// What the program answered while the home did not.
struct Figures
{
    qint64 launchMs = 0;
    Answer mute;
    std::optional<qint64> statuses[2];
    std::optional<qint64> verbs[2];
    std::optional<qint64> tray;
    qint64 quitMs = 0;
    bool quit = false;

    void print(const char *home) const
    {
        std::cout << "[ figures  ] " << home << " home stalled: running and answering in " << launchMs
                  << " ms; orlicat mute " << shown(mute.ms).toStdString() << "; at 10 s status "
                  << shown(statuses[0]).toStdString() << " (orlicat status " << shown(verbs[0]).toStdString()
                  << "), tray " << shown(tray).toStdString() << "; at 30 s status " << shown(statuses[1]).toStdString()
                  << " (orlicat status " << shown(verbs[1]).toStdString() << "); quit in " << quitMs << " ms"
                  << (quit ? "" : " (not ended: killed)") << std::endl;
    }
};

// Stops the home (unless stopped already), does `meanwhile` and asks the
// program what a person and a panel would for 30 s: every answer comes, and
// in time, and `orlicat status` tells that the home does not answer.
void askWhileStalled(StalledFolder &folder, RunningOrlicat &orlicat, Figures &figures,
                     const std::function<void()> &meanwhile = {}, bool wholeHome = true)
{
    folder.stop();
    QElapsedTimer sinceStop;
    sinceStop.start();
    if (meanwhile)
        meanwhile();

    figures.mute = runVerb(orlicat.env(), {QStringLiteral("mute")}, 2 * changeLimitMs);
    ASSERT_TRUE(orlicat.isRunning()) << orlicat.log().constData();
    EXPECT_TRUE(within(figures.mute.ownMs(), changeLimitMs)) << "orlicat mute: " << shown(figures.mute).toStdString();

    for (int i = 0; i < 2; ++i) {
        const qint64 at = i == 0 ? 10'000 : 30'000;
        spinUntil([&] { return sinceStop.elapsed() >= at || !orlicat.isRunning(); }, int(at + 5000));
        ASSERT_TRUE(orlicat.isRunning()) << orlicat.log().constData();
        figures.statuses[i] = statusMs(orlicat.bus().address(), busLimitMs);
        EXPECT_TRUE(figures.statuses[i]) << "the bus's status at " << at / 1000 << " s";
        const Answer verb = runVerb(orlicat.env(), {QStringLiteral("status")}, 2 * statusLimitMs);
        figures.verbs[i] = verb.ms;
        EXPECT_TRUE(within(verb.ownMs(), statusLimitMs))
            << "orlicat status at " << at / 1000 << " s: " << shown(verb).toStdString() << verb.output.constData();
        EXPECT_EQ(verb.output.contains("is not answering"), wholeHome) << verb.output.constData();
        if (i == 0) {
            figures.tray = trayPropertiesMs(orlicat.bus().address(), busLimitMs);
            EXPECT_TRUE(figures.tray) << "the tray item's properties";
        }
    }
}

void quit(RunningOrlicat &orlicat, Figures &figures)
{
    QElapsedTimer quitting;
    quitting.start();
    figures.quit = orlicat.terminate(3 * quitLimitMs);
    figures.quitMs = quitting.elapsed();
    EXPECT_TRUE(figures.quit && figures.quitMs < quitLimitMs)
        << "quit in " << figures.quitMs << " ms: " << orlicat.log().right(4000).constData();
}

// Quitting while files of the stopped home are open: the kernel's flush at
// their close waits for the server whatever the program does (no signal ends
// that wait), so the program's end is its last word, in time; the process
// then ends once the server answers.
void quitWithHomeFilesOpen(RunningOrlicat &orlicat, StalledFolder &folder, Figures &figures)
{
    QElapsedTimer quitting;
    quitting.start();
    const auto ended = [&orlicat] {
        const QByteArray log = orlicat.log();
        return log.contains("Orlicat: stopped") || log.contains("left the rest behind");
    };
    figures.quit = orlicat.terminate(1) || spinUntil(ended, 3 * quitLimitMs);
    figures.quitMs = quitting.elapsed();
    EXPECT_TRUE(figures.quit && figures.quitMs < quitLimitMs)
        << "the program ended in " << figures.quitMs << " ms: " << orlicat.log().right(4000).constData();
    folder.resume();
    EXPECT_TRUE(orlicat.terminate(10'000)) << "the process did not end once the home answered";
}

class StalledFolderTest : public ::testing::Test
{
protected:
    // Mounts `home` and starts Orlicat with a panel on its bus, the bus
    // finding the services it may start in `busServices` (made in the home);
    // why the test cannot run here, empty when it can. `beforeStart` readies
    // the mounted home once the bus runs, before Orlicat starts. How long
    // Orlicat took to run and answer its bus goes to `figures`.
    QString start(const QString &home, const std::function<void(StalledFolder &)> &beforeStart = {},
                  const QString &busServices = {})
    {
        if (QString why = whyNoPassThrough(); !why.isEmpty())
            return why;
        if (QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
            return why;
        folder.emplace(home);
        if (!folder->whyNot().isEmpty())
            return folder->whyNot();
        if (!busServices.isEmpty())
            QDir().mkpath(busServices);
        QElapsedTimer launch;
        orlicat.emplace(
            [&](PrivateBus &bus) {
                offerTray(bus);
                if (beforeStart)
                    beforeStart(*folder);
                launch.start();
            },
            std::function<void(QProcessEnvironment &)>(), busServices);
        if (!orlicat->isRunning() && !orlicat->whyNot().isEmpty())
            return orlicat->whyNot();
        if (orlicat->whyNot().isEmpty())
            spinUntil([&] { return statusMs(orlicat->bus().address(), busLimitMs).has_value(); }, 2 * launchLimitMs);
        figures.launchMs = launch.elapsed();
        return {};
    }

    // It reached running and answers its bus, in time.
    void expectLaunched()
    {
        ASSERT_TRUE(orlicat->whyNot().isEmpty()) << "it did not reach running: " << orlicat->whyNot().toStdString();
        EXPECT_LT(figures.launchMs, launchLimitMs) << orlicat->log().constData();
        ASSERT_TRUE(spinUntil([&] { return trayPropertiesMs(orlicat->bus().address(), busLimitMs).has_value(); }))
            << "no tray item on the bus";
    }

    void TearDown() override
    {
        if (folder && folder->whyNot().isEmpty()) {
            EXPECT_TRUE(folder->serving()) << "the folder's server ended: what was checked was a dead mount";
        }
        // The program goes first, the folder answering: nothing is left waiting on it.
        if (folder)
            folder->resume();
        orlicat.reset();
        folder.reset();
    }

    std::optional<StalledFolder> folder;
    std::optional<RunningOrlicat> orlicat;
    Figures figures;
};

} // namespace

// The helper's own promise, which the cases below rely on: a stop sent as soon
// as the folder is mounted holds the folder and does not end the server, and a
// stop and a go that arrive together leave it answering. The server is kept in
// its word "mounted" (its output pipe is full) while both are sent, the moment
// a busy machine may give the test anyway.
TEST(StalledFolderServer, AStopAndAGoRightAfterTheMountLeaveTheFolderAnswering)
{
    if (const QString why = whyNoPassThrough(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
#ifdef ORLICAT_STUCK_FS_PROGRAM
    QTemporaryDir backing;
    QTemporaryDir above;
    const QString folder = above.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC | O_NONBLOCK), 0);
    const UniqueFd reading(out[0]);
    UniqueFd writing(out[1]);
    const char filler[4096] = {};
    while (::write(writing.get(), filler, sizeof filler) > 0) {
    }
    ::fcntl(writing.get(), F_SETFL, 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDOUT_FILENO);
    const QByteArray program = ORLICAT_STUCK_FS_PROGRAM;
    const QByteArray from = QFile::encodeName(backing.path());
    const QByteArray at = QFile::encodeName(folder);
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>("pass"),
                         const_cast<char *>(from.constData()), const_cast<char *>(at.constData()), nullptr};
    // Released on every path: the server killed, the mount lazily unmounted.
    struct Server
    {
        QString folder;
        pid_t pid = 0;
        std::optional<int> ended; // the wait status once it has ended
        bool hasEnded()
        {
            int status = 0;
            if (!ended && pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid)
                ended = status;
            return ended.has_value();
        }
        void end()
        {
            if (pid > 0 && !hasEnded()) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ended = 0;
            }
        }
        ~Server()
        {
            end();
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-uz"), folder});
        }
    } server;
    server.folder = folder;
    const int spawned = posix_spawn(&server.pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    writing.reset();

    const auto mounted = [&] {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        return table.open(QIODevice::ReadOnly) && table.readAll().contains(" " + at + " ");
    };
    ASSERT_TRUE(spinUntil([&] { return mounted() || server.hasEnded(); })) << "the folder was not mounted";
    ASSERT_FALSE(server.hasEnded()) << "the server could not mount the folder";
    ::kill(server.pid, SIGUSR1);
    ::kill(server.pid, SIGUSR2);

    QByteArray said;
    ASSERT_TRUE(spinUntil([&] {
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(reading.get(), buffer, sizeof buffer)) > 0;)
            said.append(buffer, got);
        return said.contains("mounted\n") || server.hasEnded();
    })) << "the server neither said it was mounted nor ended";
    ASSERT_FALSE(server.hasEnded()) << "the stop ended the server (signal "
                                    << (WIFSIGNALED(*server.ended) ? WTERMSIG(*server.ended) : 0) << ")";

    // Asked apart, so that a folder that does not answer fails the check rather than holds the test.
    auto probe = std::async(std::launch::async, [file = folder + QStringLiteral("/probe")] {
        QFile written(file);
        return written.open(QIODevice::WriteOnly) && written.write("x") == 1;
    });
    const bool answered = probe.wait_for(std::chrono::seconds(10 * TestSupport::slowdown)) == std::future_status::ready;
    if (!answered)
        server.end(); // the call waiting on the folder fails once its server is gone
    EXPECT_TRUE(answered) << "the folder does not answer: the go was taken before the stop";
    EXPECT_TRUE(probe.get() && QFile::exists(backing.filePath(QStringLiteral("probe"))))
        << "what was written on the folder did not reach it: its server is gone";
#endif
}

// A home that does not answer as the process starts: its variable names a
// private folder, where Qt's lookups answer at once; the program's own files
// and the programs it starts keep the user's home. A home that answers stays.
TEST(UserHomes, AHomeThatDoesNotAnswerIsReplacedForQtAndItsLibrariesOnly)
{
    if (const QString why = whyNoPassThrough(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString config = configHome();
    const QString data = dataHome();
    const TestSupport::ScopedEnv restored("XDG_CONFIG_HOME", QFile::encodeName(config));
    StalledFolder home(config);
    ASSERT_TRUE(home.whyNot().isEmpty()) << home.whyNot().toStdString();
    std::vector<std::future<void>> looks;
    if (!stopped(home, config, looks)) {
        home.resume();
        FAIL() << "the home's server did not stop";
    }

    EXPECT_EQ(UserHomes::standInForSilentHomes(std::chrono::milliseconds(500)), QList{UserHomes::Home::config});
    const QString standIn = qEnvironmentVariable("XDG_CONFIG_HOME");
    EXPECT_NE(standIn, config);
    EXPECT_EQ(QFileInfo(standIn).permissions() & 0x0077, 0) << "open to others: " << standIn.toStdString();
    auto lookup = std::async(std::launch::async, [] {
        return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("QtProject/qtlogging.ini"));
    });
    EXPECT_EQ(lookup.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "Qt's lookup waits on the home";

    EXPECT_EQ(UserHomes::writableLocation(QStandardPaths::GenericConfigLocation), config);
    EXPECT_EQ(UserHomes::standardLocations(QStandardPaths::GenericConfigLocation).value(0), config);
    EXPECT_EQ(UserHomes::writableLocation(QStandardPaths::GenericDataLocation), data);
    EXPECT_EQ(qEnvironmentVariable("XDG_DATA_HOME"), data);
    EXPECT_EQ(UserHomes::forChildren(QProcessEnvironment::systemEnvironment()).value(QStringLiteral("XDG_CONFIG_HOME")),
              config);
    EXPECT_TRUE(UserHomes::environmentForChildren().contains("XDG_CONFIG_HOME=" + QFile::encodeName(config)));
    EXPECT_FALSE(UserHomes::environmentForChildren().contains("XDG_CONFIG_HOME=" + QFile::encodeName(standIn)));
    home.resume();
}

// The desktop widget started while a whole home does not answer (where Qt
// looks for its log rules, and fontconfig for the user's fonts and its
// caches): it reaches running all the same, its lookups in a private folder.
TEST(StalledHome, TheWidgetStartsWhileAHomeDoesNotAnswer)
{
    if (const QString why = whyNoPassThrough(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const QString &path : {configHome(), dataHome()}) {
        SCOPED_TRACE(path.toStdString());
        StalledFolder home(path);
        ASSERT_TRUE(home.whyNot().isEmpty()) << home.whyNot().toStdString();
        std::vector<std::future<void>> looks;
        if (!stopped(home, path, looks)) {
            home.resume();
            FAIL() << "the home's server did not stop";
        }

        QProcess widget;
        widget.setProcessEnvironment(TestSupport::environmentOn(QString()));
        widget.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray log;
        QElapsedTimer launch;
        launch.start();
        widget.start(QStringLiteral(ORLICAT_WIDGET_PROGRAM), {QStringLiteral("--size"), QStringLiteral("small")});
        const bool running = spinUntil([&] {
            widget.waitForReadyRead(50);
            log += widget.readAll();
            return log.contains("orlicat-widget: running") || widget.state() == QProcess::NotRunning;
        }, 3 * launchLimitMs) && log.contains("orlicat-widget: running");
        const qint64 launchMs = launch.elapsed();
        std::cout << "[ figures  ] the widget with " << path.toStdString() << " stalled: "
                  << (running ? QStringLiteral("running in %1 ms").arg(launchMs) : QStringLiteral("not running"))
                         .toStdString()
                  << std::endl;
        EXPECT_TRUE(running && launchMs < launchLimitMs) << launchMs << " ms: " << log.constData();
        EXPECT_TRUE(log.contains("Qt and its libraries look in a private folder instead")) << log.constData();

        widget.kill();
        home.resume();
        EXPECT_TRUE(TestSupport::endsWithin(widget, 10'000)) << "the widget did not end once the home answered";
        EXPECT_TRUE(home.serving()) << "the home's server ended: what was checked was a dead mount";
    }
}

// The names the user gave their folders live in the settings home: while a
// replaced one does not answer they are unknown, and nothing is taken for
// the Trash (any item may be one of them); once it answers they are the
// user's, not the English defaults.
TEST(UserHomes, TheUsersFolderNamesComeFromAReplacedSettingsHomeOnceItAnswers)
{
    if (const QString why = whyNoPassThrough(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString config = configHome();
    const TestSupport::ScopedEnv restored("XDG_CONFIG_HOME", QFile::encodeName(config));
    StalledFolder home(config);
    ASSERT_TRUE(home.whyNot().isEmpty()) << home.whyNot().toStdString();
    {
        QFile names(config + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(names.open(QIODevice::WriteOnly));
        names.write("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                    "XDG_DOWNLOAD_DIR=\"$HOME/Transfer\xc3\xaancias\"\n");
    }
    std::vector<std::future<void>> looks;
    if (!stopped(home, config, looks)) {
        home.resume();
        FAIL() << "the home's server did not stop";
    }
    ASSERT_EQ(UserHomes::standInForSilentHomes(std::chrono::milliseconds(500)), QList{UserHomes::Home::config});

    const QString desktop = QDir::homePath() + QStringLiteral("/Schreibtisch");
    const QString downloads = QDir::homePath() + QStringLiteral("/Transfer\u00eancias");
    const QString item = QDir::homePath() + QStringLiteral("/notes.txt");
    const ProtectedPlaces stalled = ProtectedPlaces::current(QString());
    EXPECT_FALSE(stalled.userFoldersKnown);
    EXPECT_FALSE(UserHomes::userFolderNamesKnown());
    for (const QString &path : {desktop, downloads, item})
        EXPECT_TRUE(FolderTrash::isProtected(path, stalled)) << path.toStdString();
    // A listing made meanwhile (the window's storage page) offers nothing for the Trash until the names are known.
    const FolderListing listing(stalled);
    const auto entry = [](const QString &path) {
        FolderEntry listed;
        listed.path = path;
        listed.name = QFileInfo(path).fileName();
        return listed;
    };
    EXPECT_EQ(TestSupport::trashVerdict(listing, entry(item)), false);

    home.resume();
    ASSERT_TRUE(spinUntil([] { return UserHomes::userFolderNamesKnown(); })) << "the names were not read";
    const ProtectedPlaces answered = ProtectedPlaces::current(QString());
    EXPECT_TRUE(answered.userFoldersKnown);
    EXPECT_EQ(answered.desktop.toStdString(), desktop.toStdString());
    EXPECT_EQ(answered.downloads.toStdString(), downloads.toStdString());
    for (const QString &path : {desktop, downloads})
        EXPECT_TRUE(FolderTrash::isProtected(path, answered)) << path.toStdString();
    EXPECT_FALSE(FolderTrash::isProtected(item, answered));
    EXPECT_EQ(TestSupport::trashVerdict(listing, entry(item)), true);
    EXPECT_EQ(TestSupport::trashVerdict(listing, entry(desktop)), false);
    // The user's own file, also for the programs Orlicat starts, is as it was.
    EXPECT_TRUE(home.stored(QStringLiteral("user-dirs.dirs")).contains("Schreibtisch"));
}

// The settings home on a server that stops answering while Orlicat runs: it
// goes on answering the bus, the tray and the command line (whose Qt looks
// for its log rules there), a change answers "not saved yet" and reaches the
// file once the server is back, and quitting leaves a save that does not end
// behind.
TEST_F(StalledFolderTest, SettingsHomeThatStopsAnswering)
{
    if (const QString why = start(configHome()); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    expectLaunched();

    askWhileStalled(*folder, *orlicat, figures);
    // The change is in effect at once; the answer says it is not saved yet.
    EXPECT_TRUE(figures.mute.output.contains("can't be saved yet")) << figures.mute.output.constData();

    // Once the server answers again, the change reaches the file.
    folder->resume();
    EXPECT_TRUE(spinUntil(
        [&] {
            return folder->stored(QStringLiteral("orlicat/settings.json")).contains("notificationsSnoozedUntil");
        },
        10'000))
        << folder->stored(QStringLiteral("orlicat/settings.json")).constData();

    // A change whose save does not end by the deadline is left behind when quitting.
    folder->stop();
    const Answer unmute = runVerb(orlicat->env(), {QStringLiteral("unmute")}, 2 * changeLimitMs);
    EXPECT_TRUE(within(unmute.ownMs(), changeLimitMs)) << "orlicat unmute: " << shown(unmute).toStdString();
    quit(*orlicat, figures);
    EXPECT_TRUE(orlicat->log().contains("settings: the last changes are lost")) << orlicat->log().constData();
    figures.print("settings");
}

// The data home on a server that answers no more when Orlicat starts (where
// fontconfig looks for the user's fonts as the program sets its figures'
// font, and the session bus for the services it may start): it starts and
// answers all the same, the bus stays free, and SIGTERM ends it. (The end
// is checked while nothing of the home is open: once a file on a FUSE mount
// is open, the kernel's flush at its close waits for the server, and no
// signal ends that wait.)
TEST_F(StalledFolderTest, DataHomeThatDoesNotAnswerAtLaunch)
{
    if (const QString why = start(
            dataHome(), [](StalledFolder &stalled) { stalled.stop(); }, busServicesIn(dataHome()));
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    expectLaunched();
    EXPECT_TRUE(orlicat->log().contains("Qt and its libraries look in a private folder instead"))
        << orlicat->log().constData();

    askWhileStalled(*folder, *orlicat, figures);
    quit(*orlicat, figures);
    figures.print("data at launch");
}

// The data home on a server that stops answering while Orlicat runs, the
// session bus finding the services it may start there as a desktop's does:
// the window opens and the bus stays free (a portal that is not running is
// asked without being started: the bus would look for it in that home), the
// command line answers, and SIGTERM ends it.
TEST_F(StalledFolderTest, DataHomeThatStopsAnswering)
{
    if (const QString why = start(dataHome(), {}, busServicesIn(dataHome())); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    expectLaunched();

    askWhileStalled(*folder, *orlicat, figures, [&] {
        // Answered once the window is made, its colours asked for.
        const Answer open = runVerb(orlicat->env(), {QStringLiteral("open")}, 2 * changeLimitMs);
        EXPECT_TRUE(within(open.ownMs(), changeLimitMs)) << "orlicat open: " << shown(open).toStdString();
    });
    quitWithHomeFilesOpen(*orlicat, *folder, figures);
    figures.print("data");
}

// Orlicat's data folder alone on a server that answers no more when it
// starts: the samples it records meanwhile wait and reach the file once the
// server is back.
TEST_F(StalledFolderTest, SamplesOfAStalledDataFolderReachItOnceItAnswers)
{
    const TestSupport::ScopedEnv pace(HistoryWriter::writeSecondsVariable, "60");
    if (const QString why = start(dataHome() + QStringLiteral("/orlicat"), [](StalledFolder &stalled) { stalled.stop(); });
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    expectLaunched();
    const qint64 launched = QDateTime::currentSecsSinceEpoch();
    askWhileStalled(*folder, *orlicat, figures, {}, false);
    const QByteArray stalledSamples =
        "SELECT COUNT(*) FROM samples WHERE ts BETWEEN " + QByteArray::number(launched) + " AND "
        + QByteArray::number(QDateTime::currentSecsSinceEpoch());
    folder->resume();
    // The samples are written once a minute at the pace asked above.
    EXPECT_TRUE(spinUntil(
        [&] {
            return folder->query(QStringLiteral("history.sqlite"), stalledSamples.constData()).value_or(0) > 0;
        },
        90'000 * TestSupport::slowdown))
        << "no sample recorded while the folder was stopped reached the file: " << orlicat->log().right(4000).constData();
}

// The settings home on a server that does not answer when Orlicat starts
// (where Qt looks for its log rules as it starts): it reaches "running" on
// the defaults and answers the bus, the tray and the command line; nothing is
// written over the file it could not read; once the server answers, the
// file's values are in force and a change made meanwhile reaches the file
// beside them.
TEST_F(StalledFolderTest, SettingsHomeThatDoesNotAnswerAtLaunch)
{
    const QByteArray chosen = "\"pingTargets\": {\"strings\": [\"192.0.2.7\"]}";
    const QString why = start(configHome(), [&](StalledFolder &stalled) {
        QDir().mkpath(configHome() + QStringLiteral("/orlicat"));
        QFile file(configHome() + QStringLiteral("/orlicat/settings.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write("{\"format\": 1, \"values\": {" + chosen + "}}\n");
        file.close();
        stalled.stop();
    });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    expectLaunched();
    EXPECT_TRUE(orlicat->log().contains("the settings folder does not answer")) << orlicat->log().constData();
    EXPECT_TRUE(orlicat->log().contains("Qt and its libraries look in a private folder instead"))
        << orlicat->log().constData();

    askWhileStalled(*folder, *orlicat, figures);
    EXPECT_FALSE(figures.mute.output.isEmpty());
    EXPECT_TRUE(folder->stored(QStringLiteral("orlicat/settings.json")).contains(chosen)) << "the file is as it was";

    folder->resume();
    EXPECT_TRUE(orlicat->waitForLog("late; its values are in force now")) << orlicat->log().constData();
    EXPECT_TRUE(spinUntil([&] {
        const QByteArray stored = folder->stored(QStringLiteral("orlicat/settings.json"));
        return stored.contains("notificationsSnoozedUntil") && stored.contains("192.0.2.7");
    }, 10'000)) << folder->stored(QStringLiteral("orlicat/settings.json")).constData();
    quit(*orlicat, figures);
    figures.print("settings at launch");
}

// Whether the process `pid` has ended or begun its end (the kernel's flag
// for a task that exits): a process whose files on a stopped FUSE home are
// still open waits in its exit, in the kernel, until the server answers.
bool endingOrEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The fields after the name, which may hold spaces: state, parent, group, session, terminal, foreground group, flags.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr unsigned exiting = 0x4;
    return fields.size() < 7 || fields.at(0) == "Z" || (fields.at(6).toUInt() & exiting) != 0;
}

// Both homes stop answering just before the quit, with writes waiting on
// each: the settings' last save and the history's last writes each wait out
// their share of the quit's one deadline and are left behind, and the process
// ends within the quit's limit, with the quit's status; what waits in the
// kernel ends with the homes.
TEST_F(StalledFolderTest, BothHomesStoppingAtTheQuitEndItWithinTheQuitsLimit)
{
    std::optional<StalledFolder> data;
    if (const QString why = start(configHome(), [&](StalledFolder &) { data.emplace(dataHome()); }); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(data && data->whyNot().isEmpty()) << (data ? data->whyNot().toStdString() : std::string());
    expectLaunched();
    // The history has samples of its own waiting by now: one each second since the launch.
    ASSERT_TRUE(orlicat->waitForLog("Orlicat: running"));

    data->stop();
    folder->stop();
    const Answer mute = runVerb(orlicat->env(), {QStringLiteral("mute")}, 2 * changeLimitMs);
    EXPECT_TRUE(mute.output.contains("can't be saved yet")) << mute.output.constData();

    QElapsedTimer quitting;
    quitting.start();
    ASSERT_EQ(::kill(pid_t(orlicat->pid()), SIGTERM), 0);
    const qint64 pid = orlicat->pid();
    const bool ending = spinUntil([pid] { return endingOrEnded(pid); }, 3 * quitLimitMs);
    const qint64 endingMs = quitting.elapsed();
    std::cout << "[ figures  ] both homes stopped at the quit: the process began its end in " << endingMs << " ms"
              << std::endl;
    data->resume();
    folder->resume();
    ASSERT_TRUE(orlicat->waitForEnd(10'000)) << "the process did not end once the homes answered";
    EXPECT_TRUE(ending && endingMs < quitLimitMs) << "its end began in " << endingMs << " ms: "
                                                  << orlicat->log().right(4000).constData();
    for (const char *leftBehind : {"settings: the last changes are lost", "history's last writes did not end in time"})
        EXPECT_TRUE(orlicat->log().contains(leftBehind)) << leftBehind << "\n" << orlicat->log().right(4000).constData();
    EXPECT_EQ(orlicat->exitCode(), 0) << "a quit on SIGTERM is an orderly end";
    // The program goes before the data home's mount.
    orlicat.reset();
}

// The history store on a data folder whose server stops answering during its
// last write and answers again once the store has left that write behind
// (inside the quit's watchdog): the store goes without waiting for the
// folder or touching what the write still uses, and the write, ending by
// itself, stores every sample.
TEST(StalledDataFolder, AStoreLeftBehindAtItsCloseEndsItOnceTheFolderAnswers)
{
    QTemporaryDir home;
    StalledFolder folder(home.filePath(QStringLiteral("data")));
    if (const QString why = whyNoPassThrough(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (!folder.whyNot().isEmpty())
        GTEST_SKIP() << folder.whyNot().toStdString();
    const auto at = [&](const char *name) { return home.filePath(QStringLiteral("data/") + QLatin1String(name)); };
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
    UserDefaults defaults(home.filePath(QStringLiteral("settings.json")), clock);
    auto store = std::make_unique<HistoryStore>(at("history.sqlite"), at("processes.sqlite"), at("events.sqlite"),
                                                at("speedtests.json"), defaults, clock);
    ASSERT_TRUE(spinUntil([&] { return store->isReady(); }));
    constexpr int periods = 12;
    for (int p = 0; p < periods; ++p) {
        store->recorder().record(QStringLiteral("cpu"), p);
        clock.advance(10);
        store->recorder().flush();
    }
    HistoryStoreQueue::of(*store).waitUntilIdle();
    const int leftBefore = LeftWork::count();

    // Answers again once the store has given its last write up, or after a
    // limit that only a store waiting for the folder reaches.
    folder.stop();
    std::atomic<bool> gone = false;
    const std::shared_ptr<const std::atomic_bool> givenUp = HistoryStoreQueue::of(*store).abandoned();
    bool waitedForTheFolder = false;
    std::thread answerAgain([&] {
        QDeadlineTimer limit(60'000 * TestSupport::slowdown);
        while (!(*givenUp && gone) && !limit.hasExpired())
            QThread::msleep(10);
        waitedForTheFolder = !gone;
        folder.resume();
    });
    store.reset();
    gone = true;
    answerAgain.join();
    EXPECT_TRUE(*givenUp);
    EXPECT_FALSE(waitedForTheFolder) << "the store's end waited for the folder";

    // The writes left behind end once the folder answers, on what they hold.
    EXPECT_TRUE(LeftWork::waitUntilNone(std::chrono::seconds(60 * TestSupport::slowdown)))
        << LeftWork::count() - leftBefore << " left running";
    EXPECT_EQ(folder.query(QStringLiteral("history.sqlite"), "SELECT COUNT(*) FROM samples"), periods);
}

namespace {

bool threadNamed(const QByteArray &name)
{
    return !TestSupport::threadsNamed(name).isEmpty();
}

// Whether a thread named `name` waits for a FUSE server's answer: its item
// has begun and is inside the folder, no longer one its queue could drop.
bool waitsInsideTheFolder(const QByteArray &name)
{
    const QStringList tasks = TestSupport::threadsNamed(name);
    return std::any_of(tasks.cbegin(), tasks.cend(), [](const QString &task) {
        QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(task));
        if (!wchan.open(QIODevice::ReadOnly))
            return false;
        const QByteArray where = wchan.readAll();
        return where.contains("fuse") || where == "request_wait_answer";
    });
}

} // namespace

// The launch's read of a settings folder that stops answering under it and
// answers again once the store and its clock are gone (a quit inside the
// read's wait): the read ends on nothing the store owned, and still sets the
// file it cannot parse aside, named after the time it was asked.
TEST(StalledSettingsFolder, AReadThatEndsAfterTheStoreIsGoneUsesNothingOfIt)
{
    // In the home, as settings are: a folder that others may write in is refused.
    QTemporaryDir home(QDir::homePath() + QStringLiteral("/orlicat-test-XXXXXX"));
    const QString config = home.filePath(QStringLiteral("config"));
    StalledFolder folder(config);
    if (const QString why = whyNoPassThrough(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (!folder.whyNot().isEmpty())
        GTEST_SKIP() << folder.whyNot().toStdString();
    const QString path = config + QStringLiteral("/settings.json");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"values": {"cpuLimit": 75},})");
    }
    ASSERT_FALSE(threadNamed("settings")) << "another store's queue is busy";
    const int leftBefore = LeftWork::count();
    auto clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9), Qt::UTC));
    auto defaults = std::make_unique<UserDefaults>(path, *clock, UserDefaults::Unread{});

    std::vector<std::future<void>> looks;
    ASSERT_TRUE(stopped(folder, config, looks));
    defaults->read(std::chrono::milliseconds(0));
    // Under way, inside the folder: no longer a read the queue could drop.
    const bool underWay = spinUntil([] { return waitsInsideTheFolder("settings"); });
    if (underWay) {
        defaults.reset();
        clock.reset();
    }
    folder.resume(); // before any return: the looks end only then
    ASSERT_TRUE(underWay) << "the read never started";
    EXPECT_TRUE(LeftWork::waitUntilNone(std::chrono::seconds(60 * TestSupport::slowdown)))
        << LeftWork::count() - leftBefore << " left running";
    EXPECT_FALSE(folder.stored(QStringLiteral("settings.json.bad-20261214-130509")).isEmpty())
        << "the file that could not be parsed is kept aside";
    EXPECT_TRUE(folder.stored(QStringLiteral("settings.json")).isEmpty());
}
