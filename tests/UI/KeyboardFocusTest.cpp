// The keyboard in the popover, the guide and the window's settings: Tab and
// Shift+Tab move a focus that shows, Return and Enter activate what has it.

#include "Preferences/PreferencesFixture.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/Preferences/PreferencesPage.h"

#include "Alerts/SilenceCenter.h"
#include "Kit/FocusRing.h"
#include "fakes/Alerts/EngineFixture.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

PillarStatus keyboardStatus(Pillar pillar)
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = AlertLevel::normal;
    s.summary = QStringLiteral("Fine");
    return s;
}

void showActive(QWidget &window)
{
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::setActiveWindow(&window);
    TestSupport::spinUntil([&] { return window.isActiveWindow(); }, 2000);
}

QWidget *tab(QWidget &window, bool back = false)
{
    QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    if (back)
        QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(from, Qt::Key_Tab);
    return QApplication::focusWidget();
}

// The ring shows around `target`: the ring's widget encloses it, and its top
// edge is drawn in the highlight colour on the window's image.
void expectRingAround(QWidget *target)
{
    QWidget *ring = FocusRing::shownRing();
    ASSERT_NE(ring, nullptr) << "no ring around " << target->metaObject()->className();
    const QRect around(ring->mapTo(target->window(), QPoint()), ring->size());
    const QRect control(target->mapTo(target->window(), QPoint()), target->size());
    EXPECT_TRUE(around.contains(control.center())) << target->metaObject()->className();
    const QImage image = target->window()->grab().toImage();
    const QPoint edge = (around.topLeft() + QPoint(around.width() / 2, 0)) * image.devicePixelRatio();
    const QColor drawn = image.pixelColor(edge);
    const QColor wanted = target->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_LT(std::abs(drawn.red() - wanted.red()) + std::abs(drawn.green() - wanted.green())
                  + std::abs(drawn.blue() - wanted.blue()),
              60)
        << target->metaObject()->className() << ": " << qPrintable(drawn.name()) << " for " << qPrintable(wanted.name());
}

// Controls the style draws its focus on, as it does in every Qt program.
bool styleShowsFocus(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
           || qobject_cast<const QAbstractScrollArea *>(widget) || widget->metaObject() == &QPushButton::staticMetaObject
           || widget->property("drawsOwnFocus").toBool();
}

} // namespace

// Tab reaches the rows with a ring, Return and Enter open the focused row's
// page, Shift+Tab goes back to the stop before.
TEST(PopoverKeyboard, TabShowsTheRowAndReturnOpensIt)
{
    EngineFixture f;
    SilenceCenter center(*f.defaults, f.clock.now());
    PopoverSources sources;
    sources.engine = f.engine.get();
    sources.defaults = f.defaults.get();
    sources.clock = &f.clock;
    sources.silence = {f.defaults.get(), &center, &f.clock};
    sources.processActions = ProcessActions::Environment::system(nullptr);
    QList<WindowSection> opened;
    PopoverActions actions;
    actions.openSection = [&](const WindowSection &section) { opened.append(section); };
    PopoverWindow popover;
    auto *view = new SimpleDashboard(sources, actions);
    popover.setContent(view);
    PillarStatuses statuses;
    for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory})
        statuses.insert(pillar, keyboardStatus(pillar));
    f.engine->publish(statuses);
    view->refreshNow();
    popover.resize(popover.fittedSize());
    showActive(popover);

    QWidget *memory = view->row(Pillar::memory)->findChild<QAbstractButton *>(QStringLiteral("rowButton"));
    ASSERT_NE(memory, nullptr);
    QWidget *before = nullptr;
    QWidget *focused = nullptr;
    for (int stop = 0; stop < 60 && focused != memory; ++stop) {
        before = focused;
        focused = tab(popover);
        ASSERT_NE(focused, nullptr);
        if (!styleShowsFocus(focused))
            expectRingAround(focused);
    }
    ASSERT_EQ(focused, memory);
    expectRingAround(memory);

    QTest::keyClick(memory, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), (WindowSection{WindowSection::Kind::pillar, Pillar::memory, {}}));
    QTest::keyClick(memory, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened.size(), 2);

    ASSERT_NE(before, nullptr);
    EXPECT_EQ(tab(popover, true), before);
}

// Tab goes down the popover as it is drawn: the areas in their order, then the
// last problem, then "Show details … Quit" (the rows are made after those).
TEST(PopoverKeyboard, TabFollowsTheDrawnOrder)
{
    EngineFixture f;
    SilenceCenter center(*f.defaults, f.clock.now());
    PopoverSources sources;
    sources.engine = f.engine.get();
    sources.defaults = f.defaults.get();
    sources.clock = &f.clock;
    sources.silence = {f.defaults.get(), &center, &f.clock};
    sources.processActions = ProcessActions::Environment::system(nullptr);
    PopoverActions actions;
    actions.quit = [] {};
    PopoverWindow popover;
    auto *view = new SimpleDashboard(sources, actions);
    popover.setContent(view);
    PillarStatuses statuses;
    for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory})
        statuses.insert(pillar, keyboardStatus(pillar));
    f.engine->publish(statuses);
    view->refreshNow();
    popover.resize(popover.fittedSize());
    showActive(popover);

    QList<QWidget *> order;
    for (int stop = 0; stop < 40; ++stop) {
        QWidget *focused = tab(popover);
        if (!focused || order.contains(focused))
            break;
        order.append(focused);
    }
    // The chain goes round: places counted from the first area.
    QWidget *first = view->row(Pillar::network)->findChild<QAbstractButton *>(QStringLiteral("rowButton"));
    auto at = [&](QWidget *widget) {
        const qsizetype place = order.indexOf(widget);
        return place < 0 ? place : (place - order.indexOf(first) + order.size()) % order.size();
    };
    auto rowButton = [&](Pillar pillar) {
        return view->row(pillar)->findChild<QAbstractButton *>(QStringLiteral("rowButton"));
    };
    QWidget *last = view->findChild<QWidget *>(QStringLiteral("lastProblemRow"));
    ASSERT_NE(last, nullptr);
    int previous = -1;
    for (QWidget *stop : {static_cast<QWidget *>(rowButton(Pillar::network)), static_cast<QWidget *>(rowButton(Pillar::cpu)),
                          static_cast<QWidget *>(rowButton(Pillar::memory)), last}) {
        ASSERT_GE(at(stop), 0) << qPrintable(stop->objectName());
        EXPECT_GT(at(stop), previous) << qPrintable(stop->objectName());
        previous = at(stop);
    }
}

// The guide opens with the focus on Next, and Return and Enter go forward from
// wherever the focus is but Back: only a deliberate Skip (a click, or Space on
// it) ends the guide. Every stop shows a ring, Next (the default button) too.
TEST(PopoverKeyboard, ReturnInTheGuideNeverSkipsIt)
{
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key &key : {Key{Qt::Key_Return, Qt::NoModifier}, Key{Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(key.key == Qt::Key_Return ? "Return" : "keypad Enter");
        int finished = 0;
        PopoverWindow popover;
        auto *guide = new OnboardingView([](std::function<void(bool)>) {}, [&] { ++finished; }, false);
        popover.setContent(guide);
        popover.resize(popover.fittedSize());
        showActive(popover);

        // As the window's activation leaves it: on the forward action.
        ASSERT_EQ(QApplication::focusWidget(), guide->advanceButton());
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
        EXPECT_EQ(guide->page(), 1);
        EXPECT_EQ(finished, 0);

        // Tab goes round Skip, Back and Next; Skip and Next show the ring
        // (the style draws a default button as a focused one), Back the style's focus.
        for (QAbstractButton *stop : {guide->dismissButton(), guide->backButton(), guide->advanceButton()}) {
            QWidget *focused = tab(popover);
            ASSERT_EQ(focused, stop) << qPrintable(stop->text());
            if (stop != guide->backButton())
                expectRingAround(focused);
        }
        // Back goes back; Return from Skip goes forward.
        tab(popover);
        ASSERT_EQ(tab(popover), guide->backButton());
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
        EXPECT_EQ(guide->page(), 0);
        guide->setPage(3);
        guide->dismissButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
        EXPECT_EQ(guide->page(), 4);
        EXPECT_EQ(finished, 0);

        // Space on Skip is the deliberate choice.
        guide->dismissButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(guide->dismissButton(), Qt::Key_Space);
        EXPECT_EQ(finished, 1);
    }
}

// Every Tab stop of the window's settings shows the focus; the switches and
// the order buttons of the Advanced view with a ring in the highlight colour.
TEST(SettingsKeyboard, EveryTabStopShowsTheFocus)
{
    FocusRing::ensureInstalled();
    PreferencesFixture f;
    PreferencesPage page(f.context());
    page.resize(760, 560);
    showActive(page);

    QWidget *first = tab(page);
    ASSERT_NE(first, nullptr);
    int switches = 0, orderButtons = 0;
    QWidget *focused = first;
    QWidget *previous = nullptr;
    for (int stop = 0; stop < 400; ++stop) {
        SCOPED_TRACE(stop);
        if (!styleShowsFocus(focused)) {
            expectRingAround(focused);
            switches += focused->inherits("Orlicat::Switch");
            orderButtons += focused->accessibleName() == QStringLiteral("Move up");
        }
        previous = focused;
        focused = tab(page);
        ASSERT_NE(focused, nullptr);
        if (focused == first)
            break;
    }
    EXPECT_GT(switches, 0);
    EXPECT_GT(orderButtons, 0);
    // Shift+Tab goes back.
    EXPECT_EQ(tab(page, true), previous);
}
