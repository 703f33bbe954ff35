/*
 * Checks how rules about running apps and hotspots switch the active alert profile and later
 * switch it back. A table runs ProfileAutomationPlan::decide() on plain values: the rules, what is
 * running, the Do Not Disturb profile, the active profile, the existing profiles and the state
 * left by the previous decision. The outcome is the next state plus a profile to activate, if
 * there is one. The store tests then cover the saved form of rules and state, and run evaluate()
 * against a real settings file, where each call builds on the state the last one stored.
 */
#include "Alerts/ProfileAutomation.h"

#include "Settings/AlertProfile.h"
#include "Settings/FocusFilterState.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "fakes/Alerts/ProfileLetters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ProfileLetters;

namespace {

// The first field numbers the rule, so R1 reads 00000001-0000-0000-0000-000000000001, the same id
// the JSON samples below use.
const QUuid R1{0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const QUuid R2{0x2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const QUuid R3{0x3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

using State = ProfileAutomationState;
using Match = ProfileAutomationState::Match;

// R1: the game → Gaming; R2: a hotspot → Work; R3: the editor → C.
const QList<ProfileRule> rules{
    {R1, ProfileRule::AppRunning{QStringLiteral("org.example.Game"), QStringLiteral("Game")}, G, true},
    {R2, ProfileRule::HotspotActive{}, W, true},
    {R3, ProfileRule::AppRunning{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")}, C, true},
};
// The strings must equal the identifiers in the rules above, since that is how a running app meets
// its rule.
const QSet<QString> game{QStringLiteral("org.example.Game")};
const QSet<QString> editor{QStringLiteral("org.example.Editor")};
const QSet<QString> both{QStringLiteral("org.example.Game"), QStringLiteral("org.example.Editor")};

// No id gives a dash and an unknown id gives a question mark, so an unexpected profile shows up in
// a failed comparison instead of passing for none.
QString name(const std::optional<QUuid> &id)
{
    if (!id)
        return QStringLiteral("-");
    const QList<std::pair<QUuid, const char *>> names{{D, "D"},   {W, "W"},   {G, "G"},  {C, "C"},
                                                      {X, "X"},   {R1, "1"}, {R2, "2"}, {R3, "3"}};
    for (const auto &[known, text] : names)
        if (known == *id)
            return QString::fromLatin1(text);
    return QStringLiteral("?");
}

// "applied/restore/[matched rules]/yield -> activate"; "idle -> activate".
QString text(const ProfileAutomationPlan::Outcome &outcome)
{
    const State &s = outcome.state;
    QString state = QStringLiteral("idle");
    // Idle gets a word of its own because yielding with no matches is a different state and prints
    // as -/-/[]/yield. As an example, G applied over D by rule 1, with nothing to activate, prints
    // as G/D/[1] -> -.
    if (s != State::idle()) {
        QString matched;
        for (const Match &match : s.matches)
            matched += name(match.ruleID);
        state = name(s.appliedProfileID) + QLatin1Char('/') + name(s.restoreProfileID) + QStringLiteral("/[")
            + matched + QLatin1Char(']') + (s.isYielding ? QStringLiteral("/yield") : QString());
    }
    return state + QStringLiteral(" -> ") + name(outcome.activate);
}

// The state while automation is in charge: the profile it applied, the one to go back to, and the
// matches behind it.
State holding(const QUuid &applied, const std::optional<QUuid> &restore, const QList<Match> &matches)
{
    return {applied, restore, matches, false};
}

// The state while automation stands aside for a choice made by hand. It has no applied or restore
// profile, but it keeps the matches, because a change in them is what ends the yielding.
State yielding(const QList<Match> &matches)
{
    return {std::nullopt, std::nullopt, matches, true};
}

} // namespace

TEST(ProfileAutomationPlan, Decisions)
{
    // X is left out and appears only in a row where C has been deleted.
    const QList<QUuid> all{D, W, G, C};
    const Match m1{R1, G}, m3{R3, C};
    // The field active is the profile in force when the decision is made, and state is what the
    // previous decision left behind. The field focus is Do Not Disturb's profile, empty when there
    // is none.
    struct Case
    {
        const char *name;
        QList<ProfileRule> rules;
        QSet<QString> apps;
        bool hotspot;
        std::optional<QUuid> focus;
        QUuid active;
        QList<QUuid> profiles;
        State state;
        const char *expected;
    };
    // Switches off the game rule only. In its row C is missing from the profiles and no hotspot is
    // up, so the other two rules fail as well and the result is idle.
    QList<ProfileRule> disabled = rules;
    disabled[0].isEnabled = false;
    // A switch by hand is recognised when the applied profile still exists but is not the active
    // one: G applied and W active means yield. If the applied C was deleted, the change to D is
    // not taken as a choice. The restore profile survives a change of rule, so G over D becomes C
    // over D, and ending goes back to D rather than G. Yielding lasts while the same rules match:
    // going from rule 1 to rules 1 and 3 ends it, with the hand-picked W as the new restore
    // profile.
    const QList<Case> cases{
        {"nothing holds", rules, {}, false, {}, D, all, State::idle(), "idle -> -"},
        {"the game starts", rules, game, false, {}, D, all, State::idle(), "G/D/[1] -> G"},
        {"two hold: the earlier rule wins, both are matched", rules, both, true, {}, D, all, State::idle(),
         "G/D/[123] -> G"},
        {"a rule for the active profile activates nothing", rules, game, false, {}, G, all, State::idle(),
         "G/G/[1] -> -"},
        {"a hotspot", rules, {}, true, {}, D, all, State::idle(), "W/D/[2] -> W"},
        {"the game ends: the profile before comes back", rules, {}, false, {}, G, all, holding(G, D, {m1}),
         "idle -> D"},
        {"... it was deleted meanwhile: Default", rules, {}, false, {}, G, {D, W, G}, holding(G, C, {m1}),
         "idle -> D"},
        {"... and it is already active: nothing", rules, {}, false, {}, D, all, holding(D, D, {}), "idle -> -"},
        {"another rule takes over: the first restore profile stays", rules, editor, false, {}, G, all,
         holding(G, D, {m1}), "C/D/[3] -> C"},
        {"unchanged inputs decide nothing new", rules, game, false, {}, G, all, holding(G, D, {m1}),
         "G/D/[1] -> -"},
        {"a disabled rule and a deleted profile never match", disabled, both, false, {}, D, {D, W, G}, State::idle(),
         "idle -> -"},
        {"a switch by hand while a rule holds: stand aside", rules, game, false, {}, W, all, holding(G, D, {m1}),
         "-/-/[1]/yield -> -"},
        {"a switch by hand as the rule ends: idle, the choice stays", rules, {}, false, {}, W, all,
         holding(G, D, {m1}), "idle -> -"},
        {"yielding, same rules hold: unchanged", rules, game, false, {}, W, all, yielding({m1}),
         "-/-/[1]/yield -> -"},
        {"yielding, the rule ends: idle, nothing activated", rules, {}, false, {}, W, all, yielding({m1}),
         "idle -> -"},
        {"yielding, another rule starts: the choice by hand is the restore profile", rules, both, false, {}, W, all,
         yielding({m1}), "G/W/[13] -> G"},
        {"yielding, one of two rules ends: the remaining one applies", rules, editor, false, {}, W, all,
         yielding({m1, m3}), "C/W/[3] -> C"},
        {"the applied profile was deleted: not a switch by hand", rules, editor, false, {}, D, {D, W, G, X},
         holding(C, W, {m3}), "idle -> W"},
        {"the applied profile was deleted, a rule still holds", rules, game, false, {}, D, {D, W, G},
         holding(C, W, {m3}), "G/W/[1] -> G"},
        {"Do Not Disturb's profile is active: nothing changes", rules, game, false, W, W, all, State::idle(),
         "idle -> -"},
        {"... even when a held rule ends", rules, {}, false, W, W, all, holding(G, D, {m1}), "G/D/[1] -> -"},
        {"Do Not Disturb's profile, the user picked another: yield", rules, game, false, W, C, all,
         holding(G, D, {m1}), "-/-/[1]/yield -> -"},
        {"... even with nothing matched", rules, {}, false, W, C, all, State::idle(), "-/-/[]/yield -> -"},
        {"... already yielding: unchanged", rules, both, false, W, C, all, yielding({}), "-/-/[]/yield -> -"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row passes its own state in, so the rows do not depend on one another or on their
        // order.
        EXPECT_EQ(text(ProfileAutomationPlan::decide(c.rules, c.apps, c.hotspot, c.focus, c.active, c.profiles,
                                                     c.state)),
                  c.expected);
    }
}

TEST(ProfileAutomationStore, RecordsRoundTripAndUnreadableOnesCountAsNothing)
{
    const State state{G, D, {{R1, G}, {R2, W}}, false};
    EXPECT_EQ(State::decode(state.encoded()), state);
    // Yielding without matches has to survive the round trip, or it would come back as something
    // other than a choice to respect.
    EXPECT_EQ(State::decode(yielding({}).encoded()), yielding({}));
    EXPECT_EQ(decodeRules(encodedRules(rules)), rules);
    EXPECT_EQ(decodeRules("[]"), QList<ProfileRule>());
    // A trigger without details is still written as a key with an empty object, as the key alone
    // tells the kinds apart.
    EXPECT_TRUE(encodedRules(rules).contains(R"("hotspotActive":{})"));

    // Both fragments are valid in themselves, so each sample below fails for one reason: not an
    // array, no trigger, two triggers at once, an app without a display name, no isEnabled, or an
    // id that is not a UUID.
    const QByteArray id = R"("id":"00000001-0000-0000-0000-000000000001")";
    const QByteArray rest = R"("profileID":"00000001-0000-0000-0000-000000000000","isEnabled":true)";
    const QList<QByteArray> unreadable{
        "{}",
        "[{" + id + R"(,"trigger":{},)" + rest + "}]",
        "[{" + id + R"(,"trigger":{"hotspotActive":{},"appRunning":{"bundleID":"a","displayName":"A"}},)" + rest
            + "}]",
        "[{" + id + R"(,"trigger":{"appRunning":{"bundleID":"a"}},)" + rest + "}]",
        "[{" + id + R"(,"trigger":{"hotspotActive":{}},"profileID":"00000001-0000-0000-0000-000000000000"}])",
        R"([{"id":"x","trigger":{"hotspotActive":{}},)" + rest + "}]",
    };
    for (const QByteArray &data : unreadable) {
        SCOPED_TRACE(data.toStdString());
        // Unreadable data gives nullopt, which differs from the empty list that a valid empty
        // array gives above.
        EXPECT_EQ(decodeRules(data), std::nullopt);
    }
    // The counterpart: the same fragments with one proper trigger do decode, so the failures above
    // come from the damage.
    EXPECT_NE(decodeRules("[{" + id + R"(,"trigger":{"hotspotActive":{}},)" + rest + "}]"), std::nullopt);
    // A state is refused as a whole when isYielding is missing, when a match lacks its profile, or
    // when an id cannot be parsed.
    EXPECT_EQ(State::decode(R"({"matches":[]})"), std::nullopt);
    EXPECT_EQ(State::decode(R"({"matches":[{"ruleID":"00000001-0000-0000-0000-000000000001"}],"isYielding":false})"),
              std::nullopt);
    EXPECT_EQ(State::decode(R"({"matches":[],"isYielding":false,"appliedProfileID":"nope"})"), std::nullopt);

    EXPECT_EQ(ProfileRule::summary(ProfileRule::AppRunning{"org.example.Game", "Game"}), "When Game is open");
    EXPECT_EQ(ProfileRule::summary(ProfileRule::HotspotActive{}), "When connected to a hotspot");
}

// The whole evaluation over a real store: the profile switches with the
// application, a repeated evaluation writes nothing, an idle state is never
// stored, and a Do Not Disturb profile keeps automation out.
TEST(ProfileAutomationStore, EvaluatesAgainstTheStore)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    // Defaults and migration come before the first use of the stores, and at this point there are
    // no rules yet.
    SettingsDefault::registerDefaults(defaults);
    ProfileStore::migrateIfNeeded(defaults);
    EXPECT_TRUE(ProfileAutomationStore::rules(defaults).isEmpty());
    ProfileAutomationStore::setRules(rules, defaults);
    EXPECT_EQ(ProfileAutomationStore::rules(defaults), rules);

    // evaluate() both activates the profile and returns it, and nullopt means it switched nothing.
    EXPECT_EQ(ProfileAutomationStore::evaluate(game, false, defaults), G);
    EXPECT_EQ(ProfileStore::activeID(defaults), G);
    EXPECT_EQ(ProfileAutomationStore::state(defaults), holding(G, D, {{R1, G}}));

    int writes = 0;
    // Connected after the first evaluation, so only writes made by the repeated calls are counted.
    QObject::connect(&defaults, &UserDefaults::changed, [&writes] { ++writes; });
    EXPECT_EQ(ProfileAutomationStore::evaluate(game, false, defaults), std::nullopt);
    ProfileAutomationStore::setRules(rules, defaults);
    EXPECT_EQ(writes, 0);

    // With the game closed, the restore profile D comes back. The state key is removed altogether
    // rather than holding an idle record.
    EXPECT_EQ(ProfileAutomationStore::evaluate({}, false, defaults), D);
    EXPECT_EQ(ProfileStore::activeID(defaults), D);
    EXPECT_FALSE(defaults.value(SettingsKey::profileAutomationState).isValid());

    // Do Not Disturb's profile W is recorded and also made active. With another profile active,
    // the table above would read it as the user's own pick. The game and the hotspot both hold,
    // and still nothing switches.
    FocusFilterStore::setState(FocusFilterState{W, D, false}, defaults);
    ProfileStore::activate(W, defaults);
    EXPECT_EQ(ProfileAutomationStore::evaluate(game, true, defaults), std::nullopt);
    EXPECT_EQ(ProfileStore::activeID(defaults), W);
}
