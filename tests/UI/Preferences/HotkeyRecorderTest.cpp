/*
 * Checks how a key press is classified and named, then drives the recording rows with synthetic
 * key events. The fixture puts the rows on top of a real GlobalHotkey whose registrar is a fake,
 * so no desktop shortcut is taken. A recording is judged in three places that must agree: the
 * combination stored in the defaults, the one the registrar holds, and the text of the button or
 * note. Starting a recording releases the held shortcut, and ending it must leave the registrar
 * holding whatever is stored.
 */
#include "PreferencesFixture.h"

#include "App/GlobalHotkey.h"
#include "fakes/Hotkey/FakeHotkeyRegistrar.h"
#include "UI/Preferences/HotkeyRecorder.h"
#include "UI/Preferences/SettingsNotes.h"
#include "Kit/ButtonStyles.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Two modifiers, the fewest the recorder accepts: with Ctrl alone a combination is refused.
constexpr auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
using KeystrokeKind = HotkeyKeystroke::Kind;

TEST(HotkeyKeystroke, KeyTable)
{
    // An empty kind means the press yields no keystroke at all, so a recorder has nothing to act
    // on yet.
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeystrokeKind> kind;
    };
    // Escape, Delete and Backspace have their special meaning only when bare. The keypad flag does
    // not count as a modifier: Escape with it still cancels, while Ctrl+Escape is a combination.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, KeystrokeKind::cancel},
        {Qt::Key_Escape, Qt::KeypadModifier, KeystrokeKind::cancel},
        {Qt::Key_Escape, Qt::ControlModifier, KeystrokeKind::combo},
        {Qt::Key_Delete, Qt::NoModifier, KeystrokeKind::clear},
        {Qt::Key_Backspace, Qt::NoModifier, KeystrokeKind::clear},
        {Qt::Key_Delete, ctrlAlt | Qt::MetaModifier, KeystrokeKind::combo},
        {Qt::Key_K, Qt::NoModifier, KeystrokeKind::combo},
        {Qt::Key_K, ctrlAlt, KeystrokeKind::combo},
        // A modifier alone is not a key yet.
        {Qt::Key_Control, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Meta, Qt::MetaModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_Shift, Qt::ShiftModifier, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto keystroke = HotkeyKeystroke::from(c.key, c.modifiers);
        // Only the kind is compared, and it is read only when a keystroke came back, so the
        // modifier-only rows do not dereference an empty optional.
        EXPECT_EQ(keystroke ? std::optional(keystroke->kind) : std::nullopt, c.kind) << c.key;
    }
    // The keypad flag is also dropped from the combination, otherwise the same keys would compare
    // unequal depending on where they were pressed.
    EXPECT_EQ(HotkeyKeystroke::from(Qt::Key_K, ctrlAlt | Qt::KeypadModifier)->combo, KeyCombo(Qt::Key_K, ctrlAlt));
}

TEST(HotkeyLabel, NamesTable)
{
    // Modifier flags carry no order, so the label sets its own: Super first, Ctrl before Alt or
    // Shift, the key last. Qt's Meta is shown as Super.
    EXPECT_EQ(hotkeyLabel(KeyCombo(Qt::Key_K, ctrlAlt)), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(hotkeyLabel(KeyCombo(Qt::Key_Space, Qt::AltModifier | Qt::MetaModifier)), QStringLiteral("Super+Alt+Space"));
    EXPECT_EQ(hotkeyLabel(KeyCombo(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier)),
              QStringLiteral("Super+Ctrl+Shift+F5"));
}

class HotkeyRowsTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: the rows go before the hotkey they point to, and
    // both before the fixture whose defaults they were given.
    PreferencesFixture f;
    // Not owned: the hotkey takes the fake over in SetUp, so this pointer is valid only as long as
    // the hotkey lives.
    FakeHotkeyRegistrar *registrar = nullptr;
    std::unique_ptr<GlobalHotkey> hotkey;
    std::unique_ptr<HotkeyRows> row;

    void SetUp() override
    {
        auto fake = std::make_unique<FakeHotkeyRegistrar>();
        registrar = fake.get();
        hotkey = std::make_unique<GlobalHotkey>(std::move(fake), *f.defaults);
        // Stored before sync() and before the rows are built, so each test starts with Ctrl+Alt+K
        // as the current shortcut.
        KeyCombo(Qt::Key_K, ctrlAlt).store(*f.defaults);
        hotkey->sync();
        row = std::make_unique<HotkeyRows>(*f.defaults, hotkey.get());
        row->show();
    }

    // Sends press and release straight to the record button, whatever has the focus, then runs the
    // event loop once so that queued updates are done before the caller checks.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(row->recordButton(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(row->recordButton(), &up);
        QCoreApplication::processEvents();
    }
};

TEST_F(HotkeyRowsTest, EscapeCancelsAndKeepsTheShortcut)
{
    EXPECT_EQ(row->recordButton()->text(), QStringLiteral("Ctrl+Alt+K"));
    row->recordButton()->click();
    EXPECT_EQ(row->recordButton()->text(), QStringLiteral("Type shortcut…"));
    EXPECT_FALSE(registrar->held) << "withdrawn while recording";

    // Ctrl+Esc is a combination, refused by the rule; the recording goes on.
    press(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(row->recording()->isActive());
    EXPECT_EQ(row->note()->note().text, QStringLiteral("Use at least two of Ctrl, Alt and Super."));

    // Without a modifier the same key cancels, and the shortcut withdrawn at the start is
    // registered again.
    press(Qt::Key_Escape);
    EXPECT_FALSE(row->recording()->isActive());
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
    EXPECT_EQ(row->recordButton()->text(), QStringLiteral("Ctrl+Alt+K"));
}

// Only its own window losing the focus ends a recording; another window of
// the program deactivating (a tooltip, the popover) leaves it going.
TEST_F(HotkeyRowsTest, OnlyItsOwnWindowLosingTheFocusEndsTheRecording)
{
    QWidget other;
    other.show();
    QApplication::setActiveWindow(row.get());
    QTest::mouseClick(row->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(row->recording()->isActive());
    // Sent by hand to the other window only; the active window does not change, so the recording
    // must go on.
    QEvent otherDeactivates(QEvent::WindowDeactivate);
    QApplication::sendEvent(&other, &otherDeactivates);
    EXPECT_TRUE(row->recording()->isActive());

    QApplication::setActiveWindow(&other);
    // Here the activation really moves. The end of the recording is waited for, as it may need
    // turns of the event loop.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !row->recording()->isActive(); }));
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
}

TEST_F(HotkeyRowsTest, RecordsANewShortcutAndTheSameOneAgain)
{
    row->recordButton()->click();
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(row->recording()->isActive()) << "a modifier alone waits for the key";
    // Pressing the shortcut already in force must end the recording like any other, which works
    // only because it was withdrawn when recording began.
    press(Qt::Key_K, ctrlAlt);
    EXPECT_FALSE(row->recording()->isActive()) << "the current shortcut reaches the recorder";
    EXPECT_EQ(KeyCombo::stored(*f.defaults), KeyCombo(Qt::Key_K, ctrlAlt));

    row->recordButton()->click();
    press(Qt::Key_J, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(KeyCombo::stored(*f.defaults), KeyCombo(Qt::Key_J, Qt::AltModifier | Qt::MetaModifier));
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_J, Qt::AltModifier | Qt::MetaModifier));
    EXPECT_EQ(row->recordButton()->text(), QStringLiteral("Super+Alt+J"));
}

TEST_F(HotkeyRowsTest, RefusedCombinationsKeepRecording)
{
    // Makes the fake refuse Ctrl+Alt+J, as if another program held it.
    registrar->taken = {KeyCombo(Qt::Key_J, ctrlAlt)};
    row->recordButton()->click();
    press(Qt::Key_J, ctrlAlt);
    EXPECT_TRUE(row->recording()->isActive());
    EXPECT_EQ(row->note()->note().text, QStringLiteral("That shortcut is already in use."));
    // With modifiers Delete is a combination, not the clear key. It has the two modifiers needed,
    // so it is refused for another reason than the plain A below.
    press(Qt::Key_Delete, ctrlAlt);
    EXPECT_EQ(row->note()->note().text, QStringLiteral("Your desktop already uses that shortcut."));
    press(Qt::Key_A);
    EXPECT_EQ(row->note()->note().text, QStringLiteral("Use at least two of Ctrl, Alt and Super."));
    // Three refusals later the stored shortcut is still the first one: a refused combination is
    // never written.
    EXPECT_EQ(KeyCombo::stored(*f.defaults), KeyCombo(Qt::Key_K, ctrlAlt));

    // Hiding the row (the popover closing) ends the recording and restores the shortcut.
    row->hide();
    EXPECT_FALSE(row->recording()->isActive());
    EXPECT_EQ(registrar->held, KeyCombo(Qt::Key_K, ctrlAlt));
}

TEST_F(HotkeyRowsTest, DeleteClearsTheShortcut)
{
    // Asked relative to the row, so the answer does not depend on whether the window itself is on
    // screen.
    EXPECT_TRUE(row->removeButton()->isVisibleTo(row.get()));
    row->recordButton()->click();
    press(Qt::Key_Delete);
    EXPECT_FALSE(row->recording()->isActive());
    EXPECT_FALSE(KeyCombo::stored(*f.defaults));
    EXPECT_FALSE(registrar->held);
    QCoreApplication::processEvents();
    EXPECT_EQ(row->recordButton()->text(), QStringLiteral("None"));
    EXPECT_FALSE(row->removeButton()->isVisibleTo(row.get()));
}

TEST_F(HotkeyRowsTest, InactiveShortcutIsExplained)
{
    registrar->taken = {KeyCombo(Qt::Key_K, ctrlAlt)};
    // The shortcut is already held from SetUp, so it is given up first; sync() then has to
    // register it anew and meets the refusal. The stored value stays, and the note explains why it
    // does nothing.
    hotkey->unregister();
    registrar->held.reset();
    hotkey->sync();
    EXPECT_EQ(row->note()->note().text, QStringLiteral("Not active: another app is using it."));
}

TEST(HotkeyRows, UnavailableDesktopSaysHowToBindTheCommand)
{
    PreferencesFixture f;
    // A null hotkey stands for a desktop without global shortcuts: no record button is made, so
    // recordButton() is null, and the note names the command to bind instead.
    HotkeyRows row(*f.defaults, nullptr);
    EXPECT_EQ(row.recordButton(), nullptr);
    EXPECT_TRUE(row.note()->note().text.contains(QStringLiteral("orlicat popover")));
}

} // namespace
