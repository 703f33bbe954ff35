#include "Core/Clock.h"
#include "Core/SerialQueue.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingCycle.h"

namespace Orlicat {

namespace {

constexpr double routerTimeout = 1;
// Keeps the router's echoes apart from the targets' echoes of the same cycle.
constexpr std::uint16_t routerSequenceOffset = 20000;
constexpr int recentResultsLimit = 20;

} // namespace

void RouterProbe::record(const ICMPPing::Outcome &outcome, const QDateTime &at)
{
    measuredAt = at;
    if (outcome.kind == ICMPPing::Outcome::Kind::reply) {
        latencyMs = outcome.milliseconds;
        isBlocked = false;
        hasAnswered = true;
        history.append(outcome.milliseconds, at);
        recentResults.append(true);
    } else {
        latencyMs.reset();
        // A refusal by the system is no loss; an unreachable router is.
        if (outcome.kind == ICMPPing::Outcome::Kind::failed && isRefusedBySystem(outcome.error)) {
            isBlocked = true;
            return;
        }
        isBlocked = false;
        recentResults.append(false);
    }
    while (recentResults.size() > recentResultsLimit)
        recentResults.removeFirst();
}

void NetworkMonitor::probeRouter(std::uint16_t sequence)
{
    // Probes keep the rounds' cadence: one that waits for its time-out does not hold back the next.
    if (m_routerProbesInFlight >= int(m_routerQueues.size()))
        return;
    const std::optional<QString> gateway = m_details.gateway;
    const std::optional<SocketAddress> address = gateway ? SocketAddress::fromLiteral(*gateway) : std::nullopt;
    if (!address || address->isIPv6()) {
        if (m_router) {
            m_router.reset();
            Q_EMIT routerChanged();
        }
        return;
    }
    if (!m_router || m_router->address != *gateway) {
        RouterProbe fresh;
        fresh.address = *gateway;
        m_router = std::move(fresh);
        Q_EMIT routerChanged();
    }
    ++m_routerProbesInFlight;
    const bool quiet = m_router->isBlocked;
    const std::uint16_t routerSequence = std::uint16_t(sequence + routerSequenceOffset);

    m_routerQueues[m_routerProbesStarted++ % m_routerQueues.size()]->async(
        this,
        [probes = m_platform.probes, target = *address, host = *gateway, routerSequence, quiet] {
            return probes->echo(target, host, routerSequence, routerTimeout, quiet);
        },
        [this, host = *gateway](const ICMPPing::Outcome &outcome) { applyRouterOutcome(host, outcome); });
}

void NetworkMonitor::applyRouterOutcome(const QString &gateway, const ICMPPing::Outcome &outcome)
{
    --m_routerProbesInFlight;
    // The record was cleared or replaced for another gateway meanwhile.
    if (!m_router || m_router->address != gateway)
        return;
    m_router->record(outcome, m_clock.now());
    Q_EMIT routerChanged();
}

} // namespace Orlicat
