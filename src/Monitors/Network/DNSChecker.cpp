#include "Monitors/Network/DNSChecker.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/DNSCheck.h"
#include "Monitors/Network/NetworkDetailsReader.h"
#include "Monitors/Network/PingCycle.h"

#include <algorithm>

namespace Orlicat {
namespace {

// Automatic runs check DNS at most this often.
constexpr qint64 checkIntervalMilliseconds = 30'000;
// A check that heard nothing is asked again this soon, at the next round after it.
constexpr qint64 recheckSilenceMilliseconds = 5'000;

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
    // Failed both times: a reply that says so speaks for the server.
    if (a && b)
        return a->replied ? a : b;
    return std::nullopt;
}

void DNSChecker::check(bool force)
{
    if (m_inFlight)
        return;
    const QStringList servers = m_details.details().dnsServers;
    if (servers.isEmpty()) {
        m_dns.reset();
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
        [this, epoch = m_epoch](const DNSMeasurement &measured) { apply(measured, epoch); }, servers,
        m_abandoned);
}

void DNSChecker::checkAfterOutage()
{
    // A check from the outage says nothing about the line that came back.
    ++m_epoch;
    m_lastProbe.reset();
    m_answers.clear();
    m_silentOnce = false;
    m_dns.reset();
    check(false);
}

void DNSChecker::forget()
{
    clear();
    m_lastProbe.reset();
    m_answers.clear();
    m_silentOnce = false;
}

void DNSChecker::clear()
{
    m_dns.reset();
}

void DNSChecker::apply(const DNSMeasurement &measured, int epoch)
{
    m_inFlight = false;
    // Started while the line was down: measure the line that is back instead.
    if (epoch != m_epoch) {
        check(false);
        return;
    }
    // A path change cleared the check while it ran: the result belongs to the old connection.
    if (!m_lastProbe)
        return;
    const QDateTime now = m_clock.now();
    // Silence may be a lossy line's, which loses a check's every lookup now and
    // then: it is reported once the next check, soon after, hears nothing either.
    const bool silent = measured.outcome && measured.outcome->kind == DNSProbe::Outcome::Kind::noAnswer
        && !measured.outcome->replied;
    if (silent && !m_silentOnce) {
        m_silentOnce = true;
        m_lastProbe = now.addMSecs(recheckSilenceMilliseconds - checkIntervalMilliseconds);
        return;
    }
    m_silentOnce = silent;
    m_answers.add(measured.answeredMilliseconds, now);
    std::optional<DNSCheck> check;
    if (const std::optional<DNSProbe::Outcome> outcome = m_answers.judged(measured.outcome))
        check = DNSCheck{*outcome, now};
    m_dns = std::move(check);
}

} // namespace Orlicat
