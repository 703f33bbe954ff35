#include "App/SingleInstance.h"
#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// A connection of the case's own to `bus`: a connection's name is the
// process's for good, and one an earlier case used would be handed back
// connected to that case's bus, gone with it.
QDBusConnection connectionTo(const PrivateBus &bus, const char *name)
{
    return QDBusConnection::connectToBus(bus.address(), QLatin1String(name) + u' ' + bus.address());
}

} // namespace

TEST(SingleInstance, OnlyOrlicatLinksAreHandedOver)
{
    const QString long_(3000, QLatin1Char('a'));
    EXPECT_EQ(SingleInstance::acceptedLinks({"orlicat://overview", "--help", "/etc/passwd", "http://x",
                                             "ORLICAT://pillar/cpu", "orlicat://" + long_}),
              QStringList({"orlicat://overview", "ORLICAT://pillar/cpu"}));
}

// Without a session bus: the first claims a socket in a private folder, the
// second hands its links over and is told to exit.
TEST(SingleInstance, SecondLaunchHandsItsLinksToTheFirstOverTheLocalSocket)
{
    QTemporaryDir runtime;
    SingleInstance first(std::nullopt, runtime.path());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    struct stat folder = {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime.filePath("orlicat")).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    QList<QStringList> received;
    QObject::connect(&first, &SingleInstance::linksReceived, [&](const QStringList &links) { received.append(links); });
    int reopens = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopens; });
    SingleInstance second(std::nullopt, runtime.path());
    EXPECT_EQ(second.claim({"orlicat://events", "--evil"}), SingleInstance::Role::secondary);
    ASSERT_TRUE(spinUntil([&] { return received.count() == 1; }, 5000));
    EXPECT_EQ(received.first(), QStringList({"orlicat://events"}));

    // A launch without a link reopens; one whose links are all refused does nothing.
    SingleInstance third(std::nullopt, runtime.path());
    EXPECT_EQ(third.claim({}), SingleInstance::Role::secondary);
    ASSERT_TRUE(spinUntil([&] { return reopens == 1; }, 5000));
    SingleInstance fourth(std::nullopt, runtime.path());
    EXPECT_EQ(fourth.claim({"/etc/passwd"}), SingleInstance::Role::secondary);
    SingleInstance fifth(std::nullopt, runtime.path());
    EXPECT_EQ(fifth.claim({"orlicat://summary"}), SingleInstance::Role::secondary);
    ASSERT_TRUE(spinUntil([&] { return received.count() == 2; }, 5000));
    EXPECT_EQ(received.last(), QStringList({"orlicat://summary"}));
    EXPECT_EQ(reopens, 1);
}

// A socket left behind by a program that died does not keep the next one from running.
TEST(SingleInstance, StaleSocketIsReplaced)
{
    QTemporaryDir runtime;
    {
        SingleInstance crashed(std::nullopt, runtime.path());
        ASSERT_EQ(crashed.claim({}), SingleInstance::Role::primary);
    }
    QDir().mkpath(runtime.filePath("orlicat"));
    QFile leftover(runtime.filePath("orlicat/instance"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstance next(std::nullopt, runtime.path());
    EXPECT_EQ(next.claim({}), SingleInstance::Role::primary);
    SingleInstance later(std::nullopt, runtime.path());
    EXPECT_EQ(later.claim({}), SingleInstance::Role::secondary);
}

// With a session bus the running instance owns the name and takes links through it.
TEST(SingleInstance, SecondLaunchHandsItsLinksOverTheSessionBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    QDBusConnection one = connectionTo(bus, "shell-one");
    QDBusConnection two = connectionTo(bus, "shell-two");
    ASSERT_TRUE(one.isConnected() && two.isConnected());

    QTemporaryDir runtime;
    SingleInstance first(one, runtime.path());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    QList<QStringList> received;
    QObject::connect(&first, &SingleInstance::linksReceived, [&](const QStringList &links) { received.append(links); });

    int reopens = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopens; });

    SingleInstance second(two, runtime.path());
    EXPECT_EQ(second.claim({"orlicat://summary"}), SingleInstance::Role::secondary);
    ASSERT_TRUE(spinUntil([&] { return received.count() == 1; }, 5000));
    EXPECT_EQ(received.first(), QStringList({"orlicat://summary"}));
    SingleInstance third(two, runtime.path());
    EXPECT_EQ(third.claim({}), SingleInstance::Role::secondary);
    ASSERT_TRUE(spinUntil([&] { return reopens == 1; }, 5000));
    EXPECT_EQ(received.count(), 1);
    EXPECT_FALSE(QFile::exists(runtime.filePath("orlicat/instance")));
}

// A launch from a Wayland launcher carries the token that lets the running
// instance raise its window; it arrives before the links.
TEST(SingleInstance, SecondLaunchHandsOverItsActivationToken)
{
    EXPECT_TRUE(SingleInstance::isActivationToken(QStringLiteral("kwin-1234_abc.DEF")));
    for (const QString &bad : {QString(), QStringLiteral("two words"), QStringLiteral("tab\there"),
                               QString(300, QLatin1Char('a')), QStringLiteral("caf\u00e9")})
        EXPECT_FALSE(SingleInstance::isActivationToken(bad)) << bad.toStdString();

    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    QDBusConnection one = connectionTo(bus, "token-one");
    QDBusConnection two = connectionTo(bus, "token-two");
    ASSERT_TRUE(one.isConnected() && two.isConnected());
    QTemporaryDir runtime;
    SingleInstance first(one, runtime.path());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    QStringList order;
    QObject::connect(&first, &SingleInstance::activationTokenReceived,
                     [&](const QString &token) { order.append("token:" + token); });
    QObject::connect(&first, &SingleInstance::linksReceived,
                     [&](const QStringList &links) { order.append("links:" + links.join(',')); });

    const QByteArray previous = qgetenv("XDG_ACTIVATION_TOKEN");
    qputenv("XDG_ACTIVATION_TOKEN", "launcher-token-7");
    SingleInstance second(two, runtime.path());
    EXPECT_EQ(second.claim({"orlicat://pillar/cpu"}), SingleInstance::Role::secondary);
    if (previous.isNull())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", previous);
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, QStringList({"token:launcher-token-7", "links:orlicat://pillar/cpu"}));
}

// A relaunch waits for the instance it replaces: while that one still
// listens the new one polls, and it takes the running role once the old one
// has let go; without the wait it would have handed over and exited.
TEST(SingleInstance, RelaunchWaitsForTheReplacedInstanceToLetGo)
{
    QTemporaryDir runtime;
    SingleInstance replacement(std::nullopt, runtime.path());
    ASSERT_TRUE(QDir().mkpath(runtime.filePath("orlicat")));
    // The instance being replaced: a listening socket that closes once the relaunch has reached it.
    const QByteArray path = QFile::encodeName(replacement.socketPath());
    const int old = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(old, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(old, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(old, 4), 0);
    std::thread quitting([old, path] {
        pollfd reached{old, POLLIN, 0};
        if (::poll(&reached, 1, 5000) == 1)
            ::close(::accept4(old, nullptr, nullptr, SOCK_CLOEXEC));
        ::close(old);
        ::unlink(path.constData());
    });
    EXPECT_EQ(replacement.claim({}, std::chrono::milliseconds(5000)), SingleInstance::Role::primary);
    quitting.join();

    // With nobody letting go, the wait ends and the launch hands over as before.
    SingleInstance late(std::nullopt, runtime.path());
    EXPECT_EQ(late.claim({}, std::chrono::milliseconds(300)), SingleInstance::Role::secondary);
}

// The running instance hears later launches of its own user only: another
// user on the same bus cannot hand it links or a token.
TEST(SingleInstance, HearsOnlyItsOwnUser)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(other->reach(bus.address()));
    QDBusConnection one = connectionTo(bus, "shell-mine");
    QTemporaryDir runtime;
    SingleInstance first(one, runtime.path());
    ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
    QList<QStringList> received;
    QObject::connect(&first, &SingleInstance::linksReceived, [&](const QStringList &links) { received.append(links); });
    QStringList tokens;
    QObject::connect(&first, &SingleInstance::activationTokenReceived, [&](const QString &t) { tokens.append(t); });

    const auto send = [&](bool asOther, const QString &member, const QString &argument) {
        const QStringList command{QStringLiteral("dbus-send"), QStringLiteral("--bus=") + bus.address(),
                                  QStringLiteral("--print-reply"), QStringLiteral("--dest=me.orlicat.Orlicat"),
                                  QStringLiteral("/me/orlicat/Orlicat"), QStringLiteral("me.orlicat.Orlicat.Instance.") + member,
                                  argument};
        const QStringList run = asOther ? other->wrap(command) : command;
        QProcess process;
        process.start(run.first(), run.mid(1));
        EXPECT_TRUE(spinUntil([&] { return process.state() == QProcess::NotRunning; }, 15'000));
        return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
    };
    const auto [openCode, openError] = send(true, QStringLiteral("Open"), QStringLiteral("array:string:orlicat://pillar/cpu"));
    EXPECT_NE(openCode, 0);
    EXPECT_TRUE(openError.contains(QLatin1String("AccessDenied"))) << openError.toStdString();
    const auto [tokenCode, tokenError] = send(true, QStringLiteral("Activate"), QStringLiteral("string:token-1"));
    EXPECT_NE(tokenCode, 0);
    EXPECT_TRUE(tokenError.contains(QLatin1String("AccessDenied"))) << tokenError.toStdString();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(tokens.isEmpty());

    // The same calls from this user are heard.
    EXPECT_EQ(send(false, QStringLiteral("Activate"), QStringLiteral("string:token-1")).first, 0);
    EXPECT_EQ(send(false, QStringLiteral("Open"), QStringLiteral("array:string:orlicat://pillar/cpu")).first, 0);
    EXPECT_EQ(received, QList<QStringList>{{QStringLiteral("orlicat://pillar/cpu")}});
    EXPECT_EQ(tokens, QStringList{QStringLiteral("token-1")});
}

// Without a session bus, a socket folder under the temporary folder that
// another user made first, or may change, is not used: no socket is offered
// there, and the folder is left as it was.
TEST(SingleInstance, RefusesASocketFolderSomeoneElseMade)
{
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    QTemporaryDir temp;
    const QString runtime = temp.filePath("orlicat-runtime-1000");
    struct Case
    {
        const char *what;
        std::function<bool()> make;
    };
    const QList<Case> cases = {
        {"another user's folder", [&] { return other && QDir().mkpath(runtime) && other->give(runtime); }},
        {"another user's socket folder in ours",
         [&] {
             return other && QDir().mkpath(runtime + "/orlicat") && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0
                 && other->give(runtime + "/orlicat");
         }},
        {"a link to a folder elsewhere",
         [&] { return QDir().mkpath(temp.filePath("elsewhere")) && QFile::link(temp.filePath("elsewhere"), runtime); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(runtime);
        QDir(runtime).removeRecursively();
        if (!c.make()) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.what, qPrintable(why));
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(runtime).constData(), &before), 0);
        SingleInstance first(std::nullopt, runtime);
        EXPECT_EQ(first.claim({}), SingleInstance::Role::primary);
        EXPECT_FALSE(QFileInfo::exists(runtime + "/orlicat/instance"));
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(runtime).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
    // A folder of the user's own that others could write is refused as it is,
    // like the data and settings folders: closing it would not undo what others
    // put there. One others can only enter is made private and used.
    QFile::remove(runtime);
    QDir(runtime).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0777);
    {
        SingleInstance open(std::nullopt, runtime);
        EXPECT_EQ(open.claim({}), SingleInstance::Role::primary);
        EXPECT_FALSE(QFileInfo::exists(runtime + "/orlicat/instance"));
        EXPECT_EQ(QFileInfo(runtime).permissions() & 0x0777, QFileDevice::Permissions(0x0777));
    }
    QDir(runtime).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0711);
    SingleInstance mine(std::nullopt, runtime);
    EXPECT_EQ(mine.claim({}), SingleInstance::Role::primary);
    EXPECT_TRUE(QFileInfo::exists(runtime + "/orlicat/instance"));
    EXPECT_EQ(QFileInfo(runtime).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
}

// Another user holding Orlicat's name on a shared bus must not keep it from
// running, nor be handed anything as if it were Orlicat: this user's launch
// runs without the name, and a later launch of this user, which reaches
// neither, is refused with the reason instead of reporting a hand-over.
TEST(SingleInstance, RunsWithoutTheNameAnotherUserHolds)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(other->reach(bus.address()));
    TestSupport::BusImpostor impostor;
    ASSERT_TRUE(impostor.start(*other, bus.address()));

    QDBusConnection one = connectionTo(bus, "held-one");
    QDBusConnection two = connectionTo(bus, "held-two");
    QTemporaryDir runtime;
    QTemporaryDir data;
    SingleInstance first(one, runtime.path(), data.path());
    EXPECT_EQ(first.claim({}), SingleInstance::Role::primary);
    SingleInstance second(two, runtime.path(), data.path());
    EXPECT_EQ(second.claim({"orlicat://summary"}), SingleInstance::Role::refused);
    EXPECT_TRUE(second.refusal().contains(QLatin1String("another user"))) << second.refusal().toStdString();
    EXPECT_EQ(impostor.calls(), QStringList()) << "something was handed to the impostor";
}

// The lock: one holder per data folder, kept while the instance lives, in a
// file only the user can read; whatever the bus does, a second launch that
// cannot reach the first is refused rather than run beside it.
TEST(SingleInstance, TheLockKeepsASecondInstanceFromRunning)
{
    QTemporaryDir runtime;
    QTemporaryDir data;
    const QString elsewhere = runtime.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // A runtime folder that is not private: no socket is offered, none is trusted.
    ASSERT_TRUE(QFile::link(elsewhere, runtime.filePath("linked")));
    const QString folder = data.filePath("orlicat");
    {
        SingleInstance first(std::nullopt, runtime.filePath("linked"), folder);
        ASSERT_EQ(first.claim({}), SingleInstance::Role::primary);
        struct stat lock = {};
        ASSERT_EQ(::stat(QFile::encodeName(first.lockPath()).constData(), &lock), 0);
        EXPECT_EQ(lock.st_mode & 0777, 0600u);
        SingleInstance second(std::nullopt, runtime.filePath("linked"), folder);
        EXPECT_EQ(second.claim({}), SingleInstance::Role::refused);
        EXPECT_FALSE(second.refusal().isEmpty());
    }
    // Once the holder has gone, the next launch runs.
    SingleInstance next(std::nullopt, runtime.filePath("linked"), folder);
    EXPECT_EQ(next.claim({}), SingleInstance::Role::primary);
}

// Two real launches with neither a session bus nor XDG_RUNTIME_DIR, their
// runtime folder not private: the second is refused and says why, rather
// than running on the same databases.
TEST(SingleInstance, TwoLaunchesWithoutABusDoNotBothRun)
{
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir home;
    QTemporaryDir temp;
    ASSERT_TRUE(QDir().mkpath(temp.filePath("elsewhere")));
    ASSERT_TRUE(QFile::link(temp.filePath("elsewhere"), temp.filePath(QStringLiteral("orlicat-runtime-%1").arg(::getuid()))));
    QProcessEnvironment env = TestSupport::environmentOn(QString());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("no-bus"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(".config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(".local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(".cache"));
    const auto launch = [&](QProcess &process) {
        process.setProcessEnvironment(env);
        TestSupport::startsInOwnNetwork(process);
        process.start(QStringLiteral(ORLICAT_PROGRAM), {});
    };
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    launch(first);
    QByteArray log;
    ASSERT_TRUE(spinUntil(
        [&] {
            log += first.readAll();
            return log.contains("Orlicat: running, version") || first.state() == QProcess::NotRunning;
        },
        60'000))
        << log.toStdString();
    ASSERT_TRUE(log.contains("Orlicat: running, version")) << log.toStdString();

    QProcess second;
    launch(second);
    const bool ended = spinUntil([&] { return second.state() == QProcess::NotRunning; }, 60'000);
    const QString error = QString::fromLocal8Bit(second.readAllStandardError());
    const QString output = QString::fromLocal8Bit(second.readAllStandardOutput());
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_TRUE(ended) << "the second launch runs beside the first: " << (output + error).toStdString();
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(error.contains(QLatin1String("already running"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("already running; handed over"))) << error.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    if (!first.waitForFinished(10'000))
        first.kill();
    first.waitForFinished(5000);
}

// No session bus, a lock folder that cannot be made and a runtime folder
// another user made: nothing would keep a second instance out, so no launch
// runs, and each says why.
TEST(SingleInstance, WithNeitherLockNorBusNorPrivateFolderNoLaunchRuns)
{
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir temp;
    const QString runtime = temp.filePath("orlicat-runtime-1000");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(other->give(runtime));
    // A file where the lock's folder would go: no folder can be made there, not even by root.
    QFile blocker(temp.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString lockFolder = temp.filePath("data/orlicat");
    SingleInstance first(std::nullopt, runtime, lockFolder);
    EXPECT_EQ(first.claim({}), SingleInstance::Role::refused);
    SingleInstance second(std::nullopt, runtime, lockFolder);
    EXPECT_EQ(second.claim({}), SingleInstance::Role::refused);
    EXPECT_TRUE(second.refusal().contains(QLatin1String("runs only once"))) << second.refusal().toStdString();
    EXPECT_FALSE(QFileInfo::exists(runtime + "/orlicat/instance"));
}
