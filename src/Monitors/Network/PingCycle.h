#pragma once

#include "Monitors/Network/DNSProbe.h"
#include "Monitors/Network/ICMPPing.h"
#include "Monitors/Network/IPv4Subnet.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Monitors/Network/SocketAddress.h"
#include "Monitors/Network/TCPProbe.h"
#include "Monitors/Network/Traceroute.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

namespace Orlicat {

// The probes the network monitor's background jobs send: name resolution, ICMP
// echo, TCP connect, the DNS query and the traceroute. Called on background
// queues, several at once; tests replace them.
class NetworkProbes
{
public:
    virtual ~NetworkProbes() = default;

    virtual std::optional<SocketAddress> resolve(const QString &host, double timeout) const;
    virtual ICMPPing::Outcome echo(const SocketAddress &target, const QString &host, std::uint16_t sequence,
                                   double timeout, bool quiet) const;
    virtual TCPProbe::Outcome connect(const SocketAddress &target, std::uint16_t port, double timeout) const;
    // Asks the first usable of `servers`, the connection's name servers.
    virtual std::optional<DNSProbe::Outcome> lookup(const QString &name, double timeout,
                                                    const QStringList &servers) const;
    // The pause between the detailed latency test's probes.
    virtual void pause(double seconds) const;
    // Traces the route to `target` (see Traceroute::run).
    virtual bool traceroute(const SocketAddress &target, const Traceroute::IsCancelled &isCancelled,
                            const Traceroute::Progress &progress) const;
};

// One target's entry of a cycle plan, taken on the main thread.
struct CyclePlanEntry
{
    QString host;
    QList<LatencyMethod> plan; // tried in order
    bool inTCPMode = false;    // the target was measured over TCP when planned
    bool missedLast = false;   // its last echo went unanswered
    // A round that hears nothing asks again by TCP and echo before it counts as silent:
    // at a long interval few rounds must tell an outage from heavy loss.
    bool confirmsSilence = false;
    // A round that hears nothing asks once more the way it asked (echo, else TCP)
    // before it counts as silent: at a short interval, lost echoes run six in a
    // row every few minutes under heavy loss, and with a second ask practically never.
    bool asksOnceMore = false;
    // What is resolved and asked in the host's stead; empty: the host itself.
    QString address{};
};

// Probes one target by its plan; blocks for up to the sum of the time-outs,
// less when `abandoned` is raised meanwhile (checked between the probes).
ProbeOutcome probeTarget(const CyclePlanEntry &entry, std::uint16_t sequence,
                         const std::optional<IPv4Subnet> &subnet, const NetworkProbes &probes,
                         const std::atomic_bool *abandoned = nullptr);

} // namespace Orlicat
