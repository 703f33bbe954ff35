/*
 * Checks that AppLaunchWatcher turns systemd unit signals on D-Bus into change notices for
 * application units alone. The first test starts its own bus daemon and opens two connections to
 * it, one posing as the systemd manager and one for the watcher. It waits for the subscription
 * before announcing units, because a signal sent earlier would not be kept for a late listener.
 * The second test gives the watcher a connection that cannot be opened.
 */
#include "Platform/Proc/AppLaunchWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using TestSupport::spinUntil;

// Answers the manager's Subscribe call on the private bus.
class FakeManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    int subscribed = 0;
public Q_SLOTS:
    // Reached over the bus because the object is registered with its slots exported, under the
    // interface name given in the class info.
    void Subscribe() { ++subscribed; }
};

} // namespace

// A private bus with a stand-in systemd user manager that announces units.
TEST(AppLaunchWatcher, ReportsApplicationUnitsOnly)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    // Without forking, the daemon stays the direct child that is terminated at the end. It prints
    // its address on standard output, where the test reads it.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    {
        // The inner block destroys the watcher and the connection handles before the named
        // connections are closed below.
        QDBusConnection systemd = QDBusConnection::connectToBus(address, QStringLiteral("fake-systemd"));
        ASSERT_TRUE(systemd.isConnected());
        FakeManager manager;
        // The object is registered before the service name, so whoever sees the name appear can
        // already call it.
        ASSERT_TRUE(systemd.registerObject(QStringLiteral("/org/freedesktop/systemd1"), &manager,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(systemd.registerService(QStringLiteral("org.freedesktop.systemd1")));

        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("watcher"));
        AppLaunchWatcher watcher(client);
        ASSERT_TRUE(spinUntil([&] { return watcher.isWatching(); }));
        int changes = 0;
        QObject::connect(&watcher, &AppLaunchWatcher::applicationsChanged, [&] { ++changes; });
        ASSERT_TRUE(spinUntil([&] { return manager.subscribed == 1; }));

        auto announce = [&](const char *signal, const char *unit) {
            QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/systemd1"),
                                                              QStringLiteral("org.freedesktop.systemd1.Manager"),
                                                              QLatin1String(signal));
            // Carries the unit name and its object path, the two arguments of systemd's unit
            // signals.
            message << QString::fromLatin1(unit) << QVariant::fromValue(QDBusObjectPath("/org/freedesktop/systemd1/unit/x"));
            systemd.send(message);
        };
        // Signals from one connection arrive in order, so this one has been handled by the time
        // the application unit is counted.
        announce("UnitNew", "session-2.scope");
        announce("UnitNew", "app-gnome-firefox\\x2desr-2000.scope");
        ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
        announce("UnitRemoved", "dbus.service");
        announce("UnitRemoved", "app-gnome-firefox\\x2desr-2000.scope");
        ASSERT_TRUE(spinUntil([&] { return changes == 2; }));
        // Lets any surplus notice arrive before the final count: four signals, two of them for an
        // application unit, give 2.
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 2);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-systemd"));
    bus.terminate();
    bus.waitForFinished(5000);
}

TEST(AppLaunchWatcher, StaysSilentWithoutABus)
{
    AppLaunchWatcher watcher(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                           QStringLiteral("nowhere")));
    // A failed connection leaves the watcher idle, and constructing it must still work.
    EXPECT_FALSE(watcher.isWatching());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

#include "AppLaunchWatcherTest.moc"
