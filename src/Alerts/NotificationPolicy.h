#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace Orlicat {

class UserDefaults;

// The daily quiet window, in minutes after local midnight; from the start
// (inclusive) to the end (exclusive), possibly across midnight.
struct QuietHours
{
    bool isEnabled = false;
    int startMinutes = 0;
    int endMinutes = 0;

    bool operator==(const QuietHours &) const = default;

    // When `date` lies inside the window, the instant the window ends; none
    // otherwise, and none for an empty window (start equal to end).
    std::optional<QDateTime> end(const QDateTime &date, const QTimeZone &zone) const;
};

// Something that holds notifications back, and until when.
struct Silence
{
    enum class Kind { snooze, quietHours, focus };

    Kind kind = Kind::snooze;
    QDateTime until;

    bool operator==(const Silence &) const = default;

    // Do Not Disturb has no known end.
    static Silence focus();
};

// The user's notification settings at one moment.
struct NotificationPolicy
{
    bool isEnabled = true;
    bool onlyCritical = false;
    bool notifiesRecovery = false;
    std::optional<QDateTime> snoozedUntil;
    QuietHours quietHours;
    // Do Not Disturb asks Orlicat to mute.
    bool focusMutes = false;

    bool operator==(const NotificationPolicy &) const = default;

    // Read afresh from the settings on every call.
    static NotificationPolicy current(const UserDefaults &defaults);
};

// What becomes of one pillar notification.
struct NotificationDecision
{
    enum class SkipReason {
        // Held back; delivered when the silence ends.
        silenced,
        disabled,
        onlyCritical,
        recoveryOfUndelivered,
        recoveryNotWanted,
    };

    // None: deliver.
    std::optional<SkipReason> skip;
    // The silence that holds it back, with `silenced`.
    std::optional<Silence> silence;

    bool operator==(const NotificationDecision &) const = default;

    bool isDeliver() const { return !skip; }
    static NotificationDecision deliver() { return {}; }
    static NotificationDecision skipped(SkipReason reason) { return {reason, std::nullopt}; }
    static NotificationDecision silencedBy(const Silence &silence) { return {SkipReason::silenced, silence}; }
};

// When notifications may speak.
namespace NotificationGate {

// The silence in force at `now`: Do Not Disturb before anything; else the
// one-hour mute or quiet hours, whichever ends later (the mute on a tie).
std::optional<Silence> silence(const NotificationPolicy &policy, const QDateTime &now, const QTimeZone &zone);

} // namespace NotificationGate

} // namespace Orlicat
