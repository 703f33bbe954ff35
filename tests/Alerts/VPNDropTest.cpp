/*
 * Checks the warning for a VPN that disappears while the computer stays online, by giving the
 * network evaluator made-up readings at controlled times. Each call of `at` moves the clock on,
 * evaluates the reading and ticks the engine with the result, so a test can look at both the
 * returned status and the calls the engine recorded. A reading with a VPN has to come first,
 * because a missing VPN counts as a drop only after one was seen online.
 */
#include "Alerts/AlertEngine.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;

// A connection answering in `latency` ms, with or without a VPN.
NetworkReading online(const Clock &clock, bool vpn, double latency = 30)
{
    NetworkReading reading;
    reading.isConnected = true;
    reading.hasVPN = vpn;
    PingTarget target(QStringLiteral("1.1.1.1"));
    target.latencyMs = latency;
    target.lossPercent = 0;
    // Full lists of successes and equal latencies make the connection look steady, so that
    // `latency` alone decides whether it is slow.
    target.recentResults = QList<bool>(10, true);
    target.recentLatencies = QList<double>(PingTarget::latencyRounds, latency);
    target.history.append(latency, clock.now());
    reading.targets = {target};
    return reading;
}

struct VPNFixture : EngineFixture
{
    // The tests rely on the setting being on from the start; one of them turns it off midway.
    VPNFixture() { defaults->setValue(SettingsKey::warnOnVPNDrop, true); }

    // Evaluates at the clock's time after `seconds`, publishes and detects transitions.
    PillarStatus at(double seconds, const NetworkReading &reading)
    {
        // The seconds are added to the current time, so successive calls accumulate. The reading
        // is an argument and was built before this, so its history entry carries the time before
        // the step.
        clock.advance(seconds);
        const PillarStatus status =
            engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
        tick({{Pillar::network, status}});
        return status;
    }

    bool isVPNWarning(const PillarStatus &status) const
    {
        // The level alone would not do, since other network trouble can be a warning too.
        return status.level == L::warning && status.summary == QStringLiteral("VPN disconnected");
    }
};

} // namespace

TEST(VPNDrop, WarnsAfterFiveSecondsAndLapsesAfterFifteenMinutes)
{
    VPNFixture f;
    EXPECT_EQ(f.at(0, online(f.clock, true)).level, L::normal);
    const NetworkReading dropped = online(f.clock, false);

    // The five seconds count from the first reading without the VPN, not from the last one with
    // it: that is 1 s on the clock, so the warning is due at 6 s.
    EXPECT_EQ(f.at(1, dropped).level, L::normal); // first seen
    EXPECT_EQ(f.at(4, dropped).level, L::normal); // 4 s
    PillarStatus status = f.at(1, dropped);       // 5 s
    ASSERT_TRUE(f.isVPNWarning(status));
    EXPECT_EQ(status.title, QStringLiteral("VPN disconnected"));
    EXPECT_EQ(status.message, QStringLiteral("Your VPN disconnected while the computer stayed online."));
    EXPECT_EQ(status.advice, QStringLiteral("Connect the VPN in Settings → Network, or in the VPN's own app."));
    EXPECT_EQ(status.fault, std::nullopt);
    EXPECT_TRUE(f.engine->network().vpnWarningShown());

    // Carries the drop from 5 s to 895 s, so the next two steps land on 899 s and 900 s. Steps of
    // 10 s also let the network's 15 s hold run without a restart.
    for (int elapsed = 15; elapsed <= 895; elapsed += 10)
        f.at(10, dropped);
    EXPECT_TRUE(f.isVPNWarning(f.at(4, dropped))); // 899 s
    status = f.at(1, dropped);                       // 900 s
    EXPECT_EQ(status.level, L::normal);
    EXPECT_FALSE(f.engine->network().vpnWarningShown());
    // True just for the evaluation in which the warning expires; the next one clears it.
    EXPECT_TRUE(f.engine->network().vpnWarningLapsed());
    EXPECT_EQ(f.at(1, dropped).level, L::normal); // nothing more until a VPN is seen again
    EXPECT_FALSE(f.engine->network().vpnWarningLapsed());
    EXPECT_EQ(f.at(1000, dropped).level, L::normal);

    // The warning was announced after the network hold; its lapse ended the
    // problem without a recovery notification.
    QList<EngineCall> transitions;
    for (const EngineCall &call : f.callsOf(Pillar::network)) {
        if (call.kind == EngineCall::Kind::transition)
            transitions.append(call);
    }
    // A single transition, the alert, shows that the lapse posted no recovery.
    ASSERT_EQ(transitions.size(), 1);
    EXPECT_EQ(transitions.first().notification, NotificationKind::alert);
    EXPECT_EQ(f.callsOf(Pillar::network).last().phase, ProblemPhase::ended());
}

TEST(VPNDrop, AReturningVPNIsARecovery)
{
    VPNFixture f;
    f.at(0, online(f.clock, true));
    EXPECT_EQ(f.at(3, online(f.clock, false)).level, L::normal);
    EXPECT_EQ(f.at(1, online(f.clock, true)).level, L::normal); // back after 4 s: forgotten
    EXPECT_EQ(f.at(1, online(f.clock, false)).level, L::normal); // a new drop starts from here
    EXPECT_EQ(f.at(4, online(f.clock, false)).level, L::normal);
    EXPECT_TRUE(f.isVPNWarning(f.at(1, online(f.clock, false))));
    // Long enough for the network hold to pass and the alert to go out, so that the return has
    // something to recover from.
    f.at(20, online(f.clock, false));
    EXPECT_EQ(f.at(1, online(f.clock, true)).level, L::normal);
    // The problem's end is reported before its notification, so the recovery is the last call.
    EXPECT_EQ(f.calls.last().notification, NotificationKind::recovery);
}

TEST(VPNDrop, ASlowConnectionComesFirst)
{
    VPNFixture f;
    f.at(0, online(f.clock, true));
    f.at(1, online(f.clock, false));
    // The drop is 10 s old and due, but the slow connection takes the status. The wait goes on
    // underneath, so the VPN warning appears at the first fast reading, one second later.
    PillarStatus status = f.at(10, online(f.clock, false, 200));
    EXPECT_EQ(status.summary, QStringLiteral("Slow · 200 ms"));
    EXPECT_FALSE(f.engine->network().vpnWarningShown());
    EXPECT_TRUE(f.isVPNWarning(f.at(1, online(f.clock, false))));
}

TEST(VPNDrop, NothingIsReportedWithoutAVPNSeenOnline)
{
    VPNFixture f;
    // Online without ever a VPN.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.at(10, online(f.clock, false)).level, L::normal);

    // Going offline forgets the VPN; coming back without it reports nothing.
    f.at(1, online(f.clock, true));
    f.at(1, online(f.clock, false));
    NetworkReading offline;
    f.at(1, offline);
    // Had the drop survived the offline reading, it would be 11 s old here and would warn.
    EXPECT_EQ(f.at(10, online(f.clock, false)).level, L::normal);

    // With the setting off, nothing.
    f.defaults->setValue(SettingsKey::warnOnVPNDrop, false);
    // A VPN is seen again first, so the setting is what keeps the following 30 s quiet.
    f.at(1, online(f.clock, true));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.at(10, online(f.clock, false)).level, L::normal);
}

TEST(VPNDrop, AMissingVPNAfterAWakeLapsesAtOnce)
{
    VPNFixture f;
    f.at(0, online(f.clock, true));
    f.engine->transitions().systemDidWake(f.clock.now());
    f.at(1, online(f.clock, false));
    EXPECT_EQ(f.at(10, online(f.clock, false)).level, L::normal);
    // By now 41 s have passed since the wake, beyond the network's 30 s of quiet. The drop was
    // discarded, not postponed.
    EXPECT_EQ(f.at(30, online(f.clock, false)).level, L::normal);
    EXPECT_FALSE(f.engine->network().vpnWarningShown());
}
