#include "App/WakeHandler.h"

#include "Monitors/System/ThermalMonitor.h"
#include "Platform/Power/SleepWatcher.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/Power/PrivateBus.h"
#include "fakes/Thermal/FakeThermalSources.h"
#include "support/Borrowed.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Wakes when a test says so.
class FakeSleepWatcher final : public SleepWatcher
{
public:
    bool isWatching() const override { return true; }
    void wake() { Q_EMIT didWake(); }
};

PillarStatus networkWarning()
{
    PillarStatus status;
    status.pillar = Pillar::network;
    status.level = AlertLevel::warning;
    status.summary = QStringLiteral("Slow");
    return status;
}

} // namespace

TEST(WakeHandler, RestartsHoldsRemountsAndReadsTheThermalStateInOrder)
{
    EngineFixture f;
    FakeThermalSensorSource sensors;
    FakeThermalStateSource state;
    auto thermal = std::make_unique<ThermalMonitor>(TestSupport::borrowed(sensors), TestSupport::borrowed(state), f.clock);
    FakeSleepWatcher watcher;
    QStringList steps;
    int readsBefore = 0;
    WakeHandler handler(watcher, f.clock, f.engine.get(),
                        [&] {
                            steps.append(QStringLiteral("remount"));
                            readsBefore = state.reads;
                        },
                        thermal.get());

    // A network warning held since before sleep.
    f.tick({{Pillar::network, networkWarning()}});
    f.clock.advance(50);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return state.reads == 1; })); // the monitor's first look
    watcher.wake();
    EXPECT_EQ(steps, QStringList{"remount"});
    // The state is read again after the drives' remount, off the main thread.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return state.reads == readsBefore + 1; }));

    // After the wake the network stays quiet: a warning that has now lasted
    // past any hold is not reported within the quiet period.
    f.calls.clear();
    for (int i = 0; i < 25; ++i) {
        f.clock.advance(1);
        f.tick({{Pillar::network, networkWarning()}});
    }
    EXPECT_TRUE(f.callsOf(Pillar::network).isEmpty());

    // Drives come back even when the engine and the monitor are gone.
    f.engine.reset();
    thermal.reset();
    watcher.wake();
    EXPECT_EQ(steps, (QStringList{"remount", "remount"}));
}

namespace {

// What a watcher reported, in order.
struct Reports
{
    explicit Reports(SleepWatcher &watcher)
    {
        QObject::connect(&watcher, &SleepWatcher::didWake, [this] { seen.append(QStringLiteral("wake")); });
    }

    // Runs the event loop until `count` reports came, then a little longer for any stragglers.
    void waitFor(qsizetype count)
    {
        QDeadlineTimer deadline(5000);
        while (seen.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }

    QStringList seen;
};

const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginManager = QStringLiteral("org.freedesktop.login1.Manager");

// Has the logind mock send PrepareForSleep.
void emitFromLogind(PrivateBus &bus, bool sleeping)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), loginPath,
                                                       QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("EmitSignal"));
    call << loginManager << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariantList{QVariant(sleeping)};
    const QDBusMessage reply = bus.connection().call(call);
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
}

} // namespace

TEST(LogindSleepWatcher, ReportsLogindsWakeAndNotItsSleep)
{
    PrivateBus bus;
    if (!bus.isRunning() || !bus.startTemplate(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1")))
        GTEST_SKIP() << "no private bus with a logind mock: " << bus.error().toStdString();

    LogindSleepWatcher watcher(bus.connection());
    ASSERT_TRUE(watcher.isWatching());
    Reports reports(watcher);
    // Going to sleep is no wake; coming back is.
    emitFromLogind(bus, true);
    emitFromLogind(bus, false);
    reports.waitFor(1);
    EXPECT_EQ(reports.seen, QStringList{"wake"});
}

TEST(LogindSleepWatcher, IgnoresPrepareForSleepFromAnyoneButLogind)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();

    // Watching starts before logind is on the bus, as at an early login.
    LogindSleepWatcher watcher(bus.connection());
    ASSERT_TRUE(watcher.isWatching());
    Reports reports(watcher);
    if (!bus.startTemplate(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1")))
        GTEST_SKIP() << "no logind mock: " << bus.error().toStdString();

    // Any other client of the bus may send the same signal, broadcast or aimed at us.
    const QString spooferName = QStringLiteral("orlicat-spoofer");
    QDBusConnection spoofer = QDBusConnection::connectToBus(bus.address(), spooferName);
    ASSERT_TRUE(spoofer.isConnected());
    for (const bool sleeping : {true, false}) {
        QDBusMessage broadcast = QDBusMessage::createSignal(loginPath, loginManager, QStringLiteral("PrepareForSleep"));
        broadcast << sleeping;
        EXPECT_TRUE(spoofer.send(broadcast));
        QDBusMessage aimed = QDBusMessage::createTargetedSignal(bus.connection().baseService(), loginPath,
                                                                loginManager, QStringLiteral("PrepareForSleep"));
        aimed << sleeping;
        EXPECT_TRUE(spoofer.send(aimed));
    }
    // A round trip: the bus has taken them before logind speaks.
    spoofer.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));

    // logind's own wake comes after them and is the only one seen.
    emitFromLogind(bus, false);
    reports.waitFor(1);
    EXPECT_EQ(reports.seen, QStringList{"wake"});
    QDBusConnection::disconnectFromBus(spooferName);
}

TEST(LogindSleepWatcher, WithoutABusWatchesNothing)
{
    LogindSleepWatcher watcher(QDBusConnection(QStringLiteral("no such bus")));
    EXPECT_FALSE(watcher.isWatching());
}
