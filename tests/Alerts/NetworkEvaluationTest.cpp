#include "Alerts/AlertEngine.h"
#include "Alerts/GPUEvaluator.h"
#include "Alerts/NetworkEvaluator.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;
using F = NetworkFault;

const QString weakCause =
    QStringLiteral("The Wi-Fi signal is weak, which is the likely cause. Move closer to the router, or use a cable.");
const QString routerGone = QStringLiteral(
    "Your router stopped answering. Check the Wi-Fi or the cable, and restart the router if it continues.");

// A target answering in `latency` ms, with a steady history at that latency and
// `lost` losses early in its window of twenty results (three at the end would be
// an outage).
PingTarget target(const Clock &clock, std::optional<double> latency, double loss = 0, int lost = 0,
                  const QString &host = QStringLiteral("1.1.1.1"))
{
    PingTarget t(host);
    t.latencyMs = latency;
    t.lossPercent = loss;
    for (int i = 0; i < 20; ++i)
        t.recentResults.append(i >= lost);
    if (latency) {
        for (int ago = 40; ago >= 0; ago -= 10)
            t.history.append(*latency, clock.now().addSecs(-ago));
    }
    return t;
}

// A target with `lost` results, every one lost with nothing heard.
PingTarget silent(int lost, const QString &host)
{
    PingTarget t(host);
    t.lossPercent = 100;
    for (int i = 0; i < lost; ++i)
        t.recentResults.append(false);
    t.silentRounds = lost;
    return t;
}

RouterProbe router(const Clock &clock, double latency, QList<bool> results = QList<bool>(20, true))
{
    RouterProbe r;
    r.latencyMs = latency;
    r.hasAnswered = true;
    r.recentResults = std::move(results);
    for (int ago = 40; ago >= 0; ago -= 10)
        r.history.append(latency, clock.now().addSecs(-ago));
    return r;
}

NetworkReading connected(QList<PingTarget> targets = {})
{
    NetworkReading reading;
    reading.isConnected = true;
    reading.targets = std::move(targets);
    return reading;
}

// Two fresh signal samples at `dbm`.
QList<Sample> signalAt(const Clock &clock, double dbm)
{
    return {{0, clock.now().addSecs(-20), dbm}, {1, clock.now(), dbm}};
}

DNSCheck dnsAnswer(double ms)
{
    return {DNSProbe::Outcome::answered(ms), {}};
}

DNSCheck dnsSilent()
{
    return {DNSProbe::Outcome::noAnswer(), {}};
}

struct NetworkFixture : EngineFixture
{
    PillarStatus evaluate(const NetworkReading &reading, std::optional<double> dataToday = std::nullopt,
                          const std::optional<ProcessUsage> &heaviest = std::nullopt,
                          const std::optional<AppNetworkTotals::Usage> &today = std::nullopt,
                          const std::optional<AppNetworkTotals::Usage> &session = std::nullopt,
                          const QList<ProcessUsage> &running = {})
    {
        return engine->network().networkStatus(reading, dataToday, heaviest, today, session, running);
    }
};

} // namespace

TEST(NetworkStatus, WalksThroughTheLatencyLevelsWithTheirTexts)
{
    NetworkFixture f;
    struct Step
    {
        double latency;
        L level;
        const char *summary;
    };
    const Step steps[] = {{40, L::normal, "Stable · 40 ms"},   {149, L::normal, "Stable · 149 ms"},
                          {150, L::warning, "Slow · 150 ms"},  {224, L::warning, "Slow · 224 ms"},
                          {225, L::critical, "Very slow · 225 ms"}, {60, L::normal, "Stable · 60 ms"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.latency);
        const PillarStatus status = f.evaluate(connected({target(f.clock, step.latency)}));
        EXPECT_EQ(status.pillar, Pillar::network);
        EXPECT_EQ(status.level, step.level);
        EXPECT_EQ(status.summary, QString::fromUtf8(step.summary));
        EXPECT_EQ(status.title, QStringLiteral("Internet is slow"));
        EXPECT_EQ(status.message, QStringLiteral("Response time is %1 ms (limit 150 ms).")
                                      .arg(Format::number(step.latency, 0)));
        EXPECT_EQ(status.fault, std::nullopt);
        EXPECT_EQ(status.advice, std::nullopt);
        EXPECT_EQ(f.engine->network().level(connected({target(f.clock, step.latency)}).targets.first()), step.level);
    }
}

TEST(NetworkStatus, PacketLossLevelsAndMessages)
{
    NetworkFixture f;
    struct Case
    {
        double latency;
        double loss;
        int lost;
        L level;
        const char *message;
    };
    const Case cases[] = {
        {40, 20, 2, L::warning, "The connection is losing packets (20.0%)."},
        {40, 25, 3, L::critical, "The connection is losing packets (25.0%)."},
        {40, 50, 1, L::normal, "Response time is 40 ms (limit 150 ms)."}, // one lost probe never counts
        {160, 20, 2, L::warning, "The connection is losing packets (20.0%)."},
        {230, 20, 2, L::critical, "Response time is 230 ms (limit 150 ms)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const PillarStatus status = f.evaluate(connected({target(f.clock, c.latency, c.loss, c.lost)}));
        EXPECT_EQ(status.level, c.level);
        EXPECT_EQ(status.message, QString::fromUtf8(c.message));
    }
}

// Loss puts the trouble beyond the router only when both sides have evidence:
// the target lost at least three rounds and the router answered every probe
// since the target's first loss, over a whole window of twenty rounds;
// otherwise the place stays open.
TEST(NetworkStatus, LossIsPlacedOnlyWithEvidenceOnBothSides)
{
    const QList<bool> lossy = {true, true, true, false, true, true, false, true, false, true};
    // Ten answers, then a third lost: loss that began ten rounds ago.
    const QList<bool> lateLosses = QList<bool>(10, true)
        << false << true << true << false << true << true << false << true << true << true;
    struct Case
    {
        const char *name;
        std::optional<QList<bool>> targetResults; // else three lost early in the window
        int targetLost;
        QList<bool> router;
        std::optional<F> fault;
    };
    const Case cases[] = {
        {"router answered twenty probes through three losses", {}, 3, QList<bool>(20, true), F::provider},
        {"router answered through the losses but only four probes", {}, 3, QList<bool>(4, true), std::nullopt},
        {"target lost only two", {}, 2, QList<bool>(20, true), std::nullopt},
        {"router lost one probe meanwhile", {}, 3, QList<bool>(18, true) << false << true, std::nullopt},
        {"router lossy itself", {}, 3, lossy, F::local},
        // The router's answers from before the target's first loss say nothing
        // of the ten rounds since: a third lost before the router passes ten.
        {"the target's losses began only ten rounds ago", lateLosses, 3, QList<bool>(20, true), std::nullopt},
    };
    for (const Case &c : cases) {
        NetworkFixture fresh; // no place named before
        PingTarget lossyTarget = target(fresh.clock, 40, double(c.targetLost) * 5, c.targetLost);
        if (c.targetResults)
            lossyTarget.recentResults = *c.targetResults;
        NetworkReading reading = connected({lossyTarget});
        reading.router = router(fresh.clock, 4, c.router);
        EXPECT_EQ(fresh.evaluate(reading).fault, c.fault) << c.name;
    }
}

// Once named, the place holds while the router only just lost a probe or two,
// moves when the evidence points elsewhere, holds through a calm spell of a few
// seconds (heavy random loss has them), and is forgotten once calm has lasted.
TEST(NetworkStatus, ThePlaceNamedHoldsUntilEvidencePointsElsewhere)
{
    NetworkFixture f;
    const QList<bool> lossy = {true, true, true, false, true, true, false, true, false, true};
    const QList<bool> answering(20, true);
    struct Step
    {
        const char *name;
        double after; // seconds after the previous step
        bool targetLossy;
        QList<bool> router;
        std::optional<F> fault;
    };
    const Step steps[] = {
        {"the router loses probes itself", 0, true, lossy, F::local},
        {"the router just lost one", 1, true, QList<bool>(answering) << false, F::local},
        {"the router lost two in a row", 1, true, QList<bool>(answering) << false << false, F::local},
        {"the router answered through the losses", 1, true, answering, F::provider},
        {"the router just lost one again", 1, true, QList<bool>(answering) << false, F::provider},
        {"a calm spell", 1, false, answering, std::nullopt},
        {"still calm", 10, false, answering, std::nullopt},
        {"loss again within seconds: the same fault", 5, true, QList<bool>(answering) << false, F::provider},
        {"the fault is over", 1, false, answering, std::nullopt},
        {"calm for half a minute", 30, false, answering, std::nullopt},
        {"a new fault, nothing known yet", 1, true, QList<bool>(answering) << false, std::nullopt},
    };
    for (const Step &step : steps) {
        f.clock.advance(step.after);
        NetworkReading reading = connected({step.targetLossy ? target(f.clock, 40, 30, 3) : target(f.clock, 40)});
        reading.router = router(f.clock, 4, step.router);
        EXPECT_EQ(f.evaluate(reading).fault, step.fault) << step.name;
    }
}

// Calm is what the rounds say: while only the name server fails, the place of
// the last slow spell is forgotten as on any calm line.
TEST(NetworkStatus, ThePlaceIsForgottenAfterCalmRoundsWhileTheNameServerFails)
{
    NetworkFixture f;
    const QList<bool> answering(20, true);
    NetworkReading slow = connected({target(f.clock, 40, 30, 3)});
    slow.router = router(f.clock, 4, answering);
    ASSERT_EQ(f.evaluate(slow).fault, F::provider);
    for (int i = 0; i < 40; i += 10) {
        f.clock.advance(10);
        NetworkReading calm = connected({target(f.clock, 40)});
        calm.router = router(f.clock, 4, answering);
        calm.dns = dnsSilent();
        ASSERT_EQ(f.evaluate(calm).summary, QStringLiteral("Connected, but websites may not open"));
    }
    f.clock.advance(1);
    NetworkReading again = connected({target(f.clock, 40, 30, 3)});
    again.router = router(f.clock, 4, QList<bool>(answering) << false);
    EXPECT_EQ(f.evaluate(again).fault, std::nullopt);
}

TEST(NetworkStatus, WhereASlowConnectionHasItsTrouble)
{
    NetworkFixture f;
    const QString provider = QStringLiteral("Your router answers normally, so the problem is beyond it, with your "
                                            "internet provider. Restarting the modem may help; if it continues, "
                                            "contact the provider.");
    const QString local = QStringLiteral("The trouble starts between your computer and the router. Move closer to "
                                         "the router or check the cable; restarting the router may help.");
    const QString blocked = QStringLiteral("To find out whether the router is the cause, allow pings: the system "
                                           "setting net.ipv4.ping_group_range must include your group, as it does on "
                                           "most desktop systems.");
    const QList<bool> lossy = {false, false, true, true, true, true, true, true, true, true};
    const QList<bool> lastTwoLost = {true, true, true, true, true, true, true, true, false, false};
    const QList<bool> lastThreeLost = {true, true, true, true, true, true, true, false, false, false};

    struct Case
    {
        const char *name;
        std::optional<RouterProbe> router;
        double dbm;
        std::optional<F> fault;
        bool suspectsSignal;
        QString summary;
        std::optional<QString> advice;
    };
    RouterProbe blockedRouter = router(f.clock, 5);
    blockedRouter.isBlocked = true;
    RouterProbe silentRouter = router(f.clock, 5);
    silentRouter.hasAnswered = false;
    const Case cases[] = {
        {"router fast against the target", router(f.clock, 40), -50, F::provider, false,
         QStringLiteral("Slow beyond your router · 300 ms"), provider},
        {"router half as slow", router(f.clock, 160), -50, F::local, false, QStringLiteral("Slow on your network · 300 ms"),
         local},
        {"router lossy", router(f.clock, 5, lossy), -50, F::local, false, QStringLiteral("Slow on your network · 300 ms"),
         local},
        {"router gone", router(f.clock, 5, lastThreeLost), -50, F::local, false,
         QStringLiteral("Slow on your network · 300 ms"), routerGone},
        {"router missed two", router(f.clock, 5, lastTwoLost), -50, std::nullopt, false, QStringLiteral("Slow · 300 ms"),
         std::nullopt},
        {"router blocked", blockedRouter, -50, std::nullopt, false, QStringLiteral("Slow · 300 ms"), blocked},
        {"router never answered", silentRouter, -50, std::nullopt, false, QStringLiteral("Slow · 300 ms"), std::nullopt},
        {"no router", std::nullopt, -50, std::nullopt, false, QStringLiteral("Slow · 300 ms"), std::nullopt},
        {"router slow, Wi-Fi weak", router(f.clock, 160), -80, F::local, true,
         QStringLiteral("Slow, probably the weak Wi\u2011Fi · 300 ms"), weakCause},
        {"router lossy, Wi-Fi weak", router(f.clock, 5, lossy), -80, F::local, true,
         QStringLiteral("Slow, probably the weak Wi\u2011Fi · 300 ms"), weakCause},
        {"router fine, Wi-Fi weak", router(f.clock, 40), -80, F::provider, false,
         QStringLiteral("Slow beyond your router · 300 ms"), provider},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.rebuild(); // no place named before
        NetworkReading reading = connected({target(f.clock, 200)});
        // The typical latency of the last samples counts, not the latest.
        reading.targets.first().latencyMs = 300;
        reading.targets.first().history = TimeSeries(TimeSeries::monitorCapacity);
        for (int ago = 40; ago >= 0; ago -= 10)
            reading.targets.first().history.append(300, f.clock.now().addSecs(-ago));
        reading.router = c.router;
        reading.signal = signalAt(f.clock, c.dbm);
        const PillarStatus status = f.evaluate(reading);
        EXPECT_EQ(status.level, L::critical);
        EXPECT_EQ(status.fault, c.fault);
        EXPECT_EQ(status.suspectsSignal, c.suspectsSignal);
        EXPECT_EQ(status.summary, c.summary.startsWith(QStringLiteral("Slow"))
                                      ? QStringLiteral("Very s") + c.summary.mid(1)
                                      : c.summary);
        EXPECT_EQ(status.advice, c.advice);
    }

    // With a VPN up, the provider advice names it.
    NetworkReading reading = connected({target(f.clock, 300)});
    reading.router = router(f.clock, 40);
    reading.hasVPN = true;
    EXPECT_EQ(f.evaluate(reading).advice, QStringLiteral("Your router answers normally, so the problem is beyond it: "
                                                         "your provider or the VPN. Turn the VPN off to compare."));
}

TEST(NetworkStatus, AllTargetsDown)
{
    NetworkFixture f;
    const QList<bool> lastThreeLost = {true, true, true, true, true, true, true, false, false, false};
    NetworkReading reading = connected({silent(6, QStringLiteral("a.example")), silent(8, QStringLiteral("b.example"))});

    PillarStatus status = f.evaluate(reading);
    EXPECT_EQ(status.level, L::critical);
    EXPECT_EQ(status.fault, std::nullopt);
    EXPECT_EQ(status.summary, QStringLiteral("Connected, but nothing gets through"));
    EXPECT_EQ(status.title, QStringLiteral("Internet isn't responding"));
    EXPECT_EQ(status.message, QStringLiteral("Connected to the network, but no ping reaches a.example, b.example."));
    EXPECT_EQ(status.advice, std::nullopt);

    reading.signal = signalAt(f.clock, -85);
    status = f.evaluate(reading);
    EXPECT_EQ(status.summary, QStringLiteral("No response, probably the weak Wi\u2011Fi"));
    EXPECT_EQ(status.advice, weakCause);
    EXPECT_TRUE(status.suspectsSignal);

    // The router fine: beyond it, even with a weak signal.
    reading.router = router(f.clock, 4);
    reading.hasVPN = true;
    status = f.evaluate(reading);
    EXPECT_EQ(status.fault, F::provider);
    EXPECT_FALSE(status.suspectsSignal);
    EXPECT_EQ(status.summary, QStringLiteral("Router fine, internet not responding"));
    EXPECT_EQ(status.message, QStringLiteral("Connected to the network, but a.example, b.example isn't answering."));
    EXPECT_TRUE(status.advice->contains(QStringLiteral("Turn the VPN off to compare.")));

    reading.signal.clear();
    reading.router = router(f.clock, 4, lastThreeLost);
    status = f.evaluate(reading);
    EXPECT_EQ(status.fault, F::local);
    EXPECT_EQ(status.summary, QStringLiteral("Your router isn't responding"));
    EXPECT_EQ(status.advice, routerGone);

    // The latest rounds decide: six silent after a window of answers is down.
    PingTarget wentDown = target(f.clock, std::nullopt);
    wentDown.recentResults = QList<bool>(14, true) << false << false << false << false << false << false;
    wentDown.silentRounds = 6;
    wentDown.lossPercent = 30;
    NetworkReading behindLiveRouter = connected({wentDown});
    behindLiveRouter.router = router(f.clock, 4, QList<bool>(20, true));
    EXPECT_EQ(f.evaluate(behindLiveRouter).summary, QStringLiteral("Router fine, internet not responding"));
    behindLiveRouter.router = router(f.clock, 4, QList<bool>(17, true) << false << false << false);
    EXPECT_EQ(f.evaluate(behindLiveRouter).summary, QStringLiteral("Your router isn't responding"));

    // Five lost results are not yet "down", only lossy.
    EXPECT_EQ(f.evaluate(connected({silent(5, QStringLiteral("a.example"))})).message,
              QStringLiteral("The connection is losing packets (100.0%)."));

    // Nothing resolves and DNS is silent: a name-resolution problem.
    reading.targets[0].isUnresolved = true;
    reading.targets[1].isUnresolved = true;
    reading.targets.append(PingTarget(QStringLiteral("never.example"))); // no results: does not count
    reading.dns = dnsSilent();
    status = f.evaluate(reading);
    EXPECT_EQ(status.level, L::critical);
    EXPECT_EQ(status.fault, F::dns);
    EXPECT_EQ(status.summary, QStringLiteral("Connected, but websites may not open"));
    reading.dns = dnsAnswer(20);
    EXPECT_EQ(f.evaluate(reading).fault, F::local);
}

TEST(NetworkStatus, DNSOnAGoodConnection)
{
    NetworkFixture f;
    struct Case
    {
        std::optional<DNSCheck> dns;
        L level;
        QString summary;
    };
    const Case cases[] = {
        {std::nullopt, L::normal, QStringLiteral("Stable · 30 ms")},
        {dnsAnswer(499), L::normal, QStringLiteral("Stable · 30 ms")},
        {dnsAnswer(500), L::warning, QStringLiteral("Slow to find websites · DNS 500 ms")},
        {dnsAnswer(612.4), L::warning, QStringLiteral("Slow to find websites · DNS 612 ms")},
        {dnsSilent(), L::warning, QStringLiteral("Connected, but websites may not open")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        NetworkReading reading = connected({target(f.clock, 30)});
        reading.dns = c.dns;
        const PillarStatus status = f.evaluate(reading);
        EXPECT_EQ(status.level, c.level);
        EXPECT_EQ(status.summary, c.summary);
        EXPECT_EQ(status.fault, c.level == L::normal ? std::nullopt : std::optional(F::dns));
    }
    NetworkReading reading = connected({target(f.clock, 30)});
    reading.dns = dnsAnswer(612.4);
    const PillarStatus status = f.evaluate(reading);
    EXPECT_EQ(status.title, QStringLiteral("Websites are slow to open"));
    EXPECT_EQ(status.message, QStringLiteral("The internet answers, but looking up a website name is taking 612 ms."));

    // Only losses known: no DNS verdict.
    reading = connected({target(f.clock, std::nullopt, 0, 0)});
    reading.dns = dnsSilent();
    EXPECT_EQ(f.evaluate(reading).level, L::normal);
}

TEST(NetworkStatus, SignalQuality)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto at = [&](std::initializer_list<std::pair<int, double>> agesAndValues) {
        QList<Sample> samples;
        for (const auto &[age, value] : agesAndValues)
            samples.append({int(samples.size()), now.addSecs(-age), value});
        return samples;
    };
    using Q = WiFiQuality;
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{10, -80}, {0, -78}}), -75, now), Q::weak);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{0, -90}}), -75, now), Q::good);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{10, -80}, {0, -70}}), -75, now), Q::good);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{10, -60}, {0, -60}}), -75, now), Q::strong);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{10, -61}, {0, -60}}), -75, now), Q::good);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{10, -55}, {0, -55}}), -65, now), Q::strong);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{76, -90}, {0, -90}}), -75, now), Q::good);
    EXPECT_EQ(NetworkEvaluator::signalQuality(at({{76, -90}}), -75, now), std::nullopt);
    EXPECT_EQ(NetworkEvaluator::signalQuality({}, -75, now), std::nullopt);
}

TEST(NetworkStatus, NotMeasuredAndMeteredSummaries)
{
    NetworkFixture f;
    NetworkReading reading = connected();
    PillarStatus status = f.evaluate(reading);
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(status.summary, QStringLiteral("Connected · not measured"));
    EXPECT_EQ(status.title, QStringLiteral("Connection"));
    EXPECT_EQ(status.message, QStringLiteral("Connected. Press \"Test now\" to measure latency."));
    EXPECT_EQ(status.signal, std::nullopt);

    reading.signal = signalAt(f.clock, -55);
    status = f.evaluate(reading);
    EXPECT_EQ(status.summary, QStringLiteral("Connected · not measured · ") + phrase(WiFiQuality::strong));
    EXPECT_EQ(status.signal, WiFiQuality::strong);

    MeteredSession session;
    session.kind = MeteredKind::hotspot;
    session.startedAt = f.clock.now();
    session.downloadBytes = 300 * 1048576ull;
    reading.metered = session;
    reading.probesPaused = true;
    status = f.evaluate(reading);
    EXPECT_EQ(status.summary, session.usageText());
    EXPECT_EQ(status.advice, QStringLiteral("Automatic tests are paused while you're on a hotspot, to save its data. "
                                            "\"Test now\" still works."));

    reading.signal = signalAt(f.clock, -85);
    session.kind = MeteredKind::lowData;
    reading.metered = session;
    status = f.evaluate(reading);
    EXPECT_EQ(status.summary, session.usageText() + QStringLiteral(" · ") + phrase(WiFiQuality::weak));
    EXPECT_EQ(status.advice, QStringLiteral("Automatic tests are paused because Low Data Mode is on for this network. "
                                            "\"Test now\" still works. The Wi-Fi signal is weak here. Moving closer "
                                            "to the router should make the connection faster and steadier."));

    // A primary target the system won't let us reach.
    reading = connected({PingTarget(QStringLiteral("9.9.9.9"))});
    reading.targets.first().isBlocked = true;
    EXPECT_EQ(f.evaluate(reading).advice,
              QStringLiteral("The system isn't letting Orlicat reach 9.9.9.9. Check this computer's firewall rules "
                             "(nftables, ufw or firewalld) for outgoing connections to your local network."));
}

TEST(NetworkStatus, OfflineReasons)
{
    NetworkFixture f;
    const QString blockedAdvice = QStringLiteral(
        "Other apps may still be online. Check whether a firewall rule or a security policy on this computer is "
        "blocking Orlicat.");
    struct Case
    {
        std::optional<OfflineReason> reason;
        L level;
        QString summary;
        QString message;
        std::optional<QString> advice;
    };
    const Case cases[] = {
        {std::nullopt, L::critical, QStringLiteral("No connection"),
         QStringLiteral("Your computer has no network connection."), std::nullopt},
        {OfflineReason::vpnInactive, L::critical, QStringLiteral("No connection · VPN is off"),
         QStringLiteral("This computer only goes online through a VPN, and the VPN is off."),
         QStringLiteral("Connect the VPN in Settings → Network, or in the VPN's own app.")},
        {OfflineReason::localNetworkDenied, L::warning, QStringLiteral("The system is blocking Orlicat"),
         QStringLiteral("The system isn't letting Orlicat use the local network, so it can't tell whether the "
                        "internet is working."),
         QStringLiteral("Check this computer's firewall rules (nftables, ufw or firewalld) for outgoing connections to "
                        "your local network.")},
        {OfflineReason::wifiDenied, L::warning, QStringLiteral("The system is blocking Orlicat"),
         QStringLiteral("The system isn't letting Orlicat use Wi-Fi, so it can't tell whether the internet is "
                        "working."),
         blockedAdvice},
        {OfflineReason::cellularDenied, L::warning, QStringLiteral("The system is blocking Orlicat"),
         QStringLiteral("The system isn't letting Orlicat use cellular data, so it can't tell whether the internet "
                        "is working."),
         blockedAdvice},
        {OfflineReason::wifiOff, L::critical, QStringLiteral("No connection · Wi\u2011Fi is off"),
         QStringLiteral("Wi-Fi is turned off, and no cable is connected."),
         QStringLiteral("Turn Wi-Fi on from the panel or in Settings → Wi-Fi, or plug in a network cable.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        NetworkReading reading;
        reading.offlineReason = c.reason;
        reading.signal = signalAt(f.clock, -50); // never graded while offline
        const PillarStatus status = f.evaluate(reading);
        EXPECT_EQ(status.level, c.level);
        EXPECT_EQ(status.summary, c.summary);
        EXPECT_EQ(status.title, c.level == L::critical ? QStringLiteral("Internet is down")
                                                       : QStringLiteral("Orlicat can't check the internet"));
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(status.advice, c.advice);
        EXPECT_EQ(status.fault, std::nullopt);
        EXPECT_EQ(status.signal, std::nullopt);
    }
}

TEST(NetworkStatus, TextsFollowTheLanguage)
{
    NetworkFixture f;
    NetworkReading offline;
    offline.offlineReason = OfflineReason::wifiOff;
    {
        const TestSupport::ScopedLanguage portuguese(QLocale(QStringLiteral("pt_BR")));
        // The translated summary still keeps "Wi-Fi" on one line.
        EXPECT_EQ(f.evaluate(offline).summary, QStringLiteral("Sem conexão · Wi\u2011Fi desligado"));
    }
    {
        const TestSupport::ScopedLanguage spanish(QLocale(QStringLiteral("es_ES")));
        EXPECT_EQ(GPUEvaluator(*f.defaults).gpuStatus(0.5).title, QStringLiteral("El chip gráfico está muy cargado"));
    }
}

// A slow spell holds its level through a lost or a quick round, so one fault
// is one alert: the level falls only after three rounds without a slow one.
TEST(NetworkStatus, ASlowLevelHoldsThroughALostRound)
{
    NetworkFixture f;
    PingTarget slow("1.1.1.1");
    const QDateTime now = f.clock.now();
    const QList<std::pair<ProbeOutcome, L>> rounds = {
        {ProbeOutcome{300, LatencyMethod::icmp, true, false, false}, L::critical},
        {ProbeOutcome{std::nullopt, LatencyMethod::icmp, false, false, false}, L::critical},
        {ProbeOutcome{20, LatencyMethod::icmp, true, false, false}, L::critical},
        {ProbeOutcome{20, LatencyMethod::icmp, true, false, false}, L::normal},
    };
    for (int i = 0; i < rounds.size(); ++i) {
        slow.record(rounds[i].first, now);
        EXPECT_EQ(f.evaluate(connected({slow})).level, rounds[i].second) << "round " << i;
    }
}

// A link that drops again and again, each drop shorter than the hold, is one
// fault: one event and one alert that count the drops, and the recovery once
// the link has stayed up a calm minute. Lone drops and a drop a calm spell
// after another are blips as before; a long drop is an outage of its own.
TEST(NetworkStatus, ALinkThatKeepsDroppingIsOneFault)
{
    struct Case
    {
        const char *name;
        int downSeconds;
        int upSeconds;
        int drops;
        QStringList expected; // the network's problems and notifications, seconds after the first drop
        QString message;      // of the status at the last drop
    };
    const QString dropped = QStringLiteral("The connection dropped %1 times, each time for a few seconds.");
    const Case cases[] = {
        {"5 s down in every 10 s for 2 min", 5, 5, 12,
         {"25:began@10 critical", "alert critical", "175:ended", "recovery"}, dropped.arg(12)},
        {"2 s down in every 30 s", 2, 28, 4, {"45:began@30 critical", "alert critical", "152:ended", "recovery"},
         dropped.arg(4)},
        {"one drop of 5 s", 5, 60, 1, {}, QStringLiteral("Your computer has no network connection.")},
        {"drops a calm spell apart", 5, 70, 3, {}, QStringLiteral("Your computer has no network connection.")},
        {"one drop of 20 s", 20, 60, 1, {"15:began@0 critical", "alert critical", "20:ended", "recovery"},
         QStringLiteral("Your computer has no network connection.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NetworkFixture f;
        const QDateTime start = f.clock.now();
        const NetworkReading up = connected({target(f.clock, 20)});
        NetworkReading down;
        down.isConnected = false;
        QString lastDropMessage;
        const int period = c.downSeconds + c.upSeconds;
        for (int second = 0; second <= period * (c.drops - 1) + c.downSeconds + 90; ++second) {
            f.clock.set(start.addSecs(second));
            const bool isDown = second < period * c.drops && second % period < c.downSeconds;
            const PillarStatus status = f.evaluate(isDown ? down : up);
            if (isDown)
                lastDropMessage = status.message;
            f.tick({{Pillar::network, status}});
        }
        QStringList seen;
        for (const EngineCall &call : f.callsOf(Pillar::network)) {
            const QString level = call.level == L::critical ? QStringLiteral(" critical") : QString();
            if (call.kind == EngineCall::Kind::transition)
                seen.append((*call.notification == NotificationKind::alert ? QStringLiteral("alert")
                             : *call.notification == NotificationKind::recovery ? QStringLiteral("recovery")
                                                                                 : QStringLiteral("reminder"))
                            + level);
            else if (call.phase->kind == ProblemPhase::Kind::began)
                seen.append(QString::number(start.secsTo(call.date)) + QStringLiteral(":began@")
                            + QString::number(start.secsTo(call.phase->since)) + level);
            else if (call.phase->kind == ProblemPhase::Kind::ended)
                seen.append(QString::number(start.secsTo(call.date)) + QStringLiteral(":ended"));
        }
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(lastDropMessage, c.message);
    }
}
