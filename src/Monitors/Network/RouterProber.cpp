#include "Monitors/Network/RouterProber.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/NetworkDetailsReader.h"
#include "Monitors/Network/PingCycle.h"

#include <QHostAddress>

namespace Orlicat {
namespace {

constexpr double routerTimeout = 1;
// Keeps the router's echoes apart from the targets' echoes of the same cycle.
constexpr std::uint16_t routerSequenceOffset = 20000;
// Probes in flight at once each have a queue.
constexpr int routerQueues = 3;

} // namespace

RouterProber::RouterProber(const Clock &clock, const NetworkDetailsReader &details,
                           std::shared_ptr<const NetworkProbes> probes, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_details(details)
    , m_probes(std::move(probes))
{
    for (int i = 0; i < routerQueues; ++i)
        m_queues.push_back(
            std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.router"), SerialQueue::Priority::Utility));
}

RouterProber::~RouterProber() = default;

void RouterProber::probe(std::uint16_t sequence)
{
    // Probes keep the rounds' cadence: one that waits for its time-out does not hold back the next.
    if (m_probesInFlight >= int(m_queues.size()))
        return;
    const std::optional<QString> gateway = m_details.details().gateway;
    const std::optional<SocketAddress> address = gateway ? SocketAddress::fromScopedLiteral(*gateway) : std::nullopt;
    // An IPv6 router is asked too: on a link of IPv6 alone it is the only one. A
    // link-local one is reached only with its interface.
    const bool unreachable =
        !address || (address->isIPv6() && !gateway->contains(QLatin1Char('%')) && QHostAddress(*gateway).isLinkLocal());
    if (unreachable) {
        m_router.reset();
        return;
    }
    if (!m_router || m_router->address != *gateway) {
        RouterProbe fresh;
        fresh.address = *gateway;
        fresh.windowSeconds = m_windowSeconds;
        m_router = std::move(fresh);
    }
    ++m_probesInFlight;
    const bool quiet = m_router->isBlocked;
    const std::uint16_t routerSequence = std::uint16_t(sequence + routerSequenceOffset);

    m_queues[m_probesStarted++ % m_queues.size()]->async(
        this, m_probes,
        [](const NetworkProbes &probes, const SocketAddress &target, const QString &host, std::uint16_t routerSequence,
           bool quiet) { return probes.echo(target, host, routerSequence, routerTimeout, quiet); },
        [this, host = *gateway, sequence, sentAt = m_clock.now()](const ICMPPing::Outcome &outcome) {
            apply(host, outcome, sequence, sentAt);
        },
        *address, *gateway, routerSequence, quiet);
}

void RouterProber::apply(const QString &gateway, const ICMPPing::Outcome &outcome, std::uint16_t sequence,
                         const QDateTime &sentAt)
{
    --m_probesInFlight;
    // The record was cleared or replaced for another gateway meanwhile.
    if (!m_router || m_router->address != gateway)
        return;
    // Dated when it was sent, as the targets' rounds are.
    m_router->record(outcome, sentAt, sequence);
}

void RouterProber::forget()
{
    m_router.reset();
}

void RouterProber::ageWindow(const QDateTime &now)
{
    if (m_router)
        m_router->ageWindow(now);
}

void RouterProber::setWindowSeconds(double seconds)
{
    m_windowSeconds = seconds;
    if (m_router)
        m_router->windowSeconds = seconds;
}

void RouterProber::restartWindow()
{
    if (!m_router)
        return;
    m_router->restartWindow();
}

void RouterProber::expire()
{
    if (!m_router)
        return;
    RouterProbe fresh;
    fresh.address = m_router->address;
    fresh.hasAnswered = m_router->hasAnswered;
    fresh.windowSeconds = m_windowSeconds;
    m_router = std::move(fresh);
}

} // namespace Orlicat
