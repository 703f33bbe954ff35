/*
 * Checks the rules that decide which key combination may be a global shortcut, and the object that
 * keeps the platform's registration in step with the stored one. The first tests take KeyCombo by
 * itself; the others use a fixture that joins a GlobalHotkey to a fake registrar and to settings
 * in a temporary folder. There, raw writes or record() change the settings, sync() brings the
 * registration in line, and the fake shows what is held and how many calls reached it. A raw write
 * is followed by an explicit sync() before its result is looked at.
 */
#include "App/GlobalHotkey.h"

#include "fakes/Hotkey/FakeHotkeyRegistrar.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Two modifiers that count, so a combination built on this mask passes the modifier rule and any
// refusal has another cause.
constexpr auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// Two rules are at work: at least two modifiers other than Shift, and a set of reserved
// combinations. Shift+Ctrl+K has one that counts and is refused; with Meta added it has two and
// passes. Ctrl+Alt+F12 meets the first rule but is reserved, while Ctrl+Alt+F13 is free.
TEST(KeyCombo, RuleTable)
{
    struct Case
    {
        KeyCombo combo;
        std::optional<KeyCombo::Problem> problem;
    };
    using P = KeyCombo::Problem;
    const Case cases[] = {
        {{Qt::Key_K, Qt::NoModifier}, P::needsTwoModifiers},
        // Shift does not count.
        {{Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier}, P::needsTwoModifiers},
        {{Qt::Key_L, Qt::MetaModifier}, P::needsTwoModifiers},
        {{Qt::Key_K, ctrlAlt}, std::nullopt},
        {{Qt::Key_K, Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier}, std::nullopt},
        {{Qt::Key_Space, Qt::AltModifier | Qt::MetaModifier}, std::nullopt},
        {{Qt::Key_Delete, ctrlAlt}, P::reserved},
        {{Qt::Key_Backspace, ctrlAlt}, P::reserved},
        {{Qt::Key_F1, ctrlAlt}, P::reserved},
        {{Qt::Key_F12, ctrlAlt}, P::reserved},
        {{Qt::Key_T, ctrlAlt}, P::reserved},
        // Reserved rows match only on the exact mask.
        {{Qt::Key_F1, ctrlAlt | Qt::ShiftModifier}, std::nullopt},
        {{Qt::Key_Delete, ctrlAlt | Qt::MetaModifier}, std::nullopt},
        {{Qt::Key_F13, ctrlAlt}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.combo.problem(), c.problem) << c.combo.key << " " << c.combo.modifiers.toInt();
}

TEST(KeyCombo, ModifiersOutsideTheMaskAreDropped)
{
    // Keypad and group switch bits can come along with a key event. If they were kept, the same
    // shortcut would compare unequal to its stored or registered form.
    const KeyCombo combo(Qt::Key_K, ctrlAlt | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    EXPECT_EQ(combo.modifiers, ctrlAlt);
}

TEST(KeyCombo, UsableKeys)
{
    for (const int key : {int(Qt::Key_A), int(Qt::Key_Space), int(Qt::Key_F35), int(Qt::Key_Escape)})
        EXPECT_TRUE(KeyCombo::isUsableKey(key)) << key;
    // Modifier keys pressed alone can't be a shortcut's key. The last value is a modifier flag
    // passed as if it were a key code.
    for (const int key : {0, -1, int(Qt::Key_Control), int(Qt::Key_Meta), int(Qt::Key_Alt), int(Qt::Key_Shift),
                          int(Qt::Key_Super_L), int(Qt::Key_unknown), int(Qt::ControlModifier)})
        EXPECT_FALSE(KeyCombo::isUsableKey(key)) << key;
}

// Members are destroyed in reverse order, so the hotkey goes first, then the settings, and the
// folder that holds their file last.
class GlobalHotkeyTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("settings.json"))};
    // Not owned: the hotkey takes over the fake in SetUp, and this pointer is valid as long as the
    // hotkey lives.
    FakeHotkeyRegistrar *registrar = nullptr;
    std::unique_ptr<GlobalHotkey> hotkey;

    void SetUp() override
    {
        SettingsDefault::registerDefaults(defaults);
        auto fake = std::make_unique<FakeHotkeyRegistrar>();
        registrar = fake.get();
        hotkey = std::make_unique<GlobalHotkey>(std::move(fake), defaults);
    }

    // Writes the three settings directly, without the checks of record(), as another writer of the
    // settings could. The key is a QVariant so that tests can store wrong types as well as wrong
    // numbers.
    void storeRaw(const QVariant &key, int modifiers, int format = KeyCombo::storedFormat)
    {
        defaults.setValue(SettingsKey::popoverHotkeyKeyCode, key);
        defaults.setValue(SettingsKey::popoverHotkeyModifiers, modifiers);
        defaults.setValue(SettingsKey::popoverHotkeyFormat, format);
    }
};

TEST_F(GlobalHotkeyTest, StoredValuesThatMeanNoShortcut)
{
    hotkey->sync();
    EXPECT_EQ(registrar->calls(), 0) << "the registered default is no shortcut";
    EXPECT_FALSE(hotkey->inactiveReason());

    // In turn: a negative number, text, a fraction, a modifier key by itself, and a number too
    // large for an int. The last would become 0 if it were cut to 32 bits. Each counts as no
    // shortcut, with no reason to show, unlike a readable combination that breaks a rule.
    const QVariant unreadable[] = {QVariant(-1), QVariant(QStringLiteral("K")), QVariant(75.5),
                                   QVariant(int(Qt::Key_Control)), QVariant(qint64(1) << 40)};
    for (const QVariant &key : unreadable) {
        storeRaw(key, ctrlAlt.toInt());
        hotkey->sync();
        EXPECT_EQ(registrar->calls(), 0) << key.toString().toStdString();
        EXPECT_FALSE(hotkey->inactiveReason());
    }
    // Another format (or none) is not read as today's key codes.
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt(), 0);
    // Key and modifiers are a valid pair here, so the format number alone keeps them from being
    // registered.
    hotkey->sync();
    EXPECT_EQ(registrar->calls(), 0);
}

TEST_F(GlobalHotkeyTest, SyncRegistersOnceAndFollowsTheStoredValue)
{
    int reasons = 0;
    QObject::connect(hotkey.get(), &GlobalHotkey::inactiveReasonChanged, [&reasons] { ++reasons; });
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
    // The count is compared with itself later, so the test doesn't depend on how many calls the
    // first registration takes.
    const int calls = registrar->calls();
    hotkey->sync();
    EXPECT_EQ(registrar->calls(), calls) << "nothing changed: no platform call";
    EXPECT_EQ(reasons, 0);

    // A rule-breaking value written elsewhere is withdrawn and explained.
    storeRaw(int(Qt::Key_K), Qt::ControlModifier);
    hotkey->sync();
    // The earlier Ctrl+Alt+K must go as well: sync() follows the stored value and doesn't fall
    // back to the last one that worked.
    EXPECT_FALSE(registrar->held);
    EXPECT_EQ(hotkey->inactiveReason(), KeyCombo::Problem::needsTwoModifiers);
    EXPECT_EQ(KeyCombo::inactiveNote(*hotkey->inactiveReason()),
              QStringLiteral("Not active: this combination can't be used. Choose another one."));
}

TEST_F(GlobalHotkeyTest, RefusedRegistrationIsRetriedOnEverySync)
{
    registrar->taken = {KeyCombo(Qt::Key_K, ctrlAlt)};
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    EXPECT_EQ(hotkey->inactiveReason(), KeyCombo::Problem::inUse);
    // A refused shortcut is tried once more at each sync even though the settings are unchanged,
    // whereas a held one causes no call. That is how it becomes active after the other holder lets
    // go, without the user recording it again.
    const int tries = registrar->registerCalls;
    hotkey->sync();
    EXPECT_EQ(registrar->registerCalls, tries + 1);

    registrar->taken.clear();
    hotkey->sync();
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
    EXPECT_FALSE(hotkey->inactiveReason());
}

TEST_F(GlobalHotkeyTest, RecordRegistersBeforeStoring)
{
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();

    const KeyCombo next(Qt::Key_J, Qt::AltModifier | Qt::MetaModifier);
    // record() returns the problem, so an empty result means success.
    EXPECT_FALSE(hotkey->record(next));
    EXPECT_EQ(registrar->held, next);
    EXPECT_EQ(KeyCombo::stored(defaults), next);
    const int calls = registrar->calls();
    hotkey->sync();
    EXPECT_EQ(registrar->calls(), calls) << "the write's own sync finds it registered";
}

// Covers both ways a recording can fail: the platform refuses a combination that meets the rules,
// or the rules refuse it first. Neither may touch the stored value or the registration in place.
TEST_F(GlobalHotkeyTest, RefusedRecordKeepsTheEarlierShortcut)
{
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    const KeyCombo taken(Qt::Key_J, ctrlAlt);
    registrar->taken = {taken};

    EXPECT_EQ(hotkey->record(taken), KeyCombo::Problem::inUse);
    EXPECT_EQ(KeyCombo::stored(defaults), KeyCombo(Qt::Key_K, ctrlAlt));
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));

    // Counted after the refused attempt, so that the comparison below covers the second record()
    // alone.
    const int calls = registrar->calls();
    EXPECT_EQ(hotkey->record(KeyCombo(Qt::Key_J, Qt::ControlModifier)), KeyCombo::Problem::needsTwoModifiers);
    EXPECT_EQ(registrar->calls(), calls) << "a rule problem never reaches the platform";
}

// A key with no grab on this desktop is said to be unusable, not "in use":
// on record, and for a stored one at the next sync; the earlier one stays.
TEST_F(GlobalHotkeyTest, AKeyTheDesktopCannotGrabIsNotReportedAsInUse)
{
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    registrar->ungrabbable = {int(Qt::Key_VolumeUp)};
    const KeyCombo volume(Qt::Key_VolumeUp, ctrlAlt);
    EXPECT_EQ(hotkey->record(volume), KeyCombo::Problem::cannotUse);
    EXPECT_EQ(KeyCombo::message(KeyCombo::Problem::cannotUse), QStringLiteral("Orlicat can't use that key."));
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
    EXPECT_EQ(KeyCombo::stored(defaults), KeyCombo(Qt::Key_K, ctrlAlt));

    storeRaw(int(Qt::Key_VolumeUp), ctrlAlt.toInt());
    hotkey->sync();
    // Unlike a failed record(), which leaves the settings as they were, this write has already
    // replaced the stored value, so the earlier registration is withdrawn.
    EXPECT_FALSE(registrar->held);
    EXPECT_EQ(hotkey->inactiveReason(), KeyCombo::Problem::cannotUse);
}

TEST_F(GlobalHotkeyTest, RecordingWithdrawsAndSilencesTheShortcut)
{
    int presses = 0;
    hotkey->onPress = [&presses] { ++presses; };
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    registrar->press();
    EXPECT_EQ(presses, 1);

    hotkey->setRecording(true);
    hotkey->sync();
    EXPECT_FALSE(registrar->held);
    // Calls the registrar's callback directly, although nothing is held, to stand for a press that
    // arrives after the withdrawal. The hotkey itself has to ignore it while recording.
    registrar->onPress();
    EXPECT_EQ(presses, 1) << "a press while recording does nothing";

    hotkey->setRecording(false);
    hotkey->sync();
    // Recording didn't change the settings, so the sync after it registers the same combination
    // again.
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
}

TEST_F(GlobalHotkeyTest, ClearRemovesTheStoredKeysAndTheRegistration)
{
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    hotkey->clear();
    EXPECT_FALSE(registrar->held);
    EXPECT_FALSE(KeyCombo::stored(defaults));
    // An invalid value shows that the key was removed from the settings, not overwritten with one
    // that means no shortcut.
    EXPECT_FALSE(defaults.persistentValue(SettingsKey::popoverHotkeyKeyCode).isValid());
    EXPECT_FALSE(hotkey->inactiveReason());
}

TEST_F(GlobalHotkeyTest, UnavailableDesktopNeverCallsThePlatform)
{
    // Set after the hotkey was built, so availability has to be asked for at sync time and not
    // remembered from construction.
    registrar->available = false;
    storeRaw(int(Qt::Key_K), ctrlAlt.toInt());
    hotkey->sync();
    EXPECT_EQ(registrar->calls(), 0);
}

} // namespace
