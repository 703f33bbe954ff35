#include "Monitors/Network/DNSCheck.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/SerialQueue.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingCycle.h"

#include <algorithm>

namespace Orlicat {

namespace {

constexpr double lookupTimeout = 2.5;
// A first answer faster than this stands alone.
constexpr double slowAnswerMilliseconds = 500;
// Automatic runs check DNS at most this often.
constexpr qint64 checkIntervalMilliseconds = 30'000;

bool isAnswer(const std::optional<DNSProbe::Outcome> &outcome)
{
    return outcome && outcome->kind == DNSProbe::Outcome::Kind::answered;
}

} // namespace

std::optional<DNSProbe::Outcome> measureDNS(const NetworkProbes &probes, const QStringList &servers,
                                            const std::atomic_bool *abandoned)
{
    const std::optional<DNSProbe::Outcome> first = probes.lookup(DNSProbe::uniqueName(), lookupTimeout, servers);
    if ((isAnswer(first) && first->milliseconds < slowAnswerMilliseconds) || (abandoned && *abandoned))
        return first;
    const std::optional<DNSProbe::Outcome> second = probes.lookup(DNSProbe::uniqueName(), lookupTimeout, servers);
    return NetworkMonitor::better(first, second);
}

std::optional<DNSProbe::Outcome> NetworkMonitor::better(const std::optional<DNSProbe::Outcome> &a,
                                                        const std::optional<DNSProbe::Outcome> &b)
{
    if (isAnswer(a) && isAnswer(b))
        return DNSProbe::Outcome::answered(std::min(a->milliseconds, b->milliseconds));
    if (isAnswer(a))
        return a;
    if (isAnswer(b))
        return b;
    if (a && b)
        return DNSProbe::Outcome::noAnswer();
    return std::nullopt;
}

void NetworkMonitor::probeDNS(bool force)
{
    if (m_dnsInFlight)
        return;
    if (m_details.dnsServers.isEmpty()) {
        assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
        return;
    }
    const QDateTime now = m_clock.now();
    // A check dated in the future (the clock was set back) does not hold off the next one.
    if (!force && m_lastDNSProbe) {
        const qint64 age = m_lastDNSProbe->msecsTo(now);
        if (age >= 0 && age < checkIntervalMilliseconds)
            return;
    }
    m_lastDNSProbe = now;
    m_dnsInFlight = true;
    m_dnsQueue->async(
        this,
        [probes = m_platform.probes, servers = m_details.dnsServers, abandoned = m_abandoned] {
            return measureDNS(*probes, servers, abandoned.get());
        },
        [this, epoch = m_dnsEpoch](const std::optional<DNSProbe::Outcome> &outcome) {
            applyDNSOutcome(outcome, epoch);
        });
}

void NetworkMonitor::checkDNSAfterOutage()
{
    // A check from the outage says nothing about the line that came back.
    ++m_dnsEpoch;
    m_lastDNSProbe.reset();
    assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
    probeDNS(false);
}

void NetworkMonitor::applyDNSOutcome(const std::optional<DNSProbe::Outcome> &outcome, int epoch)
{
    m_dnsInFlight = false;
    // Started while the line was down: measure the line that is back instead.
    if (epoch != m_dnsEpoch) {
        probeDNS(false);
        return;
    }
    std::optional<DNSCheck> check;
    if (outcome)
        check = DNSCheck{*outcome, m_clock.now()};
    // A path change cleared the check while it ran: the result belongs to the old connection.
    if (!m_lastDNSProbe)
        return;
    assignIfChanged(m_dns, std::move(check), [&] { Q_EMIT dnsChanged(); });
}

} // namespace Orlicat
