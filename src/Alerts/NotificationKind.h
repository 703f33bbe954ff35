#pragma once

#include <QDateTime>

namespace Orlicat {

// What a transition asks the notification side to post.
enum class NotificationKind { alert, reminder, recovery };

// What a transition tells the problem-event log.
struct ProblemPhase
{
    enum class Kind { began, worsened, eased, ended };

    Kind kind = Kind::ended;
    QDateTime since;         // began: when the episode's hold started
    bool inCooldown = false; // began: the alert was withheld by the warning cooldown

    static ProblemPhase began(QDateTime since, bool inCooldown) { return {Kind::began, std::move(since), inCooldown}; }
    static ProblemPhase worsened() { return {Kind::worsened, {}, false}; }
    static ProblemPhase eased() { return {Kind::eased, {}, false}; }
    static ProblemPhase ended() { return {Kind::ended, {}, false}; }

    bool operator==(const ProblemPhase &other) const
    {
        if (kind != other.kind)
            return false;
        return kind != Kind::began || (since == other.since && inCooldown == other.inCooldown);
    }
};

} // namespace Orlicat
