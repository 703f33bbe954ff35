#include "App/SingleInstance.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace Orlicat;
using TestSupport::spinUntil;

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
    QDBusConnection one = QDBusConnection::connectToBus(bus.address(), "shell-one");
    QDBusConnection two = QDBusConnection::connectToBus(bus.address(), "shell-two");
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
    QDBusConnection one = QDBusConnection::connectToBus(bus.address(), "token-one");
    QDBusConnection two = QDBusConnection::connectToBus(bus.address(), "token-two");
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
    // The instance being replaced: a listening socket that closes a little later.
    const QByteArray path = QFile::encodeName(replacement.socketPath());
    const int old = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(old, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(old, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(old, 4), 0);
    std::thread quitting([old, path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ::close(old);
        ::unlink(path.constData());
    });
    EXPECT_EQ(replacement.claim({}, std::chrono::milliseconds(5000)), SingleInstance::Role::primary);
    quitting.join();

    // With nobody letting go, the wait ends and the launch hands over as before.
    SingleInstance late(std::nullopt, runtime.path());
    EXPECT_EQ(late.claim({}, std::chrono::milliseconds(300)), SingleInstance::Role::secondary);
}
