#include "Monitors/Network/DNSChecker.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/DNSCheck.h"
#include "Monitors/Network/NetworkDetailsReader.h"
#include "Monitors/Network/PingCycle.h"

#include <algorithm>

namespace Orlicat {
namespace {

// Automatic runs check DNS at most this often.
constexpr qint64 checkIntervalMilliseconds = 30'000;

bool isAnswer(const std::optional<DNSProbe::Outcome> &outcome)
{
    return outcome && outcome->kind == DNSProbe::Outcome::Kind::answered;
}

} // namespace

DNSChecker::DNSChecker(const Clock &clock, const NetworkDetailsReader &details,
                       std::shared_ptr<const NetworkProbes> probes, std::shared_ptr<std::atomic_bool> abandoned,
                       QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_details(details)
    , m_probes(std::move(probes))
    , m_abandoned(std::move(abandoned))
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.dns"), SerialQueue::Priority::Utility))
{
}

DNSChecker::~DNSChecker() = default;

std::optional<DNSProbe::Outcome> DNSChecker::better(const std::optional<DNSProbe::Outcome> &a,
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

void DNSChecker::check(bool force)
{
    if (m_inFlight)
        return;
    const QStringList servers = m_details.details().dnsServers;
    if (servers.isEmpty()) {
        assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
        return;
    }
    const QDateTime now = m_clock.now();
    // A check dated in the future (the clock was set back) does not hold off the next one.
    if (!force && m_lastProbe) {
        const qint64 age = m_lastProbe->msecsTo(now);
        if (age >= 0 && age < checkIntervalMilliseconds)
            return;
    }
    m_lastProbe = now;
    m_inFlight = true;
    m_queue->async(
        this, m_probes,
        [](const auto &probes, const QStringList &servers, const std::shared_ptr<std::atomic_bool> &abandoned) {
            return measureDNS(probes, servers, abandoned.get());
        },
        [this, epoch = m_epoch](const std::optional<DNSProbe::Outcome> &outcome) { apply(outcome, epoch); }, servers,
        m_abandoned);
}

void DNSChecker::checkAfterOutage()
{
    // A check from the outage says nothing about the line that came back.
    ++m_epoch;
    m_lastProbe.reset();
    assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
    check(false);
}

void DNSChecker::forget()
{
    clear();
    m_lastProbe.reset();
}

void DNSChecker::clear()
{
    assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
}

void DNSChecker::apply(const std::optional<DNSProbe::Outcome> &outcome, int epoch)
{
    m_inFlight = false;
    // Started while the line was down: measure the line that is back instead.
    if (epoch != m_epoch) {
        check(false);
        return;
    }
    std::optional<DNSCheck> check;
    if (outcome)
        check = DNSCheck{*outcome, m_clock.now()};
    // A path change cleared the check while it ran: the result belongs to the old connection.
    if (!m_lastProbe)
        return;
    assignIfChanged(m_dns, std::move(check), [&] { Q_EMIT dnsChanged(); });
}

} // namespace Orlicat
