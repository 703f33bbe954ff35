// The name server's verdicts on a line that loses rounds: its lookups are lost
// with the same loss, and that is no fault of the name server.
#include "Alerts/NameServerEvidence.h"
#include "Alerts/NetworkEvaluator.h"
#include "Monitors/Network/PingRounds.h"
#include "Readings/NameServerTiming.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace Orlicat;

namespace {
namespace NameServerLines {

// Every ping interval the settings offer.
constexpr double pingIntervals[] = {1, 5, 15, 30, 60};
constexpr double checkEverySeconds = 30;

// A line pinged every `interval` seconds with the name server checked every
// 30 s; each round and each lookup lost at random with the line's loss. A
// check fails when the three made-up names it may ask are all lost, and those
// of the check asked again soon after too (the checker reports silence only
// then), or at once when the server is down. Each second is evaluated, as at
// the heartbeat.
class LineWithNameServer
{
public:
    LineWithNameServer(EngineFixture &f, unsigned seed, double interval) : m_f(f), m_random(seed), m_interval(interval) {}

    // The statuses of `seconds` of the line.
    QList<PillarStatus> run(double seconds, double loss, bool serverAnswers)
    {
        QList<PillarStatus> statuses;
        for (double elapsed = 0; elapsed < seconds; elapsed += 1) {
            m_f.clock.advance(1);
            m_sinceRound += 1;
            m_sinceCheck += 1;
            if (m_sinceRound + 1e-9 >= m_interval) {
                m_sinceRound = 0;
                round(loss);
            }
            if (m_sinceCheck + 1e-9 >= checkEverySeconds) {
                m_sinceCheck = 0;
                const auto checkLost = [&] { return lookupLost(loss) && lookupLost(loss) && lookupLost(loss); };
                const bool lost = checkLost() && checkLost();
                m_dns = DNSCheck{serverAnswers && !lost ? DNSProbe::Outcome::answered(25) : DNSProbe::Outcome::noAnswer(),
                                 m_f.clock.now()};
            }
            m_target.ageWindow(m_f.clock.now());
            NetworkReading reading;
            reading.isConnected = true;
            reading.targets = {m_target};
            reading.dns = m_dns;
            statuses.append(m_f.engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt,
                                                                std::nullopt, {}));
        }
        return statuses;
    }

private:
    bool lookupLost(double loss) { return m_chance(m_random) < loss; }

    void round(double loss)
    {
        ProbeOutcome outcome;
        outcome.icmpAnswered = m_chance(m_random) >= loss;
        if (*outcome.icmpAnswered)
            outcome.latencyMs = 20;
        const bool wasDown = PingRounds::allDown({m_target});
        m_target.record(outcome, m_f.clock.now(), true, ++m_sequence);
        if (wasDown && !PingRounds::allDown({m_target}))
            m_target.restartWindow();
    }

    EngineFixture &m_f;
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_chance{0.0, 1.0};
    double m_interval;
    double m_sinceRound = 0;
    double m_sinceCheck = 0;
    std::uint16_t m_sequence = 0;
    PingTarget m_target{QStringLiteral("1.1.1.1")};
    std::optional<DNSCheck> m_dns;
};

qsizetype firstNameServerVerdict(const QList<PillarStatus> &statuses)
{
    const auto found = std::find_if(statuses.cbegin(), statuses.cend(),
                                    [](const PillarStatus &status) { return status.fault == NetworkFault::dns; });
    return found == statuses.cend() ? -1 : found - statuses.cbegin();
}

} // namespace NameServerLines
} // namespace


// Three minutes of 30 % loss, the name server working: its lookups lost with
// the loss are no name-server fault, during the loss or after it, at any
// interval (at 5-s pings "websites may not open" used to come and go with the
// loss and stay after it). A name server that stops answering on a clean line
// is named at its next check; one that fails through the loss is named once
// the line has been clean a minute and enough rounds to tell.
TEST(NameServerVerdict, LookupsLostWithTheLineAreNoNameServerFault)
{
    using namespace NameServerLines;
    for (const double interval : pingIntervals) {
        // Long enough for the rounds a silent name server needs on a clean line.
        const double lead = NameServerEvidence::cleanRounds * interval + 60;
        int falseVerdicts = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            EngineFixture f;
            LineWithNameServer line(f, seed, interval);
            line.run(lead, 0, true);
            const QList<PillarStatus> during = line.run(180, 0.3, true);
            const QList<PillarStatus> after = line.run(180, 0, true);
            falseVerdicts += firstNameServerVerdict(during) >= 0 || firstNameServerVerdict(after) >= 0;
        }
        EXPECT_EQ(falseVerdicts, 0) << interval << "-s pings: spells of 20 with a name-server verdict";

        // One round lost: a silent check within the minute after it says
        // nothing, though no evaluation read the line as troubled since.
        EngineFixture once;
        LineWithNameServer onceLine(once, 1, interval);
        onceLine.run(lead, 0, true);
        onceLine.run(interval, 1, true);
        EXPECT_LT(firstNameServerVerdict(onceLine.run(NameServerEvidence::cleanSeconds - interval, 0, false)), 0)
            << interval << "-s pings, a round lost a moment ago";

        EngineFixture clean;
        LineWithNameServer cleanLine(clean, 1, interval);
        cleanLine.run(lead, 0, true);
        const qsizetype named = firstNameServerVerdict(cleanLine.run(60, 0, false));
        EXPECT_GE(named, 0) << interval << "-s pings, a clean line";
        EXPECT_LT(named, checkEverySeconds) << interval << "-s pings, a clean line";

        EngineFixture lossy;
        LineWithNameServer lossyLine(lossy, 1, interval);
        lossyLine.run(lead, 0, true);
        lossyLine.run(180, 0.3, false);
        const double tells = std::max(NameServerEvidence::cleanSeconds, NameServerEvidence::cleanRounds * interval)
            + interval + DNSProbe::longestCheckSeconds + checkEverySeconds;
        const qsizetype after = firstNameServerVerdict(lossyLine.run(tells + 30, 0, false));
        EXPECT_GE(after, 0) << interval << "-s pings, after the loss";
        EXPECT_LE(after, tells) << interval << "-s pings, after the loss";
    }
}

// The words say what was asked and what came back: a name server that answers
// every lookup with a failure answers (it used to read "isn't responding"); a
// network of IPv6 alone names the address its target was asked by (it used to
// name 1.1.1.1, never asked); a line whose first rounds are under way is being
// measured (it used to read "not measured" until the first round came in).
TEST(NameServerVerdict, TheWordsSayWhatWasAskedAndWhatCameBack)
{
    using namespace NameServerLines;
    const QString lookedUp = QStringLiteral("The internet answers, but website names aren't being looked up: ");
    struct NameServerCase
    {
        const char *name;
        DNSProbe::Outcome outcome;
        QString message;
    };
    const NameServerCase nameServers[] = {
        {"silent", DNSProbe::Outcome::noAnswer(), lookedUp + QStringLiteral("the DNS server isn't responding.")},
        {"a failure for every name", DNSProbe::Outcome::failedReply(),
         lookedUp + QStringLiteral("the DNS server answers every lookup with an error or \"no such name\".")},
    };
    for (const NameServerCase &c : nameServers) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        // A clean line, long enough for a silent name server to be named.
        PingTarget answering(QStringLiteral("1.1.1.1"));
        for (int round = 0; round < NameServerEvidence::cleanRounds; ++round) {
            f.clock.advance(1);
            answering.record(ProbeOutcome{20, LatencyMethod::icmp, true, false, false, false}, f.clock.now());
        }
        f.clock.advance(DNSProbe::longestCheckSeconds);
        NetworkReading reading;
        reading.isConnected = true;
        reading.targets = {answering};
        reading.dns = DNSCheck{c.outcome, f.clock.now()};
        const PillarStatus status =
            f.engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
        EXPECT_EQ(status.summary, QStringLiteral("Connected, but websites may not open"));
        EXPECT_EQ(status.message, c.message);
    }

    struct OutageCase
    {
        const char *name;
        QHash<QString, QString> asked;
        QString message;
    };
    const OutageCase outages[] = {
        {"asked by its own address", {}, QStringLiteral("Connected to the network, but no ping reaches 1.1.1.1.")},
        {"asked by its IPv6 twin", {{QStringLiteral("1.1.1.1"), QStringLiteral("2606:4700:4700::1111")}},
         QStringLiteral("Connected to the network, but no ping reaches 2606:4700:4700::1111.")},
    };
    for (const OutageCase &c : outages) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        PingTarget silent(QStringLiteral("1.1.1.1"));
        for (int round = 0; round < PingTarget::downRounds; ++round) {
            f.clock.advance(1);
            silent.record(ProbeOutcome{std::nullopt, LatencyMethod::icmp, false, false, false, false}, f.clock.now());
        }
        NetworkReading reading;
        reading.isConnected = true;
        reading.targets = {silent};
        reading.askedAddresses = c.asked;
        EXPECT_EQ(f.engine->network()
                      .networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {})
                      .message,
                  c.message);
    }

    struct FirstRoundCase
    {
        const char *name;
        double pingInterval;
        bool paused;
        QString summary;
    };
    const FirstRoundCase firstRounds[] = {
        {"automatic rounds under way", 5, false, QStringLiteral("Connected · measuring")},
        {"rounds only on demand", 0, false, QStringLiteral("Connected · not measured")},
        {"automatic rounds paused", 5, true, QStringLiteral("Connected · not measured")},
    };
    for (const FirstRoundCase &c : firstRounds) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        NetworkReading reading;
        reading.isConnected = true;
        reading.targets = {PingTarget(QStringLiteral("1.1.1.1"))};
        reading.pingInterval = c.pingInterval;
        reading.probesPaused = c.paused;
        EXPECT_EQ(f.engine->network()
                      .networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {})
                      .summary,
                  c.summary);
    }
}
