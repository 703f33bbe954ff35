#include "ShellFixture.h"

#include "Settings/ProfileStore.h"
#include "UI/Popover/PopoverHeader.h"
#include "fakes/Notifications/FakeDoNotDisturbSource.h"
#include "UI/Popover/PopoverRoot.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/Preferences/SettingsNotes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QComboBox>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using TestSupport::spinUntil;
using TestSupport::ScopedEnv;

// Named, not anonymous: test files are compiled in batches, and these names stay apart.
namespace SettingsScreenTest {

// A press and release of the left button at `at` (the centre by default), as the window system delivers them.
void clickOn(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    const QPoint point = at.value_or(widget->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void pressKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A visible widget of type T whose accessible name or text is `name`.
template <class T>
T *shownNamed(QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>()) {
        if (!widget->isVisible())
            continue;
        if (widget->accessibleName() == name)
            return widget;
        if constexpr (std::is_base_of_v<QAbstractButton, T>) {
            if (widget->text() == name)
                return widget;
        }
    }
    return nullptr;
}

PopoverWindow &openPopover(Shell &shell)
{
    // The modifiers Qt remembers come from the last key press it saw: one
    // with none, so that the click is not taken for a Control-click.
    QWidget scratch;
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(&scratch, &plain);
    if (!shell.popover().isShown())
        Q_EMIT shell.item().embedded().trayIcon().activated(QSystemTrayIcon::Trigger);
    return shell.popover().window();
}

// Clicks "More" and then `entry` in the menu it opens, as a person does.
void chooseFromMore(QWidget *root, const QString &entry)
{
    MoreMenu *more = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        more = shownNamed<MoreMenu>(root, QStringLiteral("More"));
        return more != nullptr;
    }, 5000));
    QMenu *menu = more->popupMenu();
    bool clicked = false;
    QTimer::singleShot(0, menu, [menu, entry, &clicked] {
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                clickOn(menu, menu->actionGeometry(action).center());
                clicked = true;
                return;
            }
        }
        menu->close();
    });
    clickOn(more);
    ASSERT_TRUE(clicked) << entry.toStdString();
}

PreferencesView *settingsScreen(QWidget *root)
{
    PreferencesView *view = root->findChild<PreferencesView *>();
    return view && view->isVisible() ? view : nullptr;
}

class FixedSleepUnmounter final : public AbstractSleepUnmounter
{
public:
    explicit FixedSleepUnmounter(SleepUnmountResult result) : m_result(std::move(result)) {}
    void setEnabled(bool) override {}
    void systemDidWake(std::function<void(const QStringList &)> done) override
    {
        if (done)
            done({});
    }
    std::optional<SleepUnmountResult> lastResult() const override { return m_result; }

private:
    SleepUnmountResult m_result;
};

} // namespace SettingsScreenTest

using namespace SettingsScreenTest;

// "Settings…" in the popover shows the popover's own settings screen, which
// keeps the popover open; Back (and Escape) return to the dashboard.
TEST(PopoverSettingsScreen, SettingsOpenInThePopoverAndBackReturns)
{
    for (const char *mode : {"simple", "advanced"}) {
        SCOPED_TRACE(mode);
        Shell shell;
        shell.delegate->defaults().setValue(SettingsKey::uiMode, QString::fromLatin1(mode));
        PopoverWindow &window = openPopover(shell);
        ASSERT_TRUE(shell.popover().isShown());

        chooseFromMore(&window, QStringLiteral("Settings\u2026"));
        ASSERT_TRUE(spinUntil([&] { return settingsScreen(&window) != nullptr; }, 5000));
        EXPECT_TRUE(shell.popover().isShown());
        PreferencesView *screen = settingsScreen(&window);
        // The compact form with the footer's version line and "Restore defaults".
        EXPECT_FALSE(screen->form()->property("preferencesWideLayout").toBool());
        EXPECT_NE(shownNamed<QAbstractButton>(screen, QStringLiteral("Restore defaults")), nullptr);
        // The tray's style shapes nothing a Linux tray shows: no row offers it.
        QStringList rows;
        for (PreferenceRow *row : screen->findChildren<PreferenceRow *>())
            rows.append(row->label());
        EXPECT_TRUE(rows.contains(QStringLiteral("Show a symbol for VPN or hotspot")));
        EXPECT_FALSE(rows.contains(QStringLiteral("Style")));

        clickOn(screen->backButton());
        ASSERT_TRUE(spinUntil([&] { return settingsScreen(&window) == nullptr; }, 5000));
        EXPECT_TRUE(spinUntil([&] { return shownNamed<MoreMenu>(&window, QStringLiteral("More")) != nullptr; }, 5000));
        EXPECT_TRUE(shell.popover().isShown());

        chooseFromMore(&window, QStringLiteral("Settings\u2026"));
        ASSERT_TRUE(spinUntil([&] { return settingsScreen(&window) != nullptr; }, 5000));
        pressKey(settingsScreen(&window)->backButton(), Qt::Key_Escape);
        EXPECT_TRUE(spinUntil([&] { return settingsScreen(&window) == nullptr; }, 5000));
    }
}

// The quiet-hours banner's "Settings…" goes to the same screen.
TEST(PopoverSettingsScreen, QuietHoursBannerOpensTheSettingsScreen)
{
    Shell shell;
    UserDefaults &defaults = shell.delegate->defaults();
    // Quiet the whole day, so the banner shows whatever the fake clock says.
    defaults.setValue(SettingsKey::quietHoursEnabled, true);
    defaults.setValue(SettingsKey::quietHoursStart, 0.0);
    defaults.setValue(SettingsKey::quietHoursEnd, 1439.0);
    shell.delegate->monitors().silence->refresh(shell.delegate->clock().now());
    PopoverWindow &window = openPopover(shell);
    QAbstractButton *banner = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        banner = shownNamed<QAbstractButton>(&window, QStringLiteral("Settings\u2026"));
        return banner != nullptr;
    }, 5000));
    clickOn(banner);
    EXPECT_TRUE(spinUntil([&] { return settingsScreen(&window) != nullptr; }, 5000));
    EXPECT_TRUE(shell.popover().isShown());
}

// With unmounting on sleep turned on, the note under it tells what the last
// sleep left mounted, and why.
TEST(PopoverSettingsScreen, SleepNoteTellsWhatTheLastSleepLeftMounted)
{
    const SleepUnmountResult result{QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                                    {QStringLiteral("Photos")}, {QStringLiteral("Backup")}};
    Shell shell([&](Application::Platform &p) {
        p.services.sleepUnmounter = std::make_unique<FixedSleepUnmounter>(result);
    });
    PopoverWindow &window = openPopover(shell);
    chooseFromMore(&window, QStringLiteral("Settings\u2026"));
    ASSERT_TRUE(spinUntil([&] { return settingsScreen(&window) != nullptr; }, 5000));
    PreferencesView *screen = settingsScreen(&window);

    QAbstractButton *unmount =
        shownNamed<QAbstractButton>(screen, QStringLiteral("Unmount external drives when the computer sleeps"));
    ASSERT_NE(unmount, nullptr);
    unmount->ensurePolished();
    clickOn(unmount);
    ASSERT_TRUE(shell.delegate->defaults().boolValue(SettingsKey::unmountOnSleep));
    const auto noteMentions = [&](const QString &text) {
        for (SettingsNote *note : screen->findChildren<SettingsNote *>()) {
            if (note->isVisible() && note->note().text.contains(text))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(spinUntil([&] { return noteMentions(QStringLiteral("left mounted: \u201cBackup\u201d.")); }, 5000));
}

// The Notifications group offers what Do Not Disturb does to Orlicat: the
// profile chosen there is put in place while the desktop's switch is on and
// the one it replaced comes back after; the mute switch mutes meanwhile.
TEST(PopoverSettingsScreen, DoNotDisturbSwitchesTheChosenProfileAndMutes)
{
    FakeDoNotDisturbSource *source = nullptr;
    Shell shell([&](Application::Platform &p) {
        auto fake = std::make_unique<FakeDoNotDisturbSource>();
        source = fake.get();
        p.doNotDisturb = std::move(fake);
    });
    source->set(false);
    UserDefaults &defaults = shell.delegate->defaults();
    const QUuid before = ProfileStore::activeID(defaults);
    PopoverWindow &window = openPopover(shell);
    chooseFromMore(&window, QStringLiteral("Settings\u2026"));
    ASSERT_TRUE(spinUntil([&] { return settingsScreen(&window) != nullptr; }, 5000));
    PreferencesView *screen = settingsScreen(&window);

    auto *picker = shownNamed<QComboBox>(screen, QStringLiteral("Profile during Do Not Disturb"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Unchanged"));
    picker->setFocus();
    // The first profile after "Unchanged" that is not the active one.
    int steps = 1;
    while (QUuid(picker->itemData(steps).toString()) == before)
        ++steps;
    for (int i = 0; i < steps; ++i)
        pressKey(picker, Qt::Key_Down);
    const QUuid chosen(picker->currentData().toString());
    ASSERT_FALSE(chosen.isNull());
    QAbstractButton *mute = shownNamed<QAbstractButton>(screen, QStringLiteral("Mute during Do Not Disturb"));
    ASSERT_NE(mute, nullptr);
    clickOn(mute);

    source->set(true);
    ASSERT_TRUE(spinUntil([&] { return ProfileStore::activeID(defaults) == chosen; }, 5000));
    const std::optional<Silence> silence = shell.delegate->monitors().silence->active();
    ASSERT_TRUE(silence.has_value());
    EXPECT_EQ(silence->kind, Silence::Kind::focus);

    source->set(false);
    EXPECT_TRUE(spinUntil([&] { return ProfileStore::activeID(defaults) == before; }, 5000));
    EXPECT_FALSE(shell.delegate->monitors().silence->active().has_value());
}

namespace SettingsScreenTest {

QMessageBox *cannotOpenMessage()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("cannotOpenMessage") && top->isVisible())
            return qobject_cast<QMessageBox *>(top);
    }
    return nullptr;
}

} // namespace SettingsScreenTest

// A link the desktop cannot open (no browser: the opener fails) and a system
// monitor that is not installed are told, with the link to copy.
TEST(PopoverSettingsScreen, LinksThatCannotOpenAreToldWithTheLinkToCopy)
{
    QTemporaryDir tools;
    QFile opener(tools.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const ScopedEnv path("PATH", tools.path().toLocal8Bit() + ":/usr/bin:/bin");
    const ScopedEnv applications("XDG_DATA_DIRS", tools.path().toLocal8Bit());

    Shell shell;
    shell.delegate->defaults().setValue(SettingsKey::uiMode, QStringLiteral("advanced"));
    PopoverWindow &window = openPopover(shell);
    QAbstractButton *monitor = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        monitor = shownNamed<QAbstractButton>(&window, QStringLiteral("Open System Monitor"));
        return monitor != nullptr;
    }, 5000));
    clickOn(monitor);
    ASSERT_TRUE(spinUntil([] { return cannotOpenMessage() != nullptr; }, 5000));
    EXPECT_TRUE(cannotOpenMessage()->text().contains(QStringLiteral("no system monitor")));
    cannotOpenMessage()->close();
    ASSERT_TRUE(spinUntil([] { return cannotOpenMessage() == nullptr; }, 5000));

    openPopover(shell);
    ASSERT_TRUE(spinUntil([&] { return shell.popover().isShown(); }, 5000));
    chooseFromMore(&window, QStringLiteral("Settings\u2026"));
    ASSERT_TRUE(spinUntil([&] { return settingsScreen(&window) != nullptr; }, 5000));
    // The row's "Open" carries the row's name for screen readers.
    FormActionButton *privacy = shownNamed<FormActionButton>(settingsScreen(&window), QStringLiteral("Privacy Policy"));
    ASSERT_NE(privacy, nullptr);
    ASSERT_NE(privacy->button(), nullptr);
    clickOn(privacy->button());
    ASSERT_TRUE(spinUntil([] { return cannotOpenMessage() != nullptr; }, 10000));
    QMessageBox *message = cannotOpenMessage();
    EXPECT_TRUE(message->text().contains(QStringLiteral("https://"))) << message->text().toStdString();
    QAbstractButton *copy = nullptr;
    for (QAbstractButton *button : message->buttons()) {
        if (button->text() == QLatin1String("Copy Link"))
            copy = button;
    }
    ASSERT_NE(copy, nullptr);
    const QString shown = message->text();
    clickOn(copy);
    EXPECT_TRUE(shown.endsWith(QGuiApplication::clipboard()->text()));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("https://")));
}
