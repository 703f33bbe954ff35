/*
 * Converts latency methods to short words and back, and picks permission errors out from other
 * errno values.
 */
#include "Readings/ProbeResults.h"

#include <cerrno>

namespace Orlicat {

QString rawValue(LatencyMethod method)
{
    switch (method) {
    case LatencyMethod::icmp:
        return QStringLiteral("icmp");
    case LatencyMethod::tcp:
        return QStringLiteral("tcp");
    }
    return {};
}

// Matching is exact and case-sensitive: "ICMP" gives nullopt, not a default method.
std::optional<LatencyMethod> latencyMethodFromRaw(QStringView raw)
{
    if (raw == u"icmp")
        return LatencyMethod::icmp;
    if (raw == u"tcp")
        return LatencyMethod::tcp;
    return std::nullopt;
}

bool isRefusedBySystem(int error)
{
    return error == EPERM || error == EACCES;
}

} // namespace Orlicat
