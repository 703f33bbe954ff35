#include "Monitors/Network/PingCycle.h"

#include "Core/Format.h"
#include "Monitors/Network/HostResolver.h"

#include <QCoreApplication>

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
    const std::optional<SocketAddress> address =
        probes.resolve(entry.address.isEmpty() ? entry.host : entry.address, resolveTimeout);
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

std::optional<bool> PingTarget::record(const ProbeOutcome &outcome, const QDateTime &at, bool lossCounts,
                                       std::optional<std::uint16_t> sequence)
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
    trail.record(sequence, at, answered);
    while (recentResults.size() > recentResultsLimit)
        recentResults.removeFirst();
    lossPercent = double(lostPings()) / double(recentResults.size()) * 100.0;
    ageWindow(at);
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
    trail.keepLast(recentResults.size());
    lossPercent = 0.0;
}

void PingTarget::ageWindow(const QDateTime &now)
{
    const qsizetype old =
        trail.olderThan(recentResults.size(), now.addMSecs(-qint64(lossWindowSeconds * 1000)));
    if (old == 0)
        return;
    recentResults.remove(0, old);
    lossPercent = recentResults.isEmpty() ? 0.0 : double(lostPings()) / double(recentResults.size()) * 100.0;
}

void RouterProbe::restartWindow()
{
    const qsizetype lastLoss = recentResults.lastIndexOf(false);
    if (lastLoss >= 0) {
        recentResults = recentResults.sliced(lastLoss + 1);
        trail.keepLast(recentResults.size());
    }
}

void RouterProbe::ageWindow(const QDateTime &now)
{
    const qsizetype old =
        trail.olderThan(recentResults.size(), now.addMSecs(-qint64(PingTarget::lossWindowSeconds * 1000)));
    recentResults.remove(0, old);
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

} // namespace Orlicat
