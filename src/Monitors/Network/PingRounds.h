#pragma once

#include "Readings/NetworkMonitorTypes.h"
#include "Monitors/Network/RoundLog.h"
#include "Monitors/Network/RoundQueues.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class DNSChecker;
class NetworkDetailsReader;
class NetworkLink;
class NetworkProbes;
class PingSchedule;
class RouterProber;

// The ping targets and the rounds that measure them: each round probes every
// target by its plan, echoes the router and, now and then, checks DNS. Lives on
// the main thread; the rounds run on queues of their own.
class PingRounds final : public QObject
{
    Q_OBJECT

public:
    // What the rounds read and start beside the targets.
    struct Parts
    {
        const NetworkLink &link;
        NetworkDetailsReader &details;
        RouterProber &router;
        DNSChecker &dns;
        const PingSchedule &schedule;
    };

    PingRounds(const Clock &clock, Parts parts, std::shared_ptr<const NetworkProbes> probes,
               std::function<bool()> speedTestIsIdle, std::shared_ptr<std::atomic_bool> abandoned,
               const QString &defaultTarget, QObject *parent = nullptr);

    const QList<PingTarget> &targets() const { return m_targets; }
    void setTargets(const QStringList &hosts);
    // The IPv6 address each target is asked by where the link reaches the
    // internet by IPv6 only: the default targets' own; a target the user set has none.
    void setIPv6Twins(const QHash<QString, QString> &twins) { m_ipv6Twins = twins; }
    bool isMeasuring() const { return m_isMeasuring; }
    std::optional<QDateTime> lastMeasuredAt() const { return m_lastMeasuredAt; }
    RoundLog &log() { return m_log; }
    const RoundLog &log() const { return m_log; }
    // The sequence number of the last cycle; setting it continues the numbering from there.
    std::uint16_t sequence() const { return m_sequence; }
    void setSequence(std::uint16_t sequence) { m_sequence = sequence; }
    const RoundQueues &queues() const { return m_queues; }

    // Sends `cycles` rounds (a run when more than one); `requested` by the user, not the timer.
    void send(int cycles, bool requested);
    // When set, replaces the run of ping cycles (tests count the runs through it).
    std::function<void(int cycles, bool requested)> runner;
    // Clears results gone stale while no automatic pings run.
    void expireStaleResults();

    static QList<LatencyMethod> probePlan(const PingTarget &target, const QDateTime &now);
    // The address `host` is asked by: its IPv6 twin on a link that reaches the
    // internet by IPv6 only (an IPv4 address leads nowhere there), else the host.
    static QString askedAddress(const QString &host, const QHash<QString, QString> &ipv6Twins, bool ipv6Only);
    // Every target with results has been silent long enough (PingTarget::isSilent).
    static bool allDown(const QList<PingTarget> &targets) { return allTargetsDown(targets); }

Q_SIGNALS:
    void targetsChanged();
    void isMeasuringChanged();
    void lastMeasuredAtChanged();

private:
    void runCycle(int remaining, bool ofRun);
    // Applies the results of the round sent at `sentAt`.
    void applyCycle(const QList<CycleResult> &results, int remaining, bool ofRun, quint64 round,
                    std::uint16_t sequence, const QDateTime &sentAt);
    void ageWindows();
    // Whether a round's results end a silence of every target (see RoundQueues::GoesFirst).
    bool endsSilence(const QList<CycleResult> &results) const;

    const Clock &m_clock;
    Parts m_parts;
    std::shared_ptr<const NetworkProbes> m_probes;
    std::function<bool()> m_speedTestIsIdle;
    std::shared_ptr<std::atomic_bool> m_abandoned;
    QList<PingTarget> m_targets;
    QHash<QString, QString> m_ipv6Twins;
    bool m_isMeasuring = false;
    std::optional<QDateTime> m_lastMeasuredAt;
    std::optional<double> m_lastMeasuredUptime; // the age of the results
    bool m_runInFlight = false; // a run of several cycles
    int m_roundsInFlight = 0;   // automatic or single rounds started and not yet applied
    // Rounds started before this one began while the line was down: ending after
    // it came back, their losses are the outage's, not the new loss window's.
    quint64 m_outageTailEnd = 0;
    // The newest round applied.
    std::optional<quint64> m_newestApplied;
    std::uint16_t m_sequence = 0;
    RoundLog m_log;
    RoundQueues m_queues;
};

} // namespace Orlicat
