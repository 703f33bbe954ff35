#pragma once

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace Orlicat {

// What the hourly prune may delete, decided from the facts the stores keep,
// the user's setting and this run's clock alone: no store, file or queue.
namespace RetentionPolicy {

inline constexpr qint64 daySeconds = 86400;
inline constexpr int eventRetentionFloorDays = 30;

// What the stores kept from earlier runs.
struct Facts
{
    // The newest time written before this run by a clock that was believed.
    std::optional<qint64> anchor;
    // The retention the last prune applied.
    std::optional<qint64> lastRetentionDays;
    // An earlier run found the user's retention unreadable.
    bool retentionUnknown = false;
};

// The user's retention as the settings hold it.
struct Setting
{
    // None: the stored value cannot be read as a number of days.
    std::optional<int> days;
    // The settings file holds a value of its own (not the default's).
    bool stored = false;
    // The settings file was read (it exists and is sound).
    bool fileRead = false;
};

// This run's clock: when it started and how long it has run by a clock that
// counts sleep, and the time the prune is asked for.
struct RunClock
{
    QDateTime launchWall;
    double elapsedSeconds = 0;
    QDateTime now;
    // The wall clock's own reading now (`now` unless a caller asks for another time).
    QDateTime wallNow;
};

// Now as far as it can be trusted: none while this run's clock was more than a
// day ahead of everything stored at launch and has not yet kept time for a day.
std::optional<QDateTime> trustedNow(const std::optional<qint64> &anchor, const RunClock &clock);

// The newest time this run can vouch for, believed or not: never before the anchor.
qint64 trustedStamp(const std::optional<qint64> &anchor, const RunClock &clock);

// What one prune does.
struct Decision
{
    enum class Kind { notTrusted, unknownRetention, prune };
    Kind kind = Kind::notTrusted;
    // The time the prune measures from (set unless not trusted).
    QDateTime trustedNow;
    // The retention applied (prune only).
    int days = 0;
    // The last retention stands in for a choice gone from readable settings.
    std::optional<int> keptRetentionDays;
    // Whether the retention is unknown after this decision (the fact to keep).
    bool retentionUnknown = false;

    // Samples and process samples older than this go (prune only).
    qint64 sampleRetentionSeconds() const { return qint64(days) * daySeconds; }
    // Events are kept for at least a month.
    qint64 eventRetentionSeconds() const
    {
        return qint64(std::max(days, eventRetentionFloorDays)) * daySeconds;
    }
};

// Applies the user's retention measured from a time the clock cannot have
// invented: never on a run whose clock is ahead of all that is stored by more
// than a day (until it has kept time for a day), and never while the user's
// retention is unknown because the settings could not be read. A retention
// gone from readable settings gives way to the one last applied until the
// user chooses again.
Decision decide(const Facts &facts, const Setting &setting, const RunClock &clock);

} // namespace RetentionPolicy

} // namespace Orlicat
