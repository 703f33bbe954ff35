#include "Monitors/Network/PingRounds.h"

namespace Orlicat {

namespace {

// A target measured over TCP tries ICMP again at most this often.
constexpr qint64 icmpRetryMilliseconds = 60'000;

} // namespace

QList<LatencyMethod> PingRounds::probePlan(const PingTarget &target, const QDateTime &now)
{
    if (target.method == LatencyMethod::tcp) {
        // A target that answers echoes was put on TCP by a lost echo (loss, an
        // outage's end): it tries the echo first every round and leaves TCP at once.
        if (target.answersICMP)
            return {LatencyMethod::icmp, LatencyMethod::tcp};
        // An attempt dated after now (the clock was set back) is due, not recent.
        const qint64 sinceAttempt = target.lastICMPAttempt ? target.lastICMPAttempt->msecsTo(now) : 0;
        if (!target.lastICMPAttempt || sinceAttempt < 0 || sinceAttempt >= icmpRetryMilliseconds)
            return {LatencyMethod::icmp, LatencyMethod::tcp};
        return {LatencyMethod::tcp};
    }
    // Every recorded cycle missed ICMP (also a fresh target), or ICMP has just started failing.
    if (target.icmpMisses == target.recentResults.size() || target.icmpMisses >= 2)
        return {LatencyMethod::icmp, LatencyMethod::tcp};
    return {LatencyMethod::icmp};
}

QString PingRounds::askedAddress(const QString &host, const QHash<QString, QString> &ipv6Twins, bool ipv6Only)
{
    return ipv6Only ? ipv6Twins.value(host, host) : host;
}

} // namespace Orlicat
