#include "App/FocusFilter.h"
#include "App/WakeHandler.h"

#include "Monitors/System/ThermalMonitor.h"
#include "Platform/Power/SleepWatcher.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/Power/PrivateBus.h"
#include "fakes/Thermal/FakeThermalSources.h"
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
    auto thermal = std::make_unique<ThermalMonitor>(sensors, state, f.clock);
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

TEST(LogindSleepWatcher, ReportsPrepareForSleepFromLogind)
{
    PrivateBus bus;
    if (!bus.isRunning() || !bus.startTemplate(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1")))
        GTEST_SKIP() << "no private bus with a logind mock: " << bus.error().toStdString();

    LogindSleepWatcher watcher(bus.connection());
    ASSERT_TRUE(watcher.isWatching());
    QStringList seen;
    QObject::connect(&watcher, &SleepWatcher::willSleep, [&] { seen.append(QStringLiteral("sleep")); });
    QObject::connect(&watcher, &SleepWatcher::didWake, [&] { seen.append(QStringLiteral("wake")); });

    const auto emitPrepare = [&](bool sleeping) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
             << QStringLiteral("b") << QVariantList{QVariant(sleeping)};
        const QDBusMessage reply = bus.connection().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    };
    emitPrepare(true);
    emitPrepare(false);
    QDeadlineTimer deadline(5000);
    while (seen.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(seen, (QStringList{"sleep", "wake"}));
}

TEST(LogindSleepWatcher, WithoutABusWatchesNothing)
{
    LogindSleepWatcher watcher(QDBusConnection(QStringLiteral("no such bus")));
    EXPECT_FALSE(watcher.isWatching());
}

TEST(FocusFilter, NoneOnThisDesktop)
{
    EXPECT_EQ(currentFocusFilter(), std::nullopt);
}
