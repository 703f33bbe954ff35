#include "Alerts/NameServerEvidence.h"

#include "Alerts/TransitionDetector.h"
#include "Readings/NameServerTiming.h"

#include <algorithm>

namespace Orlicat::NameServerEvidence {

static_assert(cleanSeconds >= TransitionDetector::calmEndsSpells, "a minute of calm ends a connection fault");
static_assert(RoundTrail::capacity > cleanRounds, "the trail must hold the clean rounds and the loss before them");

namespace {

// Whether the target's rounds were clean long enough before `began`, and since.
bool lineWasClean(const PingTarget &primary, const QDateTime &began)
{
    if (primary.lostPings() > 0)
        return false;
    const QList<TaggedRound> &rounds = primary.trail.rounds();
    // Rounds not tagged with their times: the window is all there is.
    if (rounds.isEmpty())
        return primary.recentResults.size() >= cleanRounds;
    const auto lastLoss =
        std::find_if(rounds.crbegin(), rounds.crend(), [](const TaggedRound &round) { return !round.answered; });
    if (lastLoss != rounds.crend() && lastLoss->at.msecsTo(began) < qint64(cleanSeconds * 1000))
        return false;
    const auto answeredBefore =
        std::count_if(rounds.crbegin(), lastLoss, [&began](const TaggedRound &round) { return round.at <= began; });
    return answeredBefore >= cleanRounds;
}

} // namespace

bool checkSpeaks(const DNSCheck &check, const PingTarget &primary, const std::optional<QDateTime> &troubledAt)
{
    const bool answered = check.outcome.kind == DNSProbe::Outcome::Kind::answered;
    // An answer dates its start; a failed check may have run its every lookup out.
    const qint64 span = answered ? qint64(check.outcome.milliseconds) : qint64(DNSProbe::longestCheckSeconds * 1000);
    const QDateTime began = check.measuredAt.addMSecs(-span);
    if (troubledAt && began <= *troubledAt)
        return false;
    if (answered || check.outcome.replied)
        return true;
    return lineWasClean(primary, began);
}

} // namespace Orlicat::NameServerEvidence
