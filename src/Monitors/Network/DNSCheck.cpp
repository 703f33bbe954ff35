#include "Monitors/Network/DNSCheck.h"

#include "Monitors/Network/DNSChecker.h"
#include "Monitors/Network/PingCycle.h"

#include <algorithm>

namespace Orlicat {

namespace {

constexpr double lookupTimeout = 2.5;
// A first answer faster than this stands alone.
constexpr double slowAnswerMilliseconds = 500;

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
    return DNSChecker::better(first, second);
}

} // namespace Orlicat
