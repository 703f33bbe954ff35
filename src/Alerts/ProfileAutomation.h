#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace Orlicat {

class UserDefaults;

// One automation rule: while its trigger holds, its profile is active.
struct ProfileRule
{
    // Holds while a running application has this desktop-file id (exact match).
    struct AppRunning
    {
        QString desktopId;
        QString displayName; // only shown

        bool operator==(const AppRunning &) const = default;
    };
    // Holds while the connection is a hotspot (not a merely metered one).
    struct HotspotActive
    {
        bool operator==(const HotspotActive &) const = default;
    };
    using Trigger = std::variant<AppRunning, HotspotActive>;

    QUuid id;
    Trigger trigger;
    QUuid profileID;
    bool isEnabled = true;

    bool operator==(const ProfileRule &) const = default;

    // The one-line description shown in the rule list.
    static QString summary(const Trigger &trigger);
};

// What automation has done, remembered across restarts.
struct ProfileAutomationState
{
    // A rule that held at the last evaluation, with its profile.
    struct Match
    {
        QUuid ruleID;
        QUuid profileID;

        bool operator==(const Match &) const = default;
    };

    std::optional<QUuid> appliedProfileID; // the profile automation activated and still holds
    std::optional<QUuid> restoreProfileID; // the profile to put back when no rule holds
    QList<Match> matches;                  // in rule-list order
    bool isYielding = false;               // standing aside until the holding rules change

    bool operator==(const ProfileAutomationState &) const = default;

    static ProfileAutomationState idle() { return {}; }

    // Compact JSON; ids as canonical UUID text, absent ids left out.
    QByteArray encoded() const;
    // None unless every required member is there with its type.
    static std::optional<ProfileAutomationState> decode(const QByteArray &data);
};

// The rule list as stored: a JSON array; none when any entry cannot be read.
QByteArray encodedRules(const QList<ProfileRule> &rules);
std::optional<QList<ProfileRule>> decodeRules(const QByteArray &data);

// Which profile the rules want, and what to remember for putting the
// previous one back.
namespace ProfileAutomationPlan {

struct Outcome
{
    ProfileAutomationState state;
    std::optional<QUuid> activate; // none: leave the active profile alone

    bool operator==(const Outcome &) const = default;
};

Outcome decide(const QList<ProfileRule> &rules, const QSet<QString> &runningApps, bool hotspotActive,
               const std::optional<QUuid> &focusProfileID, const QUuid &activeID, const QList<QUuid> &profiles,
               const ProfileAutomationState &state);

} // namespace ProfileAutomationPlan

// The rules and the automation state under `profileRules` and
// `profileAutomationState`; each write stores only a change.
namespace ProfileAutomationStore {

// Empty when nothing readable is stored.
QList<ProfileRule> rules(const UserDefaults &defaults);
void setRules(const QList<ProfileRule> &rules, UserDefaults &defaults);

// Idle when nothing readable is stored; storing idle removes the key.
ProfileAutomationState state(const UserDefaults &defaults);
void setState(const ProfileAutomationState &state, UserDefaults &defaults);

// Decides with the stored rules, profiles and Do Not Disturb state, stores
// the new state and activates the decided profile, whose id it returns.
std::optional<QUuid> evaluate(const QSet<QString> &runningApps, bool hotspotActive, UserDefaults &defaults);

} // namespace ProfileAutomationStore

} // namespace Orlicat
