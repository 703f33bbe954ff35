/*
 * Folds one ping outcome into the router's record: a reply or a loss enters the recent results and
 * the trail, while a refusal by the system only marks the router blocked.
 */
#include "Monitors/Network/NetworkMonitorTypes.h"
#include "Monitors/Network/PingCycle.h"

namespace Orlicat {

namespace {

constexpr int recentResultsLimit = 20;

} // namespace

void RouterProbe::record(const ICMPPing::Outcome &outcome, const QDateTime &at, std::optional<std::uint16_t> sequence)
{
    measuredAt = at;
    if (outcome.kind == ICMPPing::Outcome::Kind::reply) {
        latencyMs = outcome.milliseconds;
        isBlocked = false;
        hasAnswered = true;
        history.append(outcome.milliseconds, at);
        recentResults.append(true);
        trail.record(sequence, at, true);
    } else {
        latencyMs.reset();
        // A refusal by the system is no loss; an unreachable router is.
        if (outcome.kind == ICMPPing::Outcome::Kind::failed && isRefusedBySystem(outcome.error)) {
            isBlocked = true;
            // Leaves before the results and the trail are touched, so a refused ping counts
            // neither as an answer nor as a loss.
            return;
        }
        isBlocked = false;
        recentResults.append(false);
        trail.record(sequence, at, false);
    }
    // New results go in at the end, so the oldest is the one dropped.
    while (recentResults.size() > recentResultsLimit)
        recentResults.removeFirst();
    ageWindow(at);
}

} // namespace Orlicat
