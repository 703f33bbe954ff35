#include "Monitors/Network/PingCycle.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/Observable.h"
#include "Core/SerialQueue.h"
#include "Monitors/Network/HostResolver.h"
#include "Monitors/Network/NetworkMonitor.h"

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace Orlicat {

namespace {

constexpr double resolveTimeout = 2;
constexpr double icmpTimeout = 2;
// After an unanswered echo, or while measured over TCP: a round that gets no
// answer must not hold back the next one for long.
constexpr double icmpTimeoutAfterMiss = 1;
// Linux resends an unanswered SYN after 1 s: a connect that takes longer needed
// a resend and counts as lost, so there is nothing to wait for beyond it.
constexpr double tcpTimeout = 1;
constexpr double synRetransmitMilliseconds = 1000;
// Rounds in a row with TCP connected and the echo unanswered before echoes count as
// filtered: enough that heavy loss (a third lost) almost never reaches it by chance.
constexpr int filteredEchoRounds = 8;
// Rounds a latency holds the level before a quicker or lost round lowers it.
constexpr int latencyHoldRounds = 3;
constexpr std::uint16_t tcpPort = 443;
constexpr int recentResultsLimit = 20;
constexpr int jitterSamples = 10;
constexpr int typicalSamples = 5;
constexpr qint64 typicalMaxAgeMilliseconds = 120'000;
constexpr double staleSeconds = 120;
constexpr qint64 detailsMaxAgeMilliseconds = 30'000;
constexpr int nextCycleDelayMilliseconds = 200;
// Rounds waiting at once: more than the longest round (resolve, echo, TCP and
// second-ask time-outs: 6 s) takes at the shortest interval, with room for a
// loaded machine, where a round that is not started is a round lost in time.
constexpr int maxRoundsInFlight = 8;
// How long after the link went down the timer's rounds still count as lost.
constexpr qint64 offlineRoundsMilliseconds = 600'000;
constexpr int roundLogLimit = 64;
// From this interval on, a silent round asks again before it counts.
constexpr double confirmIntervalSeconds = 3;

} // namespace

// MARK: Probes

std::optional<SocketAddress> NetworkProbes::resolve(const QString &host, double timeout) const
{
    return HostResolver::shared().resolve(host, timeout);
}

ICMPPing::Outcome NetworkProbes::echo(const SocketAddress &target, const QString &host, std::uint16_t sequence,
                                      double timeout, bool quiet) const
{
    return ICMPPing::probe(target, host, sequence, timeout, quiet);
}

TCPProbe::Outcome NetworkProbes::connect(const SocketAddress &target, std::uint16_t port, double timeout) const
{
    return TCPProbe::probe(target, port, timeout);
}

std::optional<DNSProbe::Outcome> NetworkProbes::lookup(const QString &name, double timeout,
                                                      const QStringList &servers) const
{
    return DNSProbe::lookup(name, timeout, servers);
}

void NetworkProbes::pause(double seconds) const
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool NetworkProbes::traceroute(const SocketAddress &target, const Traceroute::IsCancelled &isCancelled,
                               const Traceroute::Progress &progress) const
{
    return Traceroute::run(target, isCancelled, progress);
}

namespace {

// A handshake answered, or refused by the target itself: someone is there.
bool wasHeard(const TCPProbe::Outcome &connect)
{
    return connect.kind == TCPProbe::Outcome::Kind::connected
        || (connect.kind == TCPProbe::Outcome::Kind::failed && connect.error == ECONNREFUSED);
}

} // namespace

bool isRefusedBySystem(int error)
{
    return error == EPERM || error == EACCES;
}

ProbeOutcome probeTarget(const CyclePlanEntry &entry, std::uint16_t sequence,
                         const std::optional<IPv4Subnet> &subnet, const NetworkProbes &probes,
                         const std::atomic_bool *abandoned)
{
    ProbeOutcome outcome;
    const std::optional<SocketAddress> address = probes.resolve(entry.host, resolveTimeout);
    if (!address) {
        outcome.unresolved = true;
        return outcome;
    }
    const bool isLocal = subnet && subnet->contains(*address);

    for (const LatencyMethod method : entry.plan) {
        if (abandoned && *abandoned)
            return outcome;
        if (method == LatencyMethod::icmp) {
            const ICMPPing::Outcome echo = probes.echo(*address, entry.host, sequence,
                                                       entry.inTCPMode || entry.missedLast ? icmpTimeoutAfterMiss
                                                                                           : icmpTimeout,
                                                       false);
            if (echo.kind == ICMPPing::Outcome::Kind::reply) {
                outcome.latencyMs = echo.milliseconds;
                outcome.method = LatencyMethod::icmp;
                outcome.icmpAnswered = true;
                return outcome;
            }
            // A refused echo says nothing about the target: the system may refuse
            // echo sockets altogether (ping_group_range), so TCP still gets its turn.
            outcome.icmpAnswered = false;
            continue;
        }
        const TCPProbe::Outcome connect = probes.connect(*address, tcpPort, tcpTimeout);
        if (wasHeard(connect))
            outcome.heard = true;
        if (connect.kind == TCPProbe::Outcome::Kind::connected) {
            // A handshake that needed a resent segment measured the resend, not the line: a loss.
            if (connect.retransmitted || connect.milliseconds >= synRetransmitMilliseconds)
                return outcome;
            outcome.latencyMs = connect.milliseconds;
            outcome.method = LatencyMethod::tcp;
            return outcome;
        }
        if (connect.kind == TCPProbe::Outcome::Kind::failed && isLocal && isRefusedBySystem(connect.error)) {
            outcome.blocked = true;
            return outcome;
        }
    }
    if ((!entry.confirmsSilence && !entry.asksOnceMore) || outcome.heard || outcome.latencyMs
        || (abandoned && *abandoned))
        return outcome;
    if (!entry.confirmsSilence) {
        if (outcome.icmpAnswered == false)
            outcome.heard = probes.echo(*address, entry.host, sequence, icmpTimeoutAfterMiss, true).kind
                == ICMPPing::Outcome::Kind::reply;
        else if (entry.plan.contains(LatencyMethod::tcp))
            outcome.heard = wasHeard(probes.connect(*address, tcpPort, tcpTimeout));
        return outcome;
    }
    if (!entry.plan.contains(LatencyMethod::tcp)) {
        const TCPProbe::Outcome connect = probes.connect(*address, tcpPort, tcpTimeout);
        outcome.heard = wasHeard(connect);
    }
    if (!outcome.heard && !(abandoned && *abandoned))
        outcome.heard = probes.echo(*address, entry.host, sequence, icmpTimeoutAfterMiss, true).kind
            == ICMPPing::Outcome::Kind::reply;
    return outcome;
}

// MARK: Ping targets

std::optional<bool> PingTarget::record(const ProbeOutcome &outcome, const QDateTime &at, bool lossCounts)
{
    isUnresolved = outcome.unresolved;
    isBlocked = outcome.blocked;
    if (outcome.icmpAnswered) {
        lastICMPAttempt = at;
        icmpMisses = *outcome.icmpAnswered ? 0 : icmpMisses + 1;
    }
    latencyMs = outcome.latencyMs;
    if (latencyMs) {
        method = outcome.method;
        history.append(*latencyMs, at);
    }
    // A refusal by the system is no packet loss.
    if (outcome.blocked)
        return std::nullopt;

    lastRoundAt = at;
    if (outcome.icmpAnswered == true || outcome.heard || latencyMs) {
        silentRounds = 0;
        silentSince = at;
    } else {
        if (!silentSince)
            silentSince = at;
        ++silentRounds;
    }

    // An echo lost on the way to a target that answers echoes is a lost round,
    // whatever TCP found afterwards; a target behind an echo filter is measured by TCP.
    const bool echoLost = outcome.icmpAnswered == false;
    const bool answered = latencyMs.has_value() && !(echoLost && answersICMP);
    if (outcome.icmpAnswered == true) {
        answersICMP = true;
        tcpOnlyRounds = 0;
    } else if (echoLost && latencyMs && ++tcpOnlyRounds >= filteredEchoRounds) {
        answersICMP = false;
    }

    if (!answered && !lossCounts)
        return answered;
    recentResults.append(answered);
    while (recentResults.size() > recentResultsLimit)
        recentResults.removeFirst();
    lossPercent = double(lostPings()) / double(recentResults.size()) * 100.0;
    recentLatencies.append(latencyMs);
    while (recentLatencies.size() > latencyHoldRounds)
        recentLatencies.removeFirst();
    return answered;
}

bool PingTarget::isSilent() const
{
    if (silentRounds >= downRounds)
        return true;
    return silentRounds >= slowDownRounds && silentSince && lastRoundAt
        && double(silentSince->msecsTo(*lastRoundAt)) >= slowDownSeconds * 1000;
}

void PingTarget::restartWindow()
{
    if (recentResults.isEmpty())
        return;
    // A round heard by its second ask is the outage's last, not the line's first.
    recentResults = recentResults.last() ? QList<bool>{true} : QList<bool>{};
    lossPercent = 0.0;
}

void RouterProbe::restartWindow()
{
    const qsizetype lastLoss = recentResults.lastIndexOf(false);
    if (lastLoss >= 0)
        recentResults = recentResults.sliced(lastLoss + 1);
}

int PingTarget::trailingLosses() const
{
    int count = 0;
    for (auto it = recentResults.crbegin(); it != recentResults.crend() && !*it; ++it)
        ++count;
    return count;
}

std::optional<double> PingTarget::heldLatencyMs() const
{
    std::optional<double> held = latencyMs;
    for (const std::optional<double> &latency : recentLatencies) {
        if (latency && (!held || *latency > *held))
            held = latency;
    }
    return held;
}

std::optional<QString> PingTarget::latencyText() const
{
    if (!latencyMs)
        return std::nullopt;
    const QString number = Format::number(*latencyMs, 0);
    if (method == LatencyMethod::tcp)
        return QCoreApplication::translate("PingTarget", "%1 ms over TCP").arg(number);
    return number + QStringLiteral(" ms");
}

std::optional<double> PingTarget::jitterMs() const
{
    const QList<Sample> &samples = history.samples();
    const qsizetype count = std::min<qsizetype>(samples.size(), jitterSamples);
    if (count < 2)
        return std::nullopt;
    double sum = 0;
    for (qsizetype i = samples.size() - count + 1; i < samples.size(); ++i)
        sum += std::abs(samples[i].value - samples[i - 1].value);
    return sum / double(count - 1);
}

std::optional<double> PingTarget::typical(const TimeSeries &history, const QDateTime &now)
{
    const QList<Sample> &samples = history.samples();
    double sum = 0;
    int kept = 0;
    for (qsizetype i = std::max<qsizetype>(0, samples.size() - typicalSamples); i < samples.size(); ++i) {
        // A sample dated ahead of now (the clock was set back) is stale, not fresh.
        const qint64 age = samples[i].date.msecsTo(now);
        if (age < 0 || age > typicalMaxAgeMilliseconds)
            continue;
        sum += samples[i].value;
        ++kept;
    }
    if (kept == 0)
        return std::nullopt;
    return sum / kept;
}

bool NetworkMonitor::allDown(const QList<PingTarget> &targets)
{
    // The latest rounds decide, not the whole window: an outage is named once
    // every target has been silent long enough, however many answers came before.
    bool anyCounted = false;
    for (const PingTarget &target : targets) {
        if (target.recentResults.isEmpty())
            continue;
        anyCounted = true;
        if (!target.isSilent())
            return false;
    }
    return anyCounted;
}

// MARK: Ping cycle

void NetworkMonitor::setTargets(const QStringList &hosts)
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

void NetworkMonitor::sendPings(int cycles, bool requested)
{
    if (pingRunner) {
        pingRunner(cycles, requested);
        return;
    }
    if (!m_isConnected) {
        // The timer's rounds while the link is down are rounds lost in time.
        if (!requested)
            countOfflineRound();
        return;
    }
    // A run of several cycles holds the line until it is done.
    if (m_pingInFlight)
        return;
    const bool run = cycles > 1;
    // Automatic pings never run during a speed test; a user's request does.
    if (!requested && m_platform.speedTestIsIdle && !m_platform.speedTestIsIdle())
        return;
    // A round starts every interval whatever the previous ones still wait for, so
    // that lost rounds count in time; only rounds stuck past every time-out wait.
    if (!run && m_roundsInFlight >= maxRoundsInFlight)
        return;

    if (run)
        m_pingInFlight = true;
    else
        ++m_roundsInFlight;
    assignIfChanged(m_isMeasuring, true, [&] { Q_EMIT isMeasuringChanged(); });

    const QDateTime now = m_clock.now();
    // A details reading dated in the future (the clock was set back) counts as old.
    const bool detailsFresh = m_detailsReadAt && m_detailsReadAt->msecsTo(now) >= 0
        && m_detailsReadAt->msecsTo(now) <= detailsMaxAgeMilliseconds;
    auto measure = [this, requested, cycles, run] {
        probeDNS(requested);
        runCycle(cycles, run);
    };
    // The router, the name servers and the subnet of the cycle come from the details:
    // the cycle waits for a fresh read, or for the read under way after a path change.
    if (requested || !detailsFresh)
        readDetails(std::move(measure));
    else if (m_detailsReadInFlight)
        m_afterDetails.append(std::move(measure));
    else
        measure();
}

void NetworkMonitor::countOfflineRound()
{
    const QDateTime now = m_clock.now();
    // A computer long away from any network is not losing rounds.
    if (!m_disconnectedAt || m_disconnectedAt->msecsTo(now) < 0
        || m_disconnectedAt->msecsTo(now) > offlineRoundsMilliseconds)
        return;
    logRound(false);
}

void NetworkMonitor::logRound(bool answered)
{
    m_rounds.append({++m_roundCount, answered});
    while (m_rounds.size() > roundLogLimit)
        m_rounds.removeFirst();
}

void NetworkMonitor::runCycle(int remaining, bool ofRun)
{
    const QDateTime now = m_clock.now();
    ++m_pingSequence; // wraps from 65535 to 0
    const std::uint16_t sequence = m_pingSequence;
    probeRouter(sequence);

    QList<CyclePlanEntry> plan;
    plan.reserve(m_targets.size());
    for (const PingTarget &target : std::as_const(m_targets))
        plan.append({target.host, probePlan(target, now), target.method == LatencyMethod::tcp,
                     target.icmpMisses > 0, pingInterval() >= confirmIntervalSeconds,
                     pingInterval() < confirmIntervalSeconds});
    const std::optional<IPv4Subnet> subnet = IPv4Subnet::create(m_details.ipv4, m_details.subnetMask);

    // Rounds overlap, each on a queue of its own, and are applied in the order they started.
    const quint64 round = m_roundsStarted++;
    SerialQueue &queue = *m_roundQueues[round % m_roundQueues.size()];
    queue.async(
        this,
        [plan, sequence, subnet, probes = m_platform.probes, abandoned = m_abandoned] {
            QList<CycleResult> results;
            for (const CyclePlanEntry &entry : plan) {
                if (*abandoned)
                    break;
                results.append({entry.host, probeTarget(entry, sequence, subnet, *probes, abandoned.get())});
            }
            return results;
        },
        [this, remaining, ofRun, round](const QList<CycleResult> &results) {
            m_arrivedRounds.insert(round, {results, remaining, ofRun});
            for (auto next = m_arrivedRounds.find(m_roundsApplied); next != m_arrivedRounds.end();
                 next = m_arrivedRounds.find(m_roundsApplied)) {
                const ArrivedRound arrived = next.value();
                m_arrivedRounds.erase(next);
                ++m_roundsApplied;
                applyCycle(arrived.results, arrived.remaining, arrived.ofRun, m_roundsApplied - 1);
            }
        });
}

void NetworkMonitor::applyCycle(const QList<CycleResult> &results, int remaining, bool ofRun, quint64 round)
{
    const QDateTime now = m_clock.now();
    assignIfChanged(m_lastMeasuredAt, std::optional<QDateTime>(now), [&] { Q_EMIT lastMeasuredAtChanged(); });
    m_lastMeasuredUptime = m_clock.monotonicSeconds();

    const bool wasDown = allDown(m_targets);
    // Results of hosts that were removed meanwhile are dropped.
    std::optional<bool> firstTargetRound;
    for (const CycleResult &result : results) {
        for (PingTarget &target : m_targets) {
            if (target.host == result.host) {
                const std::optional<bool> counted = target.record(result.outcome, now, round >= m_outageTailEnd);
                if (&target == &m_targets.first())
                    firstTargetRound = counted;
                break;
            }
        }
    }
    if (firstTargetRound)
        logRound(*firstTargetRound);
    if (wasDown && !allDown(m_targets)) {
        // The line is back: loss and level are judged afresh, not over the outage's rounds.
        m_outageTailEnd = m_roundsStarted;
        for (PingTarget &target : m_targets)
            target.restartWindow();
        if (m_router) {
            m_router->restartWindow();
            Q_EMIT routerChanged();
        }
        checkDNSAfterOutage();
    }
    Q_EMIT targetsChanged();

    if (ofRun && remaining > 1 && m_isConnected) {
        QTimer::singleShot(nextCycleDelayMilliseconds, this, [this, remaining] { runCycle(remaining - 1, true); });
        return;
    }
    if (ofRun)
        m_pingInFlight = false;
    else if (m_roundsInFlight > 0)
        --m_roundsInFlight;
    if (!m_pingInFlight && m_roundsInFlight == 0)
        assignIfChanged(m_isMeasuring, false, [&] { Q_EMIT isMeasuringChanged(); });
}

void NetworkMonitor::expireStaleResults()
{
    // Automatic pings keep the results fresh.
    if (pingInterval() > 0)
        return;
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

    if (m_router) {
        RouterProbe fresh;
        fresh.address = m_router->address;
        fresh.hasAnswered = m_router->hasAnswered;
        m_router = std::move(fresh);
        Q_EMIT routerChanged();
    }
    assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
}

} // namespace Orlicat
