#pragma once

#include "App/TimeSeries.h"
#include "Monitors/Network/TCPProbe.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The values the network monitor keeps for its ping targets, router and DNS
// checks. The probes and the ping cycle fill them; the monitor only holds them.
namespace Orlicat {

// One ping target and what its last cycles found.
struct PingTarget
{
    explicit PingTarget(QString host = {}) : host(std::move(host)) {}

    QString host;
    std::optional<double> latencyMs;
    std::optional<double> lossPercent;
    TimeSeries history{TimeSeries::monitorCapacity};
    QList<bool> recentResults; // oldest first, at most 20, true for an answer
    LatencyMethod method = LatencyMethod::icmp;
    int icmpMisses = 0;
    std::optional<QDateTime> lastICMPAttempt;
    bool isUnresolved = false;
    bool isBlocked = false;

    int lostPings() const { return int(recentResults.count(false)); }
};

// The router (default gateway) probe's state.
struct RouterProbe
{
    QString address;
    std::optional<double> latencyMs;
    QList<bool> recentResults;
    TimeSeries history{TimeSeries::monitorCapacity};
    bool isBlocked = false;
    bool hasAnswered = false;
    std::optional<QDateTime> measuredAt;

    int lostPings() const { return int(recentResults.count(false)); }
};

// The result of the last DNS check: the answer time in milliseconds, or none.
struct DNSCheck
{
    std::optional<double> outcome;
    QDateTime measuredAt;

    bool operator==(const DNSCheck &) const = default;
};

// The result of probing one target in one cycle.
struct ProbeOutcome
{
    std::optional<double> latencyMs;
    LatencyMethod method = LatencyMethod::icmp;
    std::optional<bool> icmpAnswered;
    bool unresolved = false;
    bool blocked = false;

    bool operator==(const ProbeOutcome &) const = default;
};

// The summary of a detailed latency test.
struct LatencyTestResult
{
    QString host;
    int sent = 0;
    int received = 0;
    std::optional<double> minMs;
    std::optional<double> averageMs;
    std::optional<double> maxMs;
    std::optional<double> jitterMs;
    QDateTime date;
    LatencyMethod method = LatencyMethod::icmp;

    bool operator==(const LatencyTestResult &) const = default;
};

} // namespace Orlicat
