#include "Alerts/AlertEngine.h"
#include "Alerts/GPUEvaluator.h"
#include "Alerts/NetworkEvaluator.h"
#include "Alerts/TransitionDetector.h"
#include "Core/Format.h"
#include "Monitors/Network/PingRounds.h"
#include "Readings/NameServerTiming.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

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
        t.recentLatencies = QList<double>(PingTarget::latencyRounds, *latency);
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

// Fills a trail with `results`, one round a second up to now, tagged 1, 2, …
// (shifted by `shift`).
void tagRounds(RoundTrail &trail, const Clock &clock, const QList<bool> &results, int shift = 0)
{
    for (qsizetype i = 0; i < results.size(); ++i)
        trail.record(std::uint16_t(i + 1 + shift), clock.now().addSecs(i - results.size() + 1), results[i]);
}

// Rounds on both sides that place the target's loss beyond the router: a
// quarter lost over a minute, the router answering every one.
void provenBeyond(NetworkReading &reading, const Clock &clock)
{
    QList<bool> quarterLost;
    for (int i = 0; i < 60; ++i)
        quarterLost.append(i % 4 != 0);
    tagRounds(reading.targets.first().trail, clock, quarterLost);
    tagRounds(reading.router->trail, clock, QList<bool>(60, true));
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
                          const std::optional<AppDataUsage> &today = std::nullopt,
                          const std::optional<AppDataUsage> &session = std::nullopt,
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

// Loss puts the trouble beyond the router only on the rounds both sides were
// asked in since the target's first loss: enough of them that the router's
// record rules out a tenth lost at home, and the target losing far more than
// the router; otherwise the place stays open.
TEST(NetworkStatus, LossIsPlacedOnlyWithEvidenceOnBothSides)
{
    const QList<bool> lossy = {true, true, true, false, true, true, false, true, false, true};
    const auto every = [](int rounds, int step) {
        QList<bool> results;
        for (int i = 0; i < rounds; ++i)
            results.append(i % step != 0);
        return results;
    };
    const auto lostAt = [](int rounds, QList<int> lost) {
        QList<bool> results(rounds, true);
        for (const int i : lost)
            results[i] = false;
        return results;
    };
    struct Case
    {
        const char *name;
        QList<bool> target;
        QList<bool> router;
        std::optional<F> fault;
        int routerSequenceShift = 0;
        QList<bool> routerWindow = QList<bool>(20, true);
    };
    const Case cases[] = {
        {"router answered sixty rounds through fifteen losses", every(60, 4), QList<bool>(60, true), F::provider},
        {"twenty rounds cannot rule out a tenth lost at home", every(20, 4), QList<bool>(20, true), std::nullopt},
        {"target lost only two", lostAt(60, {0, 30}), QList<bool>(60, true), std::nullopt},
        // A third lost at home: the router loses about as often, if not lately.
        {"router lost as often as the target, earlier", every(60, 3), every(60, 3), std::nullopt},
        {"router lost one in sixty to the target's fifteen", every(60, 4), lostAt(60, {7}), F::provider},
        // Answers from before the target's first loss say nothing of the rounds since.
        {"the target's losses began only ten rounds ago", QList<bool>(50, true) << every(10, 3),
         QList<bool>(60, true), std::nullopt},
        // Rounds are matched by their sequence, not by their place in the list.
        {"the router was asked in other rounds", every(60, 4), QList<bool>(60, true), std::nullopt, 1000},
        {"router lossy itself", every(60, 4), QList<bool>(60, true), F::local, 0, lossy},
    };
    for (const Case &c : cases) {
        NetworkFixture fresh; // no place named before
        PingTarget lossyTarget = target(fresh.clock, 40, 25, 5);
        tagRounds(lossyTarget.trail, fresh.clock, c.target);
        NetworkReading reading = connected({lossyTarget});
        reading.router = router(fresh.clock, 4, c.routerWindow);
        tagRounds(reading.router->trail, fresh.clock, c.router, c.routerSequenceShift);
        EXPECT_EQ(fresh.evaluate(reading).fault, c.fault) << c.name;
    }
}

namespace {

// Rounds of the target and the router at a fixed interval, each probe lost
// independently: `home` for both sides' probes, `beyond` for the target's only.
// The monitor's tick ages the windows every second between rounds, and each
// second's status goes through the engine's transitions, as the heartbeat's.
class SimulatedLine
{
public:
    SimulatedLine(NetworkFixture &f, unsigned seed, double interval = 1) : m_f(f), m_random(seed), m_interval(interval)
    {
        m_router.address = QStringLiteral("192.168.1.1");
        m_target.windowSeconds = PingTarget::windowSpan(interval);
        m_router.windowSeconds = m_target.windowSeconds;
    }

    // Runs `seconds` of rounds; the faults named on each poll (one a second).
    QList<std::optional<F>> run(double seconds, double home, double beyond)
    {
        QList<std::optional<F>> faults;
        for (double elapsed = 0; elapsed < seconds; elapsed += 1) {
            m_f.clock.advance(1);
            m_sinceRound += 1;
            if (m_sinceRound + 1e-9 >= m_interval) {
                m_sinceRound = 0;
                round(home, beyond);
            }
            m_target.ageWindow(m_f.clock.now());
            m_router.ageWindow(m_f.clock.now());
            NetworkReading reading = connected({m_target});
            reading.router = m_router;
            reading.pingInterval = m_interval;
            const PillarStatus status = m_f.evaluate(reading);
            faults.append(status.level == L::normal ? std::nullopt : std::optional(status.fault.value_or(F::dns)));
            levels.append(status.level);
            summaries.append(status.summary);
            advice.append(status.advice.value_or(QString()));
            m_f.tick({{Pillar::network, status}});
        }
        return faults;
    }

    QList<L> levels;
    QStringList summaries;
    QStringList advice;
    // The router drops echoes to itself and forwards everything.
    bool routerIgnoresEchoes = false;
    // The latency of each answered round by its number (1, 2, …).
    std::function<double(int)> latency = [](int) { return 20.0; };

private:
    void round(double home, double beyond)
    {
        ++m_sequence;
        const bool routerAnswers = m_chance(m_random) >= home && !routerIgnoresEchoes;
        const auto targetAnswers = [&] { return m_chance(m_random) >= home && m_chance(m_random) >= beyond; };
        m_router.record(routerAnswers ? ICMPPing::Outcome::reply(3) : ICMPPing::Outcome::timeout(), m_f.clock.now(),
                        m_sequence);
        ProbeOutcome outcome;
        outcome.icmpAnswered = targetAnswers();
        if (*outcome.icmpAnswered)
            outcome.latencyMs = latency(m_sequence);
        else
            outcome.heard = targetAnswers(); // the round's second ask
        const bool wasDown = PingRounds::allDown({m_target});
        m_target.record(outcome, m_f.clock.now(), true, m_sequence);
        // The line is back: the monitor judges loss afresh.
        if (wasDown && !PingRounds::allDown({m_target})) {
            m_target.restartWindow();
            m_router.restartWindow();
        }
    }

    NetworkFixture &m_f;
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_chance{0.0, 1.0};
    double m_interval;
    double m_sinceRound = 0;
    std::uint16_t m_sequence = 0;
    PingTarget m_target{QStringLiteral("1.1.1.1")};
    RouterProbe m_router;
};

} // namespace

// Three-minute spells of random loss at 1-s pings, after half a minute of calm:
// loss on the home network is put beyond the router in one spell in three
// hundred at 10 % at most, never at 20 % (the rule of a twenty-answer run did so
// in about half the spells at 10 %, a fifth at 20 %), and loss at the provider
// still is, within the spell.
TEST(NetworkStatus, RandomLossAtHomeIsNotPlacedBeyondTheRouter)
{
    struct Case
    {
        const char *name;
        double home;
        double beyond;
        int mostBeyond; // spells of 300 that may name the provider
        int leastBeyond;
    };
    const Case cases[] = {
        // The rule's rate at 10 %: a few spells in a thousand (the old rule: one in two).
        {"10 % lost at home", 0.10, 0, 2, 0},
        {"20 % lost at home", 0.20, 0, 0, 0},
        {"30 % lost at home", 0.30, 0, 0, 0},
        {"30 % lost at the provider", 0, 0.30, 300, 300},
        {"10 % lost at the provider", 0, 0.10, 300, 200},
    };
    constexpr int spells = 300;
    for (const Case &c : cases) {
        int beyond = 0;
        for (int spell = 0; spell < spells; ++spell) {
            NetworkFixture f;
            SimulatedLine line(f, unsigned(spell) + 1);
            line.run(30, 0, 0);
            const QList<std::optional<F>> faults = line.run(180, c.home, c.beyond);
            beyond += faults.contains(F::provider);
        }
        std::printf("%s: beyond the router in %d of %d spells\n", c.name, beyond, spells);
        EXPECT_LE(beyond, c.mostBeyond) << c.name;
        EXPECT_GE(beyond, c.leastBeyond) << c.name;
    }
}

// Loss at home that gives way to loss at the provider: the home spell's lost
// router rounds say nothing of the new losses, so the provider is named while
// they are still in the trail (they held the place on the home side for two
// minutes, longer than the provider's fault in the lab).
TEST(NetworkStatus, LossAtTheProviderAfterLossAtHomeIsPlacedBeyondTheRouter)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        NetworkFixture f;
        SimulatedLine line(f, seed);
        line.run(30, 0, 0);
        line.run(60, 0.3, 0);
        const QList<std::optional<F>> after = line.run(90, 0, 0.625);
        const qsizetype named = after.indexOf(std::optional<F>(F::provider));
        EXPECT_GE(named, 0) << "seed " << seed;
        EXPECT_LE(named, 75) << "seed " << seed;
    }
}

// Loss is judged over at least twelve rounds at every interval the settings
// offer, and its end shows within seconds: 30 % lost reads troubled in most
// polls of the loss (at 5-s pings a window of three rounds read it so in a fifth,
// flapping; at 15 s and beyond a window of one round never saw it), the level is
// normal again within 17 s of the loss's end at 1-s pings, 20 s at 5-s pings and
// three rounds at longer intervals, and stays so; and loss at home is never
// placed beyond the router, during the fault or after it.
TEST(NetworkStatus, LossIsJudgedOverEnoughRoundsAndItsEndShowsAtEveryInterval)
{
    struct Case
    {
        const char *name;
        double home;
        double beyond;
    };
    const Case cases[] = {
        {"30 % lost at home", 0.3, 0},
        {"30 % lost at the provider", 0, 0.3},
    };
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        const double normalWithin = interval == 1 ? 17 : std::max(20.0, 3 * interval);
        const double lossSeconds = std::max(180.0, 24 * interval);
        for (const Case &c : cases) {
            const std::string name = c.name + std::string(", ") + std::to_string(int(interval)) + "-s pings";
            qsizetype troubled = 0;
            qsizetype polls = 0;
            for (unsigned seed = 1; seed <= 20; ++seed) {
                NetworkFixture f;
                SimulatedLine line(f, seed, interval);
                line.run(std::max(30.0, 4 * interval), 0, 0);
                line.levels.clear();
                const QList<std::optional<F>> during = line.run(lossSeconds, c.home, c.beyond);
                // The first rounds of the loss are too few to judge.
                const QList<L> judged = line.levels.sliced(qsizetype(3 * interval));
                troubled += judged.size() - judged.count(L::normal);
                polls += judged.size();
                // The fault's last two rounds are lost, the worst end for the window.
                line.run(2 * interval, c.home > 0 ? 1 : 0, c.beyond > 0 ? 1 : 0);
                line.levels.clear();
                const QList<std::optional<F>> after = line.run(std::max(60.0, 6 * interval), 0, 0);
                const qsizetype firstNormal = line.levels.indexOf(L::normal);
                ASSERT_GE(firstNormal, 0) << name << ", seed " << seed;
                EXPECT_LE(firstNormal + 1, normalWithin) << name << ", seed " << seed;
                EXPECT_EQ(line.levels.sliced(firstNormal).count(L::normal), line.levels.size() - firstNormal)
                    << name << ", seed " << seed;
                if (c.home > 0) {
                    EXPECT_FALSE(during.contains(F::provider) || after.contains(F::provider))
                        << name << ": beyond the router, seed " << seed;
                }
            }
            std::printf("%s: troubled in %lld of %lld polls of the loss\n", name.c_str(), qlonglong(troubled),
                        qlonglong(polls));
            EXPECT_GE(2 * troubled, polls) << name;
        }
    }
}

namespace {

// The engine's calls for the connection, as "began", "alert", "ended", ….
QStringList connectionCalls(const EngineFixture &f)
{
    QStringList calls;
    for (const EngineCall &call : f.callsOf(Pillar::network)) {
        if (call.kind == EngineCall::Kind::transition)
            calls.append(*call.notification == NotificationKind::alert      ? QStringLiteral("alert")
                         : *call.notification == NotificationKind::recovery ? QStringLiteral("recovery")
                                                                            : QStringLiteral("reminder"));
        else if (call.phase->kind == ProblemPhase::Kind::began || call.phase->kind == ProblemPhase::Kind::ended)
            calls.append(call.phase->kind == ProblemPhase::Kind::began ? QStringLiteral("began")
                                                                       : QStringLiteral("ended"));
    }
    return calls;
}

} // namespace

// Random loss at the provider for three minutes, and a provider that drops
// everything 5 s out of every 10: the level calms for a few seconds now and
// then, yet it is one fault, one event and one bubble (each calm used to end
// the event and withdraw the bubble, and the next loss began anew).
TEST(NetworkStatus, LossThatComesBackWithinAMinuteIsOneFault)
{
    // At 1-s pings for three minutes, and at 5-s pings for the two minutes of the
    // field report. At 5 s a spell of random loss is only 24 rounds: it may
    // answer long enough to stay below its alert (no event), never two events.
    for (const auto &[interval, seconds] : {std::pair{1.0, 180.0}, std::pair{5.0, 120.0}}) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            NetworkFixture f;
            SimulatedLine line(f, seed, interval);
            line.run(30, 0, 0);
            line.run(seconds, 0, 0.3);
            // Past the calm that ends the fault: a minute and as many rounds.
            line.run(std::max(90.0, (TransitionDetector::calmEndsSpellsRounds + 5) * interval), 0, 0);
            const QStringList calls = connectionCalls(f);
            const std::string at = std::to_string(int(interval)) + "-s pings, seed " + std::to_string(seed) + ": "
                + calls.join(u' ').toStdString();
            const qsizetype began = calls.count(QStringLiteral("began"));
            if (interval == 1) {
                EXPECT_EQ(began, 1) << at;
                EXPECT_EQ(calls.last(), QStringLiteral("recovery")) << at;
            } else {
                EXPECT_LE(began, 1) << at;
            }
            EXPECT_EQ(calls.count(QStringLiteral("ended")), began) << at;
            EXPECT_LE(calls.count(QStringLiteral("recovery")), began) << at;
        }
    }
    NetworkFixture f;
    SimulatedLine line(f, 1);
    line.run(30, 0, 0);
    for (int flap = 0; flap < 12; ++flap) {
        line.run(5, 0, 1);
        line.run(5, 0, 0);
    }
    line.run(90, 0, 0);
    EXPECT_EQ(connectionCalls(f), (QStringList{"began", "alert", "ended", "recovery"}));
}

// A line that stops answering for a few seconds and comes back: the fault
// ended before its alert was due (15 s) and is kept in the history, never
// posted, whether it was short enough to read as loss (4 s: the loss it left
// in the window used to be posted after the line was back) or long enough to
// be named an outage (8 s: it used to leave no event at all).
TEST(NetworkStatus, ABlipIsRecordedNeverPosted)
{
    for (const int seconds : {4, 6, 8, 10}) {
        NetworkFixture f;
        SimulatedLine line(f, 1);
        line.run(30, 0, 0);
        line.run(seconds, 0, 1);
        line.run(120, 0, 0);
        EXPECT_EQ(connectionCalls(f), (QStringList{"began", "ended"})) << seconds << "-s blip";
    }
}

// A check of the name server made during a slow spell measured the slow line:
// once the rounds are calm it is no fault of its own (it used to replace the
// spell's bubble with "Websites are slow to open" seconds after the spell);
// a check made after the spell still speaks.
TEST(NetworkStatus, ANameServerCheckOfASlowSpellSaysNothingAfterIt)
{
    NetworkFixture f;
    NetworkReading slow = connected({target(f.clock, 600)});
    ASSERT_EQ(f.evaluate(slow).level, L::critical);
    DNSCheck during = dnsAnswer(580);
    during.measuredAt = f.clock.now();
    f.clock.advance(3.5);
    NetworkReading calm = connected({target(f.clock, 40)});
    calm.dns = during;
    EXPECT_EQ(f.evaluate(calm).summary, QStringLiteral("Stable · 40 ms"));
    f.clock.advance(30);
    calm.dns = dnsAnswer(580);
    calm.dns->measuredAt = f.clock.now();
    EXPECT_EQ(f.evaluate(calm).level, L::warning);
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
        bool provenBeyond = false; // the rounds both sides were asked in place the loss beyond
    };
    const Step steps[] = {
        {"the router loses probes itself", 0, true, lossy, F::local},
        {"the router just lost one", 1, true, QList<bool>(answering) << false, F::local},
        {"the router lost two in a row", 1, true, QList<bool>(answering) << false << false, F::local},
        {"the router answered through the losses", 1, true, answering, F::provider, true},
        {"the router just lost one again", 1, true, QList<bool>(answering) << false, F::provider},
        {"a calm spell", 1, false, answering, std::nullopt},
        {"still calm", 10, false, answering, std::nullopt},
        {"loss again within seconds: the same fault", 5, true, QList<bool>(answering) << false, F::provider},
        {"the fault is over", 1, false, answering, std::nullopt},
        {"calm for a minute", 60, false, answering, std::nullopt},
        {"a new fault, nothing known yet", 1, true, QList<bool>(answering) << false, std::nullopt},
    };
    for (const Step &step : steps) {
        f.clock.advance(step.after);
        NetworkReading reading = connected({step.targetLossy ? target(f.clock, 40, 30, 3) : target(f.clock, 40)});
        reading.router = router(f.clock, 4, step.router);
        if (step.provenBeyond)
            provenBeyond(reading, f.clock);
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
    provenBeyond(slow, f.clock);
    ASSERT_EQ(f.evaluate(slow).fault, F::provider);
    // The checks begin after the slow spell.
    f.clock.advance(DNSProbe::longestCheckSeconds);
    for (int i = 0; i < 70; i += 10) {
        f.clock.advance(10);
        NetworkReading calm = connected({target(f.clock, 40)});
        calm.router = router(f.clock, 4, answering);
        calm.dns = dnsSilent();
        calm.dns->measuredAt = f.clock.now();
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
        reading.targets.first().recentLatencies = {300, 300, 300};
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

// One slow round is one late packet, no level; a slow spell is named at its
// second slow round and holds its level through a lost or a quick round, so one
// fault is one alert: the level falls at the second quick round.
TEST(NetworkStatus, ASlowLevelNeedsTwoSlowRoundsAndHoldsThroughALostOrQuickRound)
{
    NetworkFixture f;
    PingTarget slow("1.1.1.1");
    const QDateTime now = f.clock.now();
    const ProbeOutcome late{300, LatencyMethod::icmp, true, false, false};
    const ProbeOutcome quick{20, LatencyMethod::icmp, true, false, false};
    const ProbeOutcome lost{std::nullopt, LatencyMethod::icmp, false, false, false};
    const QList<std::pair<ProbeOutcome, L>> rounds = {
        {quick, L::normal},   {late, L::normal},  {quick, L::normal},   {quick, L::normal}, {late, L::normal},
        {late, L::critical}, {lost, L::critical}, {quick, L::critical}, {quick, L::normal},
    };
    for (int i = 0; i < rounds.size(); ++i) {
        slow.record(rounds[i].first, now);
        EXPECT_EQ(f.evaluate(connected({slow})).level, rounds[i].second) << "round " << i;
    }
}

// A link that drops again and again, each drop shorter than the hold, is one
// fault: one alert, held from the first drop, whose problem begins there (the
// first drop's record is continued, not a second event: it used to begin at
// the second drop) and is told each drop after the alert (its count used to
// stay at the alert's); the recovery once the link has stayed up a calm
// minute. A lone drop, or a drop a calm spell after another, is a blip:
// recorded, never posted. A long drop is an outage of its own.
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
        int recounts = 0;     // drops told to the problem after its alert
    };
    const QString dropped = QStringLiteral("The connection dropped %1 times, each time for a few seconds.");
    const Case cases[] = {
        {"5 s down in every 10 s for 2 min", 5, 5, 12,
         {"5:began@0 critical", "5:ended", "15:began@0 critical", "alert critical", "175:ended", "recovery"},
         dropped.arg(12), 10},
        {"2 s down in every 30 s", 2, 28, 4,
         {"2:began@0 critical", "2:ended", "30:began@0 critical", "alert critical", "152:ended", "recovery"},
         dropped.arg(4), 2},
        {"one drop of 5 s", 5, 60, 1, {"5:began@0 critical", "5:ended"},
         QStringLiteral("Your computer has no network connection.")},
        {"drops a calm spell apart", 5, 70, 3,
         {"5:began@0 critical", "5:ended", "80:began@75 critical", "80:ended", "155:began@150 critical", "155:ended"},
         QStringLiteral("Your computer has no network connection.")},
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
        int recounts = 0;
        for (const EngineCall &call : f.callsOf(Pillar::network)) {
            if (call.kind == EngineCall::Kind::problem && call.phase->kind == ProblemPhase::Kind::worsened) {
                ++recounts;
                continue;
            }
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
        EXPECT_EQ(recounts, c.recounts);
    }
}

namespace {

std::string atInterval(double interval, const char *name)
{
    return std::to_string(int(interval)) + "-s pings, " + name;
}

} // namespace

// Where an outage lies, at every interval the settings offer: a router silent
// with the targets is named (at 15 s and beyond a window of 15 s held one probe
// and never named it), nothing answering beyond a live router places the fault
// beyond it, and a router that drops echoes to itself while it forwards (common
// on a provider's box) tells nothing of a fault that comes later: never "Your
// router isn't responding", never "check the cable".
TEST(NetworkStatus, WhereAnOutageLiesAtEveryInterval)
{
    const QString routerDown = QStringLiteral("Your router isn't responding");
    struct Case
    {
        const char *name;
        bool ignoresEchoes;
        double home;
        double beyond;
        QString summary;
    };
    const Case cases[] = {
        {"router and targets silent", false, 1, 0, routerDown},
        {"nothing answers beyond a live router", false, 0, 1, QStringLiteral("Router fine, internet not responding")},
        {"the provider goes down behind a router that ignores echoes", true, 0, 1,
         QStringLiteral("Connected, but nothing gets through")},
    };
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        for (const Case &c : cases) {
            const std::string name = atInterval(interval, c.name);
            NetworkFixture f;
            SimulatedLine line(f, 1, interval);
            line.run(std::max(30.0, 4 * interval), 0, 0);
            // A router that ignores echoes to itself is no fault while the targets answer.
            line.routerIgnoresEchoes = c.ignoresEchoes;
            line.run(std::max(90.0, 6 * interval), 0, 0);
            ASSERT_EQ(line.levels.count(L::normal), line.levels.size()) << name;
            line.summaries.clear();
            line.advice.clear();
            // Down after six silent rounds, or three over 10 s at a long interval; read at the poll after.
            const double namedWithin =
                std::max(double(PingTarget::downRounds), PingTarget::slowDownRounds * interval) + 1;
            line.run(namedWithin + 3 * interval, c.home, c.beyond);
            const qsizetype named = line.summaries.indexOf(c.summary);
            ASSERT_GE(named, 0) << name << ": " << line.summaries.join(u'\n').toStdString();
            EXPECT_LE(named + 1, namedWithin) << name;
            EXPECT_EQ(line.summaries.sliced(named).count(c.summary), line.summaries.size() - named) << name;
            if (c.summary != routerDown) {
                EXPECT_FALSE(line.summaries.contains(routerDown)) << name;
                EXPECT_FALSE(line.advice.contains(routerGone)) << name;
            }
        }
    }
}

// Latency is judged by the median of the last rounds: at every interval, one
// late packet in twenty leaves the line "Stable" (the highest of three rounds
// made it "Slow" at once), and a line slow in four rounds of five is named at its
// second slow round and stays named through its quick rounds.
TEST(NetworkStatus, OneLatePacketNeverDecidesTheLatencyLevel)
{
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        NetworkFixture f;
        SimulatedLine line(f, 1, interval);
        line.latency = [](int round) { return round % 20 == 7 ? 300.0 : 20.0; };
        line.run(45 * interval, 0, 0);
        EXPECT_EQ(line.levels.count(L::normal), line.levels.size()) << atInterval(interval, "one late packet in 20");

        // Slow from the next round (the 46th) on, but for every fifth round.
        line.levels.clear();
        line.latency = [](int round) { return round > 45 && round % 5 != 0 ? 300.0 : 20.0; };
        line.run(40 * interval, 0, 0);
        const qsizetype named = line.levels.indexOf(L::critical);
        ASSERT_GE(named, 0) << atInterval(interval, "slow in most rounds");
        // Its first slow round comes within the run's first interval, the second an interval later.
        EXPECT_LE(named + 1, 2 * interval) << atInterval(interval, "slow in most rounds");
        EXPECT_EQ(line.levels.sliced(named).count(L::critical), line.levels.size() - named)
            << atInterval(interval, "slow in most rounds");
    }
}

// The words give the figure that decided the level: the judged latency, not
// the last round's (a "Slow beyond your router · 21 ms" told of a slow line in
// the figure of its one quick round).
TEST(NetworkStatus, TheWordsGiveTheLatencyThatDecidedTheLevel)
{
    struct Case
    {
        const char *name;
        QList<double> rounds;
        L level;
        QString summary;
        QString message;
    };
    const Case cases[] = {
        {"a slow line's quick round", {300, 300, 21}, L::critical, QStringLiteral("Very slow · 300 ms"),
         QStringLiteral("Response time is 300 ms (limit 150 ms).")},
        {"a quick line's late packet", {20, 20, 300}, L::normal, QStringLiteral("Stable · 20 ms"),
         QStringLiteral("Response time is 20 ms (limit 150 ms).")},
        {"slow, then quicker", {160, 400, 170}, L::warning, QStringLiteral("Slow · 170 ms"),
         QStringLiteral("Response time is 170 ms (limit 150 ms).")},
    };
    for (const Case &c : cases) {
        NetworkFixture f;
        PingTarget target(QStringLiteral("1.1.1.1"));
        for (const double ms : c.rounds) {
            f.clock.advance(1);
            target.record(ProbeOutcome{ms, LatencyMethod::icmp, true, false, false}, f.clock.now());
        }
        const PillarStatus status = f.evaluate(connected({target}));
        EXPECT_EQ(status.level, c.level) << c.name;
        EXPECT_EQ(status.summary, c.summary) << c.name;
        EXPECT_EQ(status.message, c.message) << c.name;
    }
}

// A blip's verdict ends with the blip: at every interval, once the line that
// was silent four rounds answers again, the level is normal by its third
// answer and stays so (after a 4-s blip at 1-s pings "Very slow" held up to 12 s,
// until the lost rounds left the window).
TEST(NetworkStatus, ABlipsVerdictEndsWithinThreeRoundsOfItsEnd)
{
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        NetworkFixture f;
        SimulatedLine line(f, 1, interval);
        line.run(std::max(30.0, 4 * interval), 0, 0);
        line.run(4 * interval, 0, 1);
        ASSERT_NE(line.levels.last(), L::normal) << atInterval(interval, "during the blip");
        line.levels.clear();
        line.run(std::max(30.0, 6 * interval), 0, 0);
        const qsizetype firstNormal = line.levels.indexOf(L::normal);
        ASSERT_GE(firstNormal, 0) << atInterval(interval, "after the blip");
        EXPECT_LE(firstNormal + 1, 3 * interval + 1) << atInterval(interval, "after the blip");
        EXPECT_EQ(line.levels.sliced(firstNormal).count(L::normal), line.levels.size() - firstNormal)
            << atInterval(interval, "after the blip");
    }
}

// A spell of random loss at the provider, of three minutes and at least 24
// rounds, is one event at every interval the settings offer: its calms are
// counted in rounds as well as in time (a minute of calm is one round at 60-s
// pings, where a third lost answers a minute now and then, and the spell split).
TEST(NetworkStatus, ASpellOfLossIsOneEventAtEveryInterval)
{
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        const double spellSeconds = std::max(180.0, 24 * interval);
        int spellsWithEvent = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            NetworkFixture f;
            SimulatedLine line(f, seed, interval);
            line.run(std::max(30.0, 4 * interval), 0, 0);
            line.run(spellSeconds, 0, 0.3);
            line.run(std::max(120.0, 30 * interval), 0, 0);
            const QStringList calls = connectionCalls(f);
            const std::string at = atInterval(interval, "30 % lost") + ", seed " + std::to_string(seed) + ": "
                + calls.join(u' ').toStdString();
            const qsizetype began = calls.count(QStringLiteral("began"));
            EXPECT_LE(began, 1) << at;
            EXPECT_EQ(calls.count(QStringLiteral("ended")), began) << at;
            spellsWithEvent += began;
        }
        // Loss of a third is a fault: most spells are stored.
        EXPECT_GE(spellsWithEvent, 15) << atInterval(interval, "30 % lost");
    }
}

// A slow spell of four rounds at every interval the settings offer is kept from
// its first slow round to its first quick one, as the rounds' sending dates
// them: the level needs two slow rounds and two quick ones to turn, and the
// record used to start and end with the level, a round late at each end.
TEST(NetworkStatus, ASlowSpellIsRecordedFromItsFirstSlowRoundToItsFirstQuickOne)
{
    constexpr int firstSlow = 10;
    constexpr int slowRounds = 4;
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        NetworkFixture f;
        const QDateTime origin = f.clock.now();
        SimulatedLine line(f, 1, interval);
        // Round n is sent n intervals after the start.
        line.latency = [](int round) { return round >= firstSlow && round < firstSlow + slowRounds ? 400.0 : 20.0; };
        line.run((firstSlow + slowRounds) * interval + std::max(90.0, (TransitionDetector::calmEndsSpellsRounds + 5) * interval),
                 0, 0);
        std::optional<QDateTime> began;
        std::optional<QDateTime> ended;
        for (const EngineCall &call : f.callsOf(Pillar::network)) {
            if (call.kind == EngineCall::Kind::problem && call.phase->kind == ProblemPhase::Kind::began)
                began = std::min(call.phase->since, call.date);
            if (call.kind == EngineCall::Kind::problem && call.phase->kind == ProblemPhase::Kind::ended)
                ended = call.date;
        }
        ASSERT_TRUE(began && ended) << atInterval(interval, "slow spell") << ": " << connectionCalls(f).join(u' ').toStdString();
        EXPECT_EQ(origin.secsTo(*began), qint64(firstSlow * interval)) << atInterval(interval, "slow spell");
        EXPECT_EQ(origin.secsTo(*ended), qint64((firstSlow + slowRounds) * interval)) << atInterval(interval, "slow spell");
    }
}
