/*
 * Checks how a request from a focus filter becomes a saved state, a profile to activate and a
 * silence. The table test gives FocusFilterPlan::apply plain values and compares its outcome as
 * one short string, built by text() with profileLetter(). The store test runs
 * FocusFilterStore::apply over a settings file, where each step depends on what the one before
 * left behind: a filter with mute begins, the store is reloaded from disk, then the filter ends.
 */
#include "Alerts/FocusFilterPlan.h"

#include "Alerts/SilenceCenter.h"
#include "Settings/AlertProfile.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "fakes/Alerts/ProfileLetters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ProfileLetters;

namespace {

// An id outside the table reads "?", so a wrong profile in a failed comparison can't pass for no
// profile, "-".
QString profileLetter(const std::optional<QUuid> &id)
{
    if (!id)
        return QStringLiteral("-");
    // X is listed too, so a plan that kept or activated that deleted profile would show it by its
    // letter.
    const QList<std::pair<QUuid, const char *>> names{{D, "D"}, {W, "W"}, {G, "G"}, {C, "C"}, {X, "X"}};
    for (const auto &[known, text] : names)
        if (known == *id)
            return QString::fromLatin1(text);
    return QStringLiteral("?");
}

// "applied/previous/mute -> activate", "none -> activate" without a state.
QString text(const FocusFilterPlan::Outcome &outcome)
{
    // The conditional spans the whole concatenation: G over D with mute reads "G/D/mute", and a
    // missing state reads "none" with no slashes.
    const QString state = outcome.state ? profileLetter(outcome.state->appliedProfileID) + QLatin1Char('/')
            + profileLetter(outcome.state->previousProfileID) + (outcome.state->mutesNotifications ? "/mute" : "")
                                        : QStringLiteral("none");
    return state + QStringLiteral(" -> ") + profileLetter(outcome.activate);
}

} // namespace

TEST(FocusFilterPlan, Decisions)
{
    using State = std::optional<FocusFilterState>;
    // X is left out, which makes it the deleted profile of the cases below.
    const QList<QUuid> all{D, W, G, C};
    struct Case
    {
        const char *name;
        FocusRequest request;
        State state;
        QUuid active;
        QList<QUuid> profiles;
        const char *expected;
    };
    // While the applied profile is still active, the saved previous one is carried on: G/D with G
    // active, then W, gives W/D. After a switch by hand the active profile takes its place: G/D
    // with W active, then G, gives G/W.
    const QList<Case> cases{
        {"a filter switches to Gaming", {G, false}, {}, D, all, "G/D -> G"},
        {"it ends: Default comes back", FocusRequest::none(), FocusFilterState{G, D, false}, G, all, "none -> D"},
        {"it ends after a switch by hand: nothing", FocusRequest::none(), FocusFilterState{G, D, false}, W, all,
         "none -> -"},
        {"it ends, the replaced profile was deleted: Default", FocusRequest::none(), FocusFilterState{G, C, false}, G,
         {D, W, G}, "none -> D"},
        {"asks for the active profile", {G, false}, {}, G, all, "G/G -> -"},
        {"that one ends: nothing", FocusRequest::none(), FocusFilterState{G, G, false}, G, all, "none -> -"},
        {"Gaming then Work keeps Default to return to", {W, false}, FocusFilterState{G, D, false}, G, all,
         "W/D -> W"},
        {"a switch by hand during a filter is what comes back", {G, false}, FocusFilterState{G, D, false}, W, all,
         "G/W -> G"},
        {"a saved state without a previous profile", {W, false}, FocusFilterState{G, std::nullopt, false}, G, all,
         "W/G -> W"},
        {"mute only", {std::nullopt, true}, {}, D, all, "-/-/mute -> -"},
        {"mute only undoes a profile still in place", {std::nullopt, true}, FocusFilterState{G, D, false}, G, all,
         "-/-/mute -> D"},
        {"a deleted profile counts as mute only", {X, true}, {}, D, all, "-/-/mute -> -"},
        {"a deleted profile without mute still holds a state", {X, false}, FocusFilterState{G, D, false}, G, all,
         "-/- -> D"},
        {"nothing at launch, nothing saved", FocusRequest::none(), {}, C, all, "none -> -"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(FocusFilterPlan::apply(c.request, c.state, c.active, c.profiles)), c.expected);
    }
    // A profile or mute alone makes a request active. Whether the profile still exists plays no
    // part here, which is why the deleted X holds a state in the table.
    EXPECT_FALSE(FocusRequest::none().isActive());
    EXPECT_TRUE((FocusRequest{std::nullopt, true}).isActive());
    EXPECT_TRUE((FocusRequest{X, false}).isActive());
}

// The whole step over a real store: the profile switch, the saved state and
// the silence follow each request, and the state outlives a restart.
TEST(FocusFilterStore, AppliesRequestsToTheStoreAndTheSilence)
{
    // Declared first and so destroyed last: the directory outlives the stores that use its file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    auto defaults = std::make_unique<UserDefaults>(path);
    SettingsDefault::registerDefaults(*defaults);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SilenceCenter silences(*defaults, now);

    EXPECT_EQ(FocusFilterStore::apply({G, true}, *defaults, silences, now), G);
    EXPECT_EQ(ProfileStore::activeID(*defaults), G);
    // The limit is read through the active profile: 95 under G here, 80 once D is back.
    EXPECT_EQ(defaults->doubleValue(SettingsKey::cpuLimit), 95);
    EXPECT_EQ(FocusFilterStore::state(*defaults), (FocusFilterState{G, D, true}));
    ASSERT_TRUE(silences.active());
    EXPECT_EQ(silences.active()->kind, Silence::Kind::focus);

    // Orlicat quits during the filter; the filter is gone at the next launch.
    defaults->saver().sync();
    // The sync comes before this reload, as the second store knows only what has reached the file.
    defaults = std::make_unique<UserDefaults>(path);
    SettingsDefault::registerDefaults(*defaults);
    SilenceCenter next(*defaults, now);
    EXPECT_EQ(next.active(), Silence::focus());

    // G is still active and D was saved as the profile before it, so the end of the filter returns
    // D.
    EXPECT_EQ(FocusFilterStore::apply(FocusRequest::none(), *defaults, next, now), D);
    EXPECT_EQ(defaults->doubleValue(SettingsKey::cpuLimit), 80);
    EXPECT_FALSE(defaults->value(SettingsKey::focusFilterState).isValid());
    EXPECT_TRUE(next.takeEnded(now));
    // The end can be reported twice: with no state left, the second call switches nothing.
    EXPECT_EQ(FocusFilterStore::apply(FocusRequest::none(), *defaults, next, now), std::nullopt);
}
