#include "History/RetentionPolicy.h"

#include "History/Sqlite.h"

#include <algorithm>
#include <climits>

namespace Orlicat::RetentionPolicy {
namespace {

// A clock this far ahead of everything stored is not believed at launch.
constexpr qint64 aheadTolerance = daySeconds;

} // namespace

std::optional<QDateTime> trustedNow(const std::optional<qint64> &anchor, const RunClock &clock)
{
    const bool aheadAtLaunch = anchor && Sqlite::seconds(clock.launchWall) > *anchor + aheadTolerance;
    if (aheadAtLaunch && clock.elapsedSeconds < double(daySeconds)) {
        // Set right since the launch (time sync after boot): believed again.
        if (Sqlite::seconds(clock.now) <= *anchor + qint64(clock.elapsedSeconds) + aheadTolerance)
            return clock.now;
        // Otherwise believed once it has kept time for a day.
        return std::nullopt;
    }
    // After a jump forward during the run, no further than the time that passed.
    const QDateTime kept = clock.launchWall.addMSecs(qint64(clock.elapsedSeconds * 1000.0));
    return clock.wallNow > kept ? std::min(clock.now, kept) : clock.now;
}

qint64 trustedStamp(const std::optional<qint64> &anchor, const RunClock &clock)
{
    // Believed or not, this run has lasted `elapsedSeconds` since the last believed time.
    const std::optional<QDateTime> trusted = trustedNow(anchor, clock);
    const qint64 stamp = trusted ? Sqlite::seconds(*trusted) : anchor.value_or(0) + qint64(clock.elapsedSeconds);
    return anchor ? std::max(stamp, *anchor) : stamp;
}

Decision decide(const Facts &facts, const Setting &setting, const RunClock &clock)
{
    Decision decision;
    decision.retentionUnknown = facts.retentionUnknown;
    std::optional<int> days = setting.days;
    // A choice gone from readable settings (an older copy restored, a hand
    // edit) is not the default's: the retention last applied holds.
    if (days && facts.lastRetentionDays && *facts.lastRetentionDays >= 1 && setting.fileRead && !setting.stored) {
        days = int(std::min<qint64>(*facts.lastRetentionDays, INT_MAX));
        decision.keptRetentionDays = days;
    }
    const std::optional<QDateTime> trusted = trustedNow(facts.anchor, clock);
    if (!trusted)
        return decision;
    decision.trustedNow = *trusted;
    // The user's own value, or one that keeps at least as much as the last
    // prune did; with nothing stored, nothing a prune could take.
    const bool known = days
        && (setting.stored || (facts.lastRetentionDays && *days >= *facts.lastRetentionDays)
            || (setting.fileRead && !facts.retentionUnknown) || !facts.anchor);
    decision.retentionUnknown = !known;
    if (!known) {
        decision.kind = Decision::Kind::unknownRetention;
        return decision;
    }
    decision.kind = Decision::Kind::prune;
    decision.days = *days;
    return decision;
}

} // namespace Orlicat::RetentionPolicy
