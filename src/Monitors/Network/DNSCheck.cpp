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
    std::optional<DNSProbe::Outcome> timed = first;
    if (!(isAnswer(first) && first->milliseconds < slowAnswerMilliseconds) && !(abandoned && *abandoned))
        timed = DNSChecker::better(first, probes.lookup(DNSProbe::uniqueName(), lookupTimeout, servers));
    if (!isAnswer(timed) || (abandoned && *abandoned))
        return timed;
    // "No such name" is the answer for a made-up name, and also what a resolver
    // gives that denies every name: a name that must exist tells them apart.
    const std::optional<DNSProbe::Outcome> known =
        probes.lookup(QString::fromLatin1(DNSProbe::rootName), lookupTimeout, servers);
    if (known && known->kind == DNSProbe::Outcome::Kind::noAnswer)
        return DNSProbe::Outcome::noAnswer();
    return timed;
}

} // namespace Orlicat
