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
constexpr std::uint16_t tcpPort = 443;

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

} // namespace Orlicat
