/*
 * Switches alert profiles by rules that tie a trigger, a running app or an active hotspot, to a
 * profile. `evaluate` loads the rules, state and profiles from the settings, lets `decide` work
 * out the next state and any switch, and then saves the state before it activates the profile. The
 * state remembers what automation applied, what to go back to, which rules matched and whether
 * automation is yielding. Rules and state are kept as compact JSON, and a record that does not
 * decode in full is dropped as a whole.
 */
#include "Alerts/ProfileAutomation.h"

#include "Settings/AlertProfile.h"
#include "Settings/FocusFilterState.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Orlicat {

namespace {

// Member names of the stored JSON, shared by the encoders and decoders. Renaming one cuts the code
// off from records already saved.
const QString idMember = QStringLiteral("id");
const QString triggerMember = QStringLiteral("trigger");
const QString profileMember = QStringLiteral("profileID");
const QString enabledMember = QStringLiteral("isEnabled");
const QString appRunningMember = QStringLiteral("appRunning");
const QString hotspotMember = QStringLiteral("hotspotActive");
const QString desktopIdMember = QStringLiteral("bundleID");
const QString displayNameMember = QStringLiteral("displayName");
const QString appliedMember = QStringLiteral("appliedProfileID");
const QString restoreMember = QStringLiteral("restoreProfileID");
const QString matchesMember = QStringLiteral("matches");
const QString ruleMember = QStringLiteral("ruleID");
const QString yieldingMember = QStringLiteral("isYielding");

// A missing member, a value that is not a string and a text that does not parse all give none.
std::optional<QUuid> requiredID(const QJsonObject &object, const QString &member)
{
    const QJsonValue value = object.value(member);
    return value.isString() ? UuidText::parse(value.toString()) : std::nullopt;
}

// Absent is none; present but not a UUID text makes the record unreadable.
bool optionalID(const QJsonObject &object, const QString &member, std::optional<QUuid> &id)
{
    const QJsonValue value = object.value(member);
    if (value.isUndefined() || value.isNull())
        return true;
    id = value.isString() ? UuidText::parse(value.toString()) : std::nullopt;
    return id.has_value();
}

// The single key names the kind of trigger. The hotspot carries no data, so its value is an empty
// object.
QJsonObject encodedTrigger(const ProfileRule::Trigger &trigger)
{
    if (const auto *app = std::get_if<ProfileRule::AppRunning>(&trigger))
        return {{appRunningMember, QJsonObject{{desktopIdMember, app->desktopId}, {displayNameMember, app->displayName}}}};
    // Every trigger other than AppRunning ends up here. A new kind needs its own branch here and
    // in `decodeTrigger`, `holds` and `summary`.
    return {{hotspotMember, QJsonObject{}}};
}

// Exactly one known key, as the stored format has it.
std::optional<ProfileRule::Trigger> decodeTrigger(const QJsonValue &value)
{
    if (!value.isObject() || value.toObject().size() != 1)
        return std::nullopt;
    const QJsonObject object = value.toObject();
    if (object.contains(hotspotMember))
        return object.value(hotspotMember).isObject() ? std::optional<ProfileRule::Trigger>(ProfileRule::HotspotActive{})
                                                      : std::nullopt;
    // If the one key is unknown, this value is undefined and the next check rejects it.
    const QJsonValue app = object.value(appRunningMember);
    if (!app.isObject())
        return std::nullopt;
    const QJsonValue desktopId = app.toObject().value(desktopIdMember);
    const QJsonValue name = app.toObject().value(displayNameMember);
    if (!desktopId.isString() || !name.isString())
        return std::nullopt;
    return ProfileRule::AppRunning{desktopId.toString(), name.toString()};
}

// Apps are matched by desktop id; the display name serves only the summary text.
bool holds(const ProfileRule::Trigger &trigger, const QSet<QString> &runningApps, bool hotspotActive)
{
    if (const auto *app = std::get_if<ProfileRule::AppRunning>(&trigger))
        return runningApps.contains(app->desktopId);
    return hotspotActive;
}

} // namespace

QString ProfileRule::summary(const Trigger &trigger)
{
    if (const auto *app = std::get_if<AppRunning>(&trigger))
        //: A profile rule; %1 is an application's name
        return QCoreApplication::translate("ProfileRule", "When %1 is open").arg(app->displayName);
    return QCoreApplication::translate("ProfileRule", "When connected to a hotspot");
}

QByteArray ProfileAutomationState::encoded() const
{
    QJsonArray list;
    for (const Match &match : matches)
        list.append(QJsonObject{{ruleMember, UuidText::canonical(match.ruleID)},
                                {profileMember, UuidText::canonical(match.profileID)}});
    QJsonObject object{{matchesMember, list}, {yieldingMember, isYielding}};
    // An id that is not set is left out altogether, which `optionalID` reads back as none.
    if (appliedProfileID)
        object.insert(appliedMember, UuidText::canonical(*appliedProfileID));
    if (restoreProfileID)
        object.insert(restoreMember, UuidText::canonical(*restoreProfileID));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// `isYielding` and `matches` must be present, while the two profile ids may be absent. One bad
// match makes the whole state unreadable.
std::optional<ProfileAutomationState> ProfileAutomationState::decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue yielding = object.value(yieldingMember);
    const QJsonValue matches = object.value(matchesMember);
    if (!yielding.isBool() || !matches.isArray())
        return std::nullopt;
    ProfileAutomationState state;
    state.isYielding = yielding.toBool();
    if (!optionalID(object, appliedMember, state.appliedProfileID)
        || !optionalID(object, restoreMember, state.restoreProfileID))
        return std::nullopt;
    for (const QJsonValue &entry : matches.toArray()) {
        // An entry that is not an object converts to an empty one, so its ids are missing and
        // decoding fails.
        const std::optional<QUuid> rule = requiredID(entry.toObject(), ruleMember);
        const std::optional<QUuid> profile = requiredID(entry.toObject(), profileMember);
        if (!rule || !profile)
            return std::nullopt;
        state.matches.append({*rule, *profile});
    }
    return state;
}

QByteArray encodedRules(const QList<ProfileRule> &rules)
{
    QJsonArray list;
    for (const ProfileRule &rule : rules)
        list.append(QJsonObject{{idMember, UuidText::canonical(rule.id)},
                                {triggerMember, encodedTrigger(rule.trigger)},
                                {profileMember, UuidText::canonical(rule.profileID)},
                                {enabledMember, rule.isEnabled}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// One unreadable rule makes the whole list none, while an empty array gives an empty list. The
// order is kept, since `decide` lets the first matching rule win.
std::optional<QList<ProfileRule>> decodeRules(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<ProfileRule> rules;
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject object = entry.toObject();
        const std::optional<QUuid> id = requiredID(object, idMember);
        const std::optional<ProfileRule::Trigger> trigger = decodeTrigger(object.value(triggerMember));
        const std::optional<QUuid> profile = requiredID(object, profileMember);
        const QJsonValue enabled = object.value(enabledMember);
        if (!id || !trigger || !profile || !enabled.isBool())
            return std::nullopt;
        rules.append({*id, *trigger, *profile, enabled.toBool()});
    }
    return rules;
}

namespace ProfileAutomationPlan {

// Returns the state to save and the profile to activate, if a switch is needed. The checks run in
// order of precedence: Do Not Disturb, the user's own pick, yielding, matching rules, and last the
// return to the earlier profile.
Outcome decide(const QList<ProfileRule> &rules, const QSet<QString> &runningApps, bool hotspotActive,
               const std::optional<QUuid> &focusProfileID, const QUuid &activeID, const QList<QUuid> &profiles,
               const ProfileAutomationState &state)
{
    using State = ProfileAutomationState;
    QList<State::Match> matches;
    // Matches keep the order of the rules. Rules that are disabled or point to a profile that no
    // longer exists are skipped.
    for (const ProfileRule &rule : rules) {
        if (rule.isEnabled && profiles.contains(rule.profileID) && holds(rule.trigger, runningApps, hotspotActive))
            matches.append({rule.id, rule.profileID});
    }

    // Do Not Disturb holds a profile: automation never switches.
    if (focusProfileID) {
        // The state stays as it is when the held profile is already active or automation is
        // yielding. Otherwise the applied and restore ids are dropped and automation starts to
        // yield.
        if (*focusProfileID == activeID || state.isYielding)
            return {state, std::nullopt};
        return {State{std::nullopt, std::nullopt, matches, true}, std::nullopt};
    }

    // The user picked another existing profile since automation applied its own.
    if (state.appliedProfileID && *state.appliedProfileID != activeID && profiles.contains(*state.appliedProfileID))
        return {State{std::nullopt, std::nullopt, matches, !matches.isEmpty()}, std::nullopt};

    // An applied profile that is not active at this point no longer exists; that is not taken for
    // a choice by the user.
    State working = state;
    if (state.isYielding) {
        // Yielding lasts as long as the matches equal the saved ones. If the user overrides a rule
        // for an open app, nothing switches while that app stays open; once it closes, the matches
        // differ and automation starts afresh from idle.
        if (matches == state.matches)
            return {matches.isEmpty() ? State::idle() : state, std::nullopt};
        working = State::idle();
    }

    if (!matches.isEmpty()) {
        const QUuid winner = matches.first().profileID;
        // The profile to return to is noted only when automation first steps in. If D is active,
        // and rules then apply A and later B, it remains D, so the end of the matches leads back
        // to D and not to A.
        if (!working.appliedProfileID)
            working.restoreProfileID = activeID;
        working.appliedProfileID = winner;
        working.matches = matches;
        // A winner that is already active is recorded as applied, but no switch is asked for.
        return {working, winner == activeID ? std::nullopt : std::optional<QUuid>(winner)};
    }

    std::optional<QUuid> target;
    // No rule matches any more: go back to the noted profile, or to the default one if it has been
    // deleted. If automation had applied nothing, there is no target.
    if (working.appliedProfileID && working.restoreProfileID)
        target = profiles.contains(*working.restoreProfileID) ? *working.restoreProfileID : AlertProfile::defaultID;
    if (target == activeID)
        target.reset();
    return {State::idle(), target};
}

} // namespace ProfileAutomationPlan

namespace ProfileAutomationStore {

QList<ProfileRule> rules(const UserDefaults &defaults)
{
    const std::optional<QByteArray> data = defaults.bytesValue(SettingsKey::profileRules);
    return data ? decodeRules(*data).value_or(QList<ProfileRule>()) : QList<ProfileRule>();
}

void setRules(const QList<ProfileRule> &list, UserDefaults &defaults)
{
    // Skips the write when the stored rules already equal the new ones.
    if (rules(defaults) == list)
        return;
    defaults.setValue(SettingsKey::profileRules, encodedRules(list));
}

ProfileAutomationState state(const UserDefaults &defaults)
{
    const std::optional<QByteArray> data = defaults.bytesValue(SettingsKey::profileAutomationState);
    if (!data)
        return ProfileAutomationState::idle();
    return ProfileAutomationState::decode(*data).value_or(ProfileAutomationState::idle());
}

void setState(const ProfileAutomationState &value, UserDefaults &defaults)
{
    if (state(defaults) == value)
        return;
    // Idle is stored as an absent key, which `state` reads back as idle.
    if (value == ProfileAutomationState::idle())
        defaults.remove(SettingsKey::profileAutomationState);
    else
        defaults.setValue(SettingsKey::profileAutomationState, value.encoded());
}

std::optional<QUuid> evaluate(const QSet<QString> &runningApps, bool hotspotActive, UserDefaults &defaults)
{
    const std::optional<FocusFilterState> focus = FocusFilterStore::state(defaults);
    QList<QUuid> ids;
    // `decide` needs only the ids, to tell which profiles still exist.
    for (const AlertProfile &profile : ProfileStore::profiles(defaults))
        ids.append(profile.id);
    const ProfileAutomationPlan::Outcome outcome =
        ProfileAutomationPlan::decide(rules(defaults), runningApps, hotspotActive,
                                      focus ? focus->appliedProfileID : std::nullopt, ProfileStore::activeID(defaults),
                                      ids, state(defaults));
    // The state goes first so that an evaluation set off by the switch finds the new applied
    // profile. If A had been applied and B became active under the old state, `decide` would take
    // B for the user's own pick and yield.
    setState(outcome.state, defaults);
    if (outcome.activate)
        ProfileStore::activate(*outcome.activate, defaults);
    return outcome.activate;
}

} // namespace ProfileAutomationStore

} // namespace Orlicat
