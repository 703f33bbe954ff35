#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PopoverRoot.h"
#include "UI/Theme/AppBrand.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Symbols.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Return as the window system delivers it to the focused button: shortcuts first.
void pressReturn(OnboardingView &view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(view.advanceButton(), &press);
}

} // namespace

// What each page offers, and that every page's symbol is one we draw.
TEST(OnboardingPages, PagesAndButtons)
{
    const QList<OnboardingPages::Page> pages = OnboardingPages::pages();
    ASSERT_EQ(pages.size(), 6);
    QStringList titles;
    for (const OnboardingPages::Page &page : pages) {
        titles.append(page.title);
        EXPECT_TRUE(Symbols::find(page.symbol)) << page.symbol.toStdString();
        EXPECT_FALSE(page.body.isEmpty());
    }
    EXPECT_EQ(titles, (QStringList{"Welcome to Orlicat", "Internet", "Processor", "Memory", "Disk", "In the tray"}));

    using B = OnboardingPages::Buttons;
    EXPECT_EQ(OnboardingPages::buttons(0), (B{"Skip", false, "Next", false}));
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(OnboardingPages::buttons(page), (B{"Skip", true, "Next", false})) << page;
    EXPECT_EQ(OnboardingPages::buttons(5), (B{"Not now", true, "Enable notifications", true}));
}

// Return moves on and, on the last page, asks for notifications; the guide
// ends when the answer comes, whatever it is, and Back and Skip do what they say.
TEST(OnboardingView, WalksThroughAndFinishes)
{
    int finished = 0;
    std::function<void(bool)> pending;
    OnboardingView view([&](std::function<void(bool)> done) { pending = std::move(done); }, [&] { ++finished; },
                        false);
    view.resize(view.sizeHint());
    view.show();
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    // Return goes forward (PopoverKeyboard tests it from Back and Skip): here from Next.
    view.advanceButton()->setFocus();
    EXPECT_FALSE(qobject_cast<AppIcon *>(view.picture())) << "no installed icon: the gauge";
    EXPECT_FALSE(view.backButton()->isVisibleTo(&view));

    for (int page = 1; page <= 5; ++page) {
        pressReturn(view);
        EXPECT_EQ(view.page(), page);
    }
    EXPECT_EQ(view.dismissButton()->text(), QStringLiteral("Not now"));
    EXPECT_EQ(view.advanceButton()->text(), QStringLiteral("Enable notifications"));
    EXPECT_TRUE(view.backButton()->isVisibleTo(&view));
    view.backButton()->click();
    EXPECT_EQ(view.page(), 4);
    view.setPage(5);

    // The request is pending until the answer arrives; pressing again asks nothing more.
    pressReturn(view);
    ASSERT_TRUE(pending);
    view.advanceButton()->click();
    EXPECT_EQ(finished, 0);
    pending(false); // refused notifications end the guide all the same
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(view.page(), 5);

    // Skip on any page ends it at once, without asking.
    int skipped = 0;
    bool asked = false;
    OnboardingView other([&](std::function<void(bool)>) { asked = true; }, [&] { ++skipped; }, true);
    EXPECT_TRUE(qobject_cast<AppIcon *>(other.picture())) << "the installed icon on the first page";
    other.setPage(2);
    EXPECT_TRUE(qobject_cast<SymbolView *>(other.picture()));
    other.dismissButton()->click();
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(asked);
}

// Bodies of different length keep the buttons where they are while they fit 70 pixels.
TEST(OnboardingView, ShortBodiesKeepTheLayoutStill)
{
    OnboardingView view([](std::function<void(bool)>) {}, [] {}, false);
    view.show();
    QList<int> buttonTops;
    for (int page = 0; page < 6; ++page) {
        view.setPage(page);
        view.adjustSize();
        QCoreApplication::processEvents();
        EXPECT_GE(view.bodyText()->height(), 70) << page;
        if (view.bodyText()->heightForWidth(view.bodyText()->width()) <= 70)
            buttonTops.append(view.advanceButton()->mapTo(&view, QPoint()).y());
    }
    ASSERT_FALSE(buttonTops.isEmpty());
    for (const int top : buttonTops)
        EXPECT_EQ(top, buttonTops.first());
}

// On the last page, in every language, the three buttons sit apart inside the
// popover's width: none touches the next, none runs past the edge.
TEST(OnboardingView, TheLastPagesButtonsStandApartInEveryLanguage)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        TestSupport::ScopedLanguage language(locale);
        OnboardingView view([](std::function<void(bool)>) {}, [] {}, false);
        view.setFixedWidth(340);
        view.show();
        view.setPage(5);
        view.adjustSize();
        QCoreApplication::processEvents();
        const auto box = [&view](QAbstractButton *button) { return QRect(button->mapTo(&view, QPoint()), button->size()); };
        const QRect dismiss = box(view.dismissButton());
        const QRect back = box(view.backButton());
        const QRect advance = box(view.advanceButton());
        const std::string name = locale.name().toStdString();
        EXPECT_GE(back.left() - dismiss.right(), 8) << name;
        EXPECT_GE(advance.left() - back.right(), 8) << name;
        EXPECT_LE(advance.right(), view.width() - 14) << name;
        // The text has room inside its button.
        for (QAbstractButton *button : {view.backButton(), view.advanceButton()})
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 16) << name;
    }
}

// The popover root shows the guide until it is done; any way out stores the
// flag and the dashboard follows.
TEST(OnboardingView, CompletionFlagInThePopover)
{
    QTemporaryDir folder;
    FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(21, 30), Qt::UTC));
    UserDefaults defaults(QDir(folder.path()).filePath(QStringLiteral("settings.json")), clock);
    SettingsDefault::registerDefaults(defaults);
    PopoverSources sources;
    sources.defaults = &defaults;
    sources.clock = &clock;
    PopoverRoot::Screens screens;
    screens.onboarding = [](std::function<void()> finished) -> QWidget * {
        return new OnboardingView([](std::function<void(bool granted)> done) { done(true); }, std::move(finished),
                                  false);
    };
    PopoverRoot root(sources, {}, screens, false);
    ASSERT_EQ(root.screen(), PopoverRoot::Screen::onboarding);
    auto *guide = qobject_cast<OnboardingView *>(root.current());
    ASSERT_TRUE(guide);
    guide->setPage(5);
    guide->advanceButton()->click();
    EXPECT_TRUE(defaults.boolValue(SettingsKey::hasCompletedOnboarding));
    EXPECT_EQ(root.screen(), PopoverRoot::Screen::simple);
    // A reset of the settings keeps the guide away.
    SettingsDefault::reset(defaults);
    EXPECT_TRUE(defaults.boolValue(SettingsKey::hasCompletedOnboarding));
}
