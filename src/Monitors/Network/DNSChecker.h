#pragma once

#include "Monitors/Network/DNSCheck.h"
#include "Readings/NetworkMonitorTypes.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class NetworkDetailsReader;
class NetworkProbes;
class AbandonableQueue;

// Checks that the connection's name servers answer, at most every so often;
// silence is reported once a second check soon after hears nothing either.
// Lives on the main thread; the lookups run on the DNS queue.
class DNSChecker final : public QObject
{
    Q_OBJECT

public:
    DNSChecker(const Clock &clock, const NetworkDetailsReader &details, std::shared_ptr<const NetworkProbes> probes,
               std::shared_ptr<std::atomic_bool> abandoned, QObject *parent = nullptr);
    ~DNSChecker() override;

    std::optional<DNSCheck> dns() const { return m_dns; }
    // Whether a check's lookups are under way; a round starts none meanwhile.
    bool isChecking() const { return m_inFlight; }
    // Checks unless a check ran a moment ago (always when `force`).
    void check(bool force);
    // The line is back after an outage: a check from the outage says nothing about it.
    void checkAfterOutage();
    // A new connection: its name servers are checked afresh.
    void forget();
    // Results gone stale.
    void clear();
    static std::optional<DNSProbe::Outcome> better(const std::optional<DNSProbe::Outcome> &a,
                                                   const std::optional<DNSProbe::Outcome> &b);
    AbandonableQueue &queue() const { return *m_queue; }

private:
    void apply(const DNSMeasurement &measured, int epoch);

    const Clock &m_clock;
    const NetworkDetailsReader &m_details;
    std::shared_ptr<const NetworkProbes> m_probes;
    std::shared_ptr<std::atomic_bool> m_abandoned;
    std::optional<DNSCheck> m_dns;
    NameServerAnswers m_answers; // the current connection's
    bool m_inFlight = false;
    bool m_silentOnce = false; // the latest check heard nothing, and is asked again before it is reported
    std::optional<QDateTime> m_lastProbe;
    int m_epoch = 0; // raised when the line comes back: checks started before are dropped
    std::unique_ptr<AbandonableQueue> m_queue;
};

} // namespace Orlicat
