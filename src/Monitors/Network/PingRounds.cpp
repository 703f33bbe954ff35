#include "Monitors/Network/PingRounds.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Monitors/Network/DNSChecker.h"
#include "Monitors/Network/IPv4Subnet.h"
#include "Monitors/Network/NetworkDetailsReader.h"
#include "Monitors/Network/NetworkLink.h"
#include "Monitors/Network/PingCycle.h"
#include "Monitors/Network/PingSchedule.h"
#include "Monitors/Network/RouterProber.h"

#include <QTimer>

#include <algorithm>

namespace Orlicat {
namespace {

constexpr double staleSeconds = 120;
constexpr int nextCycleDelayMilliseconds = 200;
// Rounds waiting at once: more than the longest round (resolve, echo, TCP and
// second-ask time-outs: 6 s) takes at the shortest interval, with room for a
// loaded machine, where a round that is not started is a round lost in time.
constexpr int maxRoundsInFlight = 8;
// From this interval on, a silent round asks again before it counts.
constexpr double confirmIntervalSeconds = 3;

// Whether a round heard its target: an answer, or a sign of life that the round still counts lost.
bool hears(const ProbeOutcome &outcome)
{
    return outcome.icmpAnswered == true || outcome.heard || outcome.latencyMs;
}

} // namespace

PingRounds::PingRounds(const Clock &clock, Parts parts, std::shared_ptr<const NetworkProbes> probes,
                       std::function<bool()> speedTestIsIdle, std::shared_ptr<std::atomic_bool> abandoned,
                       const QString &defaultTarget, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_parts(parts)
    , m_probes(std::move(probes))
    , m_speedTestIsIdle(std::move(speedTestIsIdle))
    , m_abandoned(std::move(abandoned))
    , m_targets{PingTarget(defaultTarget)}
{
}

void PingRounds::setTargets(const QStringList &hosts)
{
    QStringList current;
    for (const PingTarget &target : std::as_const(m_targets))
        current.append(target.host);
    if (current == hosts)
        return;

    QList<PingTarget> targets;
    targets.reserve(hosts.size());
    for (const QString &host : hosts) {
        const qsizetype index = current.indexOf(host);
        targets.append(index >= 0 ? m_targets[index] : PingTarget(host));
    }
    m_targets = std::move(targets);
    Q_EMIT targetsChanged();
}

void PingRounds::send(int cycles, bool requested)
{
    if (runner) {
        runner(cycles, requested);
        return;
    }
    if (!m_parts.link.isConnected()) {
        // The timer's rounds while the link is down are rounds lost in time.
        if (!requested)
            m_log.logOfflineRound(m_clock.now());
        return;
    }
    // A run of several cycles holds the line until it is done.
    if (m_runInFlight)
        return;
    const bool run = cycles > 1;
    // Automatic pings never run during a speed test; a user's request does.
    if (!requested && m_speedTestIsIdle && !m_speedTestIsIdle())
        return;
    // A round starts every interval whatever the previous ones still wait for, so
    // that lost rounds count in time; only rounds stuck past every time-out wait.
    if (!run && m_roundsInFlight >= maxRoundsInFlight)
        return;

    if (run)
        m_runInFlight = true;
    else
        ++m_roundsInFlight;
    assignIfChanged(m_isMeasuring, true, [&] { Q_EMIT isMeasuringChanged(); });

    // The router, the name servers and the subnet of the cycle come from the details:
    // the cycle waits for a fresh read, or for the read under way after a path change.
    m_parts.details.withFreshDetails(requested, [this, requested, cycles, run] {
        m_parts.dns.check(requested);
        runCycle(cycles, run);
    });
}

void PingRounds::runCycle(int remaining, bool ofRun)
{
    const QDateTime now = m_clock.now();
    ++m_sequence; // wraps from 65535 to 0
    const std::uint16_t sequence = m_sequence;
    const double interval = m_parts.schedule.interval();
    m_parts.router.setWindowSeconds(PingTarget::windowSpan(interval));
    m_parts.router.probe(sequence);

    const NetworkDetails &details = m_parts.details.details();
    const bool ipv6Only = details.isIPv6Only();
    QList<CyclePlanEntry> plan;
    plan.reserve(m_targets.size());
    for (const PingTarget &target : std::as_const(m_targets))
        plan.append({target.host, probePlan(target, now), target.method == LatencyMethod::tcp,
                     target.icmpMisses > 0, interval >= confirmIntervalSeconds, interval < confirmIntervalSeconds,
                     askedAddress(target.host, m_ipv6Twins, ipv6Only)});
    const std::optional<IPv4Subnet> subnet = IPv4Subnet::create(details.ipv4, details.subnetMask);

    // Rounds overlap, each on a queue of its own, and are applied in the order
    // they started; but a round that hears the line back after a silence is
    // applied as it comes, not after the silent rounds' time-outs.
    m_queues.run(
        this,
        [](const QList<CyclePlanEntry> &plan, std::uint16_t sequence, const std::optional<IPv4Subnet> &subnet,
           const std::shared_ptr<const NetworkProbes> &probes, const std::shared_ptr<std::atomic_bool> &abandoned) {
            QList<CycleResult> results;
            for (const CyclePlanEntry &entry : plan) {
                if (*abandoned)
                    break;
                results.append({entry.host, probeTarget(entry, sequence, subnet, *probes, abandoned.get())});
            }
            return results;
        },
        [this, remaining, ofRun, sequence, sentAt = now](const QList<CycleResult> &results, quint64 round) {
            applyCycle(results, remaining, ofRun, round, sequence, sentAt);
        },
        [this](const QList<CycleResult> &results) { return endsSilence(results); }, plan, sequence, subnet, m_probes,
        m_abandoned);
}

bool PingRounds::endsSilence(const QList<CycleResult> &results) const
{
    if (!allDown(m_targets))
        return false;
    return std::any_of(results.cbegin(), results.cend(), [this](const CycleResult &result) {
        return hears(result.outcome) && std::any_of(m_targets.cbegin(), m_targets.cend(), [&](const PingTarget &target) {
                   return target.host == result.host;
               });
    });
}

void PingRounds::applyCycle(const QList<CycleResult> &results, int remaining, bool ofRun, quint64 round,
                            std::uint16_t sequence, const QDateTime &sentAt)
{
    const QDateTime now = m_clock.now();
    assignIfChanged(m_lastMeasuredAt, std::optional<QDateTime>(now), [&] { Q_EMIT lastMeasuredAtChanged(); });
    m_lastMeasuredUptime = m_clock.monotonicSeconds();

    const bool wasDown = allDown(m_targets);
    const double windowSeconds = PingTarget::windowSpan(m_parts.schedule.interval());
    // A round older than one applied already (which ended a silence before it
    // came back) says nothing of the line now: the history counts it, the
    // windows and the silence do not.
    const bool superseded = m_newestApplied && round < *m_newestApplied;
    if (!superseded)
        m_newestApplied = round;
    // Results of hosts that were removed meanwhile are dropped.
    std::optional<bool> firstTargetRound;
    for (const CycleResult &result : results) {
        if (superseded) {
            if (!m_targets.isEmpty() && result.host == m_targets.first().host && !result.outcome.blocked)
                firstTargetRound = m_targets.first().isAnswer(result.outcome);
            continue;
        }
        for (PingTarget &target : m_targets) {
            if (target.host == result.host) {
                target.windowSeconds = windowSeconds;
                // Dated when its probes went out: a silent round comes back only after its
                // time-outs, and the line was as it says when it was sent.
                const std::optional<bool> counted =
                    target.record(result.outcome, sentAt, round >= m_outageTailEnd, sequence);
                if (&target == &m_targets.first())
                    firstTargetRound = counted;
                break;
            }
        }
    }
    if (firstTargetRound)
        m_log.log(*firstTargetRound);
    if (wasDown && !allDown(m_targets)) {
        // The line is back: loss and level are judged afresh, not over the outage's rounds.
        m_outageTailEnd = m_queues.started();
        for (PingTarget &target : m_targets)
            target.restartWindow();
        m_parts.router.restartWindow();
        m_parts.dns.checkAfterOutage();
    }
    Q_EMIT targetsChanged();

    if (ofRun && remaining > 1 && m_parts.link.isConnected()) {
        QTimer::singleShot(nextCycleDelayMilliseconds, this, [this, remaining] { runCycle(remaining - 1, true); });
        return;
    }
    if (ofRun)
        m_runInFlight = false;
    else if (m_roundsInFlight > 0)
        --m_roundsInFlight;
    if (!m_runInFlight && m_roundsInFlight == 0)
        assignIfChanged(m_isMeasuring, false, [&] { Q_EMIT isMeasuringChanged(); });
}

void PingRounds::expireStaleResults()
{
    // Automatic pings keep the results fresh; their windows age between rounds,
    // so that a long interval sees the end of a fault as soon as a short one.
    if (m_parts.schedule.interval() > 0) {
        ageWindows();
        return;
    }
    if (!m_lastMeasuredAt || !m_lastMeasuredUptime || m_clock.monotonicSeconds() - *m_lastMeasuredUptime <= staleSeconds)
        return;

    m_lastMeasuredAt.reset();
    m_lastMeasuredUptime.reset();
    Q_EMIT lastMeasuredAtChanged();

    for (PingTarget &target : m_targets) {
        target.latencyMs.reset();
        target.lossPercent.reset();
        target.recentResults.clear();
        target.isUnresolved = false;
        target.isBlocked = false;
        target.icmpMisses = 0;
        target.tcpOnlyRounds = 0;
        target.recentLatencies.clear();
    }
    Q_EMIT targetsChanged();

    m_parts.router.expire();
    m_parts.dns.clear();
}

void PingRounds::ageWindows()
{
    const QDateTime now = m_clock.now();
    const double windowSeconds = PingTarget::windowSpan(m_parts.schedule.interval());
    bool changed = false;
    for (PingTarget &target : m_targets) {
        const qsizetype before = target.recentResults.size();
        target.windowSeconds = windowSeconds;
        target.ageWindow(now);
        changed = changed || target.recentResults.size() != before;
    }
    m_parts.router.setWindowSeconds(windowSeconds);
    m_parts.router.ageWindow(now);
    if (changed)
        Q_EMIT targetsChanged();
}

} // namespace Orlicat
