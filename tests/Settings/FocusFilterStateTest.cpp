/*
 * Checks how a Focus filter state is encoded, stored and read back. The first test puts raw
 * records into a settings store and reads them through FocusFilterStore, then compares the encoder
 * with the decoder. The second counts change signals while one state is set twice and removed
 * twice. Each store has its own temporary directory, so nothing carries over between them.
 */
#include "Settings/FocusFilterState.h"

#include "Settings/AlertProfile.h"
#include "Settings/SettingsKey.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

struct FocusSettings
{
    QTemporaryDir dir;
    // The path comes from dir, so dir must stay declared above; it is then also destroyed after
    // defaults.
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
};

// The text of AlertProfile::gamingID, as the first case below expects it to be read.
const QByteArray gaming = "00000000-0000-0000-0000-000000000003";

} // namespace

// The stored record as other versions write it, and what each reads as.
TEST(FocusFilterState, ReadsTheStoredForm)
{
    const FocusFilterState profileState{AlertProfile::gamingID, AlertProfile::defaultID, true};
    // The ids are optional, but the mute must be there and be a real boolean: the number 1 is
    // refused. One bad id makes the whole record unreadable; it is not just left out.
    const QList<std::tuple<const char *, QByteArray, std::optional<FocusFilterState>>> cases{
        {"both ids and the mute",
         R"({"previousProfileID":"00000000-0000-0000-0000-000000000001","mutesNotifications":true,)"
         R"("appliedProfileID":")" + gaming + R"("})",
         profileState},
        {"mute only", R"({"mutesNotifications":false})", FocusFilterState{}},
        {"null ids are none", R"({"appliedProfileID":null,"mutesNotifications":true})",
         FocusFilterState{std::nullopt, std::nullopt, true}},
        {"lower-case id", R"({"appliedProfileID":"0000000a-0000-0000-0000-000000000000","mutesNotifications":false})",
         FocusFilterState{QUuid(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), std::nullopt, false}},
        {"mute missing", R"({"appliedProfileID":")" + gaming + R"("})", std::nullopt},
        {"mute not a boolean", R"({"mutesNotifications":1})", std::nullopt},
        {"id not a UUID", R"({"appliedProfileID":"Gaming","mutesNotifications":true})", std::nullopt},
        {"not an object", "[true]", std::nullopt},
        {"not JSON", "mutesNotifications", std::nullopt},
    };
    for (const auto &[name, data, expected] : cases) {
        SCOPED_TRACE(name);
        FocusSettings store;
        store.defaults.setValue(SettingsKey::focusFilterState, data);
        EXPECT_EQ(FocusFilterStore::state(store.defaults), expected);
    }

    FocusSettings store;
    EXPECT_EQ(FocusFilterStore::state(store.defaults), std::nullopt);
    // A value that is not a QByteArray reads as no state.
    store.defaults.setValue(SettingsKey::focusFilterState, QStringLiteral("not bytes"));
    EXPECT_EQ(FocusFilterStore::state(store.defaults), std::nullopt);

    // Written compact, absent ids left out, read back equal.
    EXPECT_EQ(FocusFilterState{}.encoded(), QByteArray(R"({"mutesNotifications":false})"));
    EXPECT_EQ(FocusFilterState::decode(profileState.encoded()), profileState);
    // Pins the id's text without the braces QUuid::toString adds by default, which the round trip
    // alone would not show.
    EXPECT_TRUE(profileState.encoded().contains(R"("appliedProfileID":")" + gaming + '"'));
}

// An unchanged state writes nothing; none removes the key, once.
TEST(FocusFilterState, WritesOnlyChanges)
{
    FocusSettings store;
    int changes = 0;
    // The signal names the changed key; changes to other keys are not counted.
    QObject::connect(&store.defaults, &UserDefaults::changed, [&](const QString &key) {
        if (key == SettingsKey::focusFilterState)
            ++changes;
    });
    const FocusFilterState state{AlertProfile::gamingID, AlertProfile::defaultID, false};
    FocusFilterStore::setState(state, store.defaults);
    FocusFilterStore::setState(state, store.defaults);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(FocusFilterStore::state(store.defaults), state);

    FocusFilterStore::setState(std::nullopt, store.defaults);
    FocusFilterStore::setState(std::nullopt, store.defaults);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(store.defaults.value(SettingsKey::focusFilterState).isValid());
}
