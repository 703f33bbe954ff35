// The popover on the screen the process runs on: it lies inside the work
// area and off the tray item, its header and footer stay in view, and every
// row of its middle can be scrolled into view. ctest runs these tests on
// 800×600 and 1280×800 at 1.5× and 2× too (QT_SCALE_FACTOR, the offscreen
// platform's screen); on the default screen at 1× the popover does not scroll.

#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "Preferences/PreferencesFixture.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/Theme/MenuPicker.h"

#include "Alerts/SilenceCenter.h"
#include "Kit/ClampedText.h"
#include "Settings/SettingsKey.h"
#include "Kit/ThemeState.h"
#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The name labels failures; the locale is what ScopedLanguage puts in force while a popover is
// built and checked.
struct Language
{
    const char *name;
    QLocale locale;
};

// Texts differ in length from one language to the next, and with them line breaks and row heights,
// so the layout is checked in each of these.
const Language languages[] = {{"English", QLocale(QLocale::English, QLocale::UnitedStates)},
                              {"Portuguese", QLocale(QLocale::Portuguese, QLocale::Brazil)},
                              {"Spanish", QLocale(QLocale::Spanish, QLocale::Spain)}};

// The tray item, mid-width at the screen's top or bottom edge.
struct Panel
{
    const char *name;
    bool bottom;
};

// Tests that need just one position use the first entry, the top panel.
const Panel panels[] = {{"top panel", false}, {"bottom panel", true}};

QRect trayItem(const Panel &panel)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect's bottom is the last row inside the rectangle, so an item 24 high starts 23 above it.
    // On a screen of 600 rows from 0, bottom is 599 and the item covers rows 576 to 599.
    return {screen.center().x(), panel.bottom ? screen.bottom() - 23 : screen.top(), 24, 24};
}

// The area the platform leaves to windows, in global coordinates, like the popover's frame it is
// compared with.
QRect workArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Runs what the opening posted (layout requests, deferred relayouts) until none is left.
void settle()
{
    // Handling one event can post another, such as a relayout after a resize, so one round is not
    // enough. The fixed count keeps the loop from running on when something keeps posting.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Gives the widget's place in its top-level window, however deeply it is nested, so it can be
// compared directly with popover.rect(). Scrolling changes the result for widgets inside a scroll
// area.
QRect inWindow(const QWidget *widget)
{
    return {widget->mapTo(widget->window(), QPoint()), widget->size()};
}

// Walks up from the parent and returns the nearest scroll area. Null means that nothing around the
// widget scrolls, and expectFits then takes the whole popover as its view.
QScrollArea *scrollAreaAround(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    return nullptr;
}

// The popover lies inside the work area and off the item; what must stay in
// view lies whole inside it; no text is cut short; each row can be brought into view, whole (or
// filling the view, for a row taller than it), and where one was out of view
// the middle scrolls.
void expectFits(PopoverWindow &popover, const QRect &item, const QList<QWidget *> &stayInView,
                const QList<QWidget *> &rows)
{
    // Two coordinate systems meet in this function: frame, work and item are global, while visible
    // and the results of inWindow are relative to the popover. Adding popover.pos() goes from the
    // second to the first.
    const QRect frame = popover.frameGeometry();
    const QRect work = workArea();
    EXPECT_TRUE(work.contains(frame)) << qPrintable(describe(frame)) << " in " << qPrintable(describe(work));
    EXPECT_FALSE(frame.intersects(item)) << qPrintable(describe(frame)) << " covers the item";
    const QRect visible = popover.rect();
    for (QWidget *widget : stayInView) {
        // Buttons looked up by text and rows looked up by name arrive here as null when they were
        // not found. A fatal failure leaves this helper but not the test that called it.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible()) << qPrintable(widget->objectName());
        EXPECT_TRUE(visible.contains(inWindow(widget)))
            << qPrintable(widget->objectName()) << " at " << qPrintable(describe(inWindow(widget))) << " in "
            << qPrintable(describe(visible));
    }
    // Scrolled or not, no row is squeezed: every text shows all its lines.
    for (const ClampedText *text : popover.findChildren<ClampedText *>()) {
        if (text->isVisible() && !text->text().isEmpty()) {
            // One pixel of slack covers rounding: a text that needs 48 at its present width passes
            // at 47 high and fails at 46.
            EXPECT_LE(text->heightForWidth(text->width()), text->height() + 1) << qPrintable(text->text());
        }
    }
    for (QWidget *row : rows) {
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(qPrintable(row->objectName()));
        QScrollArea *area = scrollAreaAround(row);
        // The viewport is the part of the scroll area that shows content, so the header and footer
        // outside it do not count as room for a row.
        QRect view = area ? QRect(area->viewport()->mapTo(&popover, QPoint()), area->viewport()->size()) : visible;
        view = view.intersected(visible);
        // Taken before the scrolling below, because it must tell where the row was when the
        // popover opened. The row counts as out of view if any part of it was outside the viewport
        // or the work area.
        const QRect before = inWindow(row).translated(popover.pos());
        const bool outOfView = !view.translated(popover.pos()).intersected(work).contains(before);
        if (area)
            area->ensureWidgetVisible(row, 0, 0);
        // Scrolling has moved the row, so its place is read again.
        const QRect shown = inWindow(row);
        // A row taller than the view fills it.
        const QRect seen = shown.height() > view.height() ? view.intersected(shown) : shown;
        EXPECT_TRUE(view.contains(seen)) << qPrintable(describe(shown)) << " in the view " << qPrintable(describe(view));
        // For a row that fits, this holds by itself and the check above does the work. For a
        // taller row it is the other way round: a row of 500 in a view of 300 must fill all 300.
        EXPECT_EQ(seen.height(), std::min(shown.height(), view.height()));
        EXPECT_TRUE(work.contains(seen.translated(popover.pos())));
        // A row that did not start whole in view can be reached only if it sits in an area with
        // something to scroll.
        if (outOfView) {
            ASSERT_NE(area, nullptr) << "out of view and nothing scrolls";
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        }
    }
}

// Builds a status from the fields these tests vary and leaves the rest at their defaults. Without
// the last two arguments the status has neither advice nor action.
PillarStatus status(Pillar pillar, AlertLevel level, const QString &summary, std::optional<QString> advice = {},
                    std::optional<AdviceAction> action = {})
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = level;
    s.summary = summary;
    s.advice = std::move(advice);
    s.action = std::move(action);
    return s;
}

// Every area shown, two with advice, Internet measured on demand, a VPN, a
// last problem and an alert headline.
SimpleDashboardInputs everyArea(const QDateTime &now)
{
    SimpleDashboardInputs in;
    // The other times are counted back from this one, 90 and 300 seconds, so the ages do not
    // depend on the real clock.
    in.now = now;
    in.connection = {true, QStringLiteral("Wi-Fi"), QStringLiteral("Casa Azul"), QStringLiteral("wlp2s0")};
    in.pingInterval = 0;
    in.lastMeasuredAt = now.addSecs(-90);
    in.worstLevel = AlertLevel::warning;
    in.overview = QStringLiteral("Memory needs attention: Firefox is using 6.2 GB.");
    // Goes with the memory status alone; the network status has advice but no action, so both
    // kinds of advice are laid out.
    const AdviceAction quit = AdviceAction::quit({4242, 77, QStringLiteral("Firefox"), QStringLiteral("firefox")});
    in.statuses = {
        status(Pillar::network, AlertLevel::warning, QStringLiteral("412 ms · 18% lost · the router answers in 3 ms"),
               QStringLiteral("The slowdown is with your internet provider, not your Wi-Fi.")),
        status(Pillar::cpu, AlertLevel::normal, QStringLiteral("12% in use")),
        status(Pillar::memory, AlertLevel::warning, QStringLiteral("Under pressure · swap 3.1 GB"),
               QStringLiteral("Firefox is using the most memory. Quitting it frees about 6.2 GB."), quit),
        status(Pillar::disk, AlertLevel::normal, QStringLiteral("212 GB free")),
        status(Pillar::gpu, AlertLevel::normal, QStringLiteral("37% in use")),
        status(Pillar::battery, AlertLevel::normal, QStringLiteral("84% · on battery")),
        status(Pillar::thermal, AlertLevel::normal, QStringLiteral("Normal · CPU 52 °C")),
    };
    in.vpns = {QStringLiteral("Work · WireGuard")};
    in.vpnNames = {QStringLiteral("Work")};
    ProblemEvent event;
    event.title = QStringLiteral("Memory is under pressure");
    event.startedAt = now.addSecs(-300);
    event.level = AlertLevel::warning;
    in.lastEvent = event;
    in.hasDetails = true;
    return in;
}

// The settings, engine and silence a dashboard reads, muted so that the banner shows.
struct Stage
{
    // Declared before center, whose initialiser reads the fixture's settings and clock. Members
    // are initialised in the order of their declaration, so the two must not be swapped.
    EngineFixture f;
    SilenceCenter center{*f.defaults, f.clock.now()};

    explicit Stage(bool muted = true)
    {
        // Each pillar gets an entry that names it, and then memory alone is raised to a warning
        // before the whole set is published.
        PillarStatuses statuses;
        for (const Pillar pillar : allCases<Pillar>())
            statuses[pillar].pillar = pillar;
        statuses[Pillar::memory].level = AlertLevel::warning;
        statuses[Pillar::memory].summary = QStringLiteral("Under pressure");
        f.engine->publish(statuses);
        // The sources object is a temporary, but its silence holds pointers to this Stage's
        // settings, centre and clock, so the mute outlasts it.
        if (muted)
            sources().silence.mute();
    }

    // Hands out plain pointers into this Stage, so the Stage must outlive any view built from
    // them. The tests declare it before the popover or holder, which is therefore destroyed first.
    PopoverSources sources()
    {
        PopoverSources s;
        s.engine = f.engine.get();
        s.defaults = f.defaults.get();
        s.clock = &f.clock;
        s.silence = {f.defaults.get(), &center, &f.clock};
        s.processActions = ProcessActions::Environment::system(nullptr);
        return s;
    }
};

// Compares the text exactly, so callers must pass it in the language the view was built in; they
// use tr under the same ScopedLanguage. Returns null if no button matches, which expectFits
// reports.
QAbstractButton *buttonWithText(const QWidget &view, const QString &text)
{
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(PopoverOnSmallScreens, SimpleDashboardKeepsItsHeaderAndFooterAndScrollsItsRows)
{
    for (const Language &language : languages) {
        // Must come before the view is built, since the view's texts and the button texts looked
        // up later have to be in the same language.
        const TestSupport::ScopedLanguage texts(language.locale);
        for (const Panel &panel : panels) {
            SCOPED_TRACE(std::string(language.name) + ", " + panel.name);
            Stage stage;
            PopoverActions actions;
            // The callbacks do nothing: the test looks for the buttons that go with them but
            // clicks none.
            actions.showDetails = [] {};
            actions.quit = [] {};
            PopoverWindow popover;
            auto *view = new SimpleDashboard(stage.sources(), actions);
            const SimpleDashboardInputs inputs = everyArea(stage.f.clock.now());
            // The inputs are captured by value, so a refresh at any time gives the same full
            // state.
            view->setReader([inputs] { return inputs; });
            view->refreshNow();
            popover.setContent(view);
            // The same rectangle goes to popUp as the anchor and to expectFits as the area the
            // popover must not cover.
            const QRect item = trayItem(panel);
            popover.popUp(item);
            settle();

            // The banner takes height from the rows, so its absence would make the test easier
            // than intended. It depends on the Stage being muted.
            ASSERT_TRUE(view->banner()->isVisible()) << "the silence banner shows";
            QList<QWidget *> rows;
            for (const Pillar pillar : allCases<Pillar>())
                rows.append(view->row(pillar));
            rows.append(view->findChild<QWidget *>(QStringLiteral("vpnRow")));
            rows.append(view->findChild<QWidget *>(QStringLiteral("lastProblemRow")));
            expectFits(popover, item,
                       {view->header(), buttonWithText(*view, SimpleDashboard::tr("Show details")),
                        buttonWithText(*view, SimpleDashboard::tr("Quit"))},
                       rows);
        }
    }
}

TEST(PopoverOnSmallScreens, AdvancedDashboardKeepsItsHeaderAndFooterAndScrollsItsBlocks)
{
    using S = DashboardSection;
    // The order matters too, as this list is compared with what the dashboard says it shows.
    const QList<S> every{S::network, S::cpu, S::memory, S::disk, S::gpu, S::battery, S::thermal, S::processes, S::events};
    for (const Language &language : languages) {
        const TestSupport::ScopedLanguage texts(language.locale);
        for (const Panel &panel : panels) {
            SCOPED_TRACE(std::string(language.name) + ", " + panel.name);
            Stage stage;
            PopoverActions actions;
            actions.quit = [] {};
            PopoverWindow popover;
            auto *view = new AdvancedDashboard(stage.sources(), actions, {});
            // Every section is allowed, and the levels come from the engine, where the Stage has
            // put memory at a warning.
            view->setLayoutReader([](DashboardSection) { return true; },
                                  [&stage](Pillar pillar) { return stage.f.engine->level(pillar); });
            const Palette &palette = ThemeState::shared().palette();
            // Seven of the nine sections get a reader that builds their model from empty inputs.
            // Processes and events get none here, yet they must still appear among the blocks
            // shown.
            const QHash<S, std::function<SectionModel(SectionSeries &)>> readers{
                {S::network, [&palette](SectionSeries &) { return PillarSections::network({}, palette); }},
                {S::cpu, [&palette](SectionSeries &) { return PillarSections::cpu({}, palette); }},
                {S::memory, [&palette](SectionSeries &) { return PillarSections::memory({}, palette); }},
                {S::disk, [&palette](SectionSeries &) { return PillarSections::disk({}, palette); }},
                {S::gpu, [&palette](SectionSeries &) { return PillarSections::gpu({}, palette); }},
                {S::battery, [&palette](SectionSeries &) { return PillarSections::battery({}, palette); }},
                {S::thermal, [&palette](SectionSeries &) { return PillarSections::thermal({}, palette); }},
            };
            for (auto it = readers.begin(); it != readers.end(); ++it)
                view->blocks().setReader(it.key(), it.value());
            view->refreshNow();
            // Stops here if a section is missing or out of place, because the blocks fetched below
            // would then not stand for the full dashboard.
            ASSERT_EQ(view->blocks().shown(), every);
            popover.setContent(view);
            const QRect item = trayItem(panel);
            popover.popUp(item);
            settle();

            ASSERT_TRUE(view->headline()->isVisible()) << "the alert headline shows";
            QList<QWidget *> blocks;
            for (const S section : every)
                blocks.append(view->blocks().section(section));
            expectFits(popover, item,
                       {view->header(), view->rangePicker(), buttonWithText(*view, AdvancedDashboard::tr("Quit")),
                        buttonWithText(*view, AdvancedDashboard::tr("Open System Monitor"))},
                       blocks);
        }
    }
}

TEST(PopoverOnSmallScreens, GuideKeepsItsButtonsOnEveryPage)
{
    for (const Language &language : languages) {
        const TestSupport::ScopedLanguage texts(language.locale);
        SCOPED_TRACE(language.name);
        // One popover serves all the pages of a language, so the pages after the first are checked
        // in a window that is already open.
        PopoverWindow popover;
        auto *guide = new OnboardingView([](std::function<void(bool)>) {}, [] {}, true);
        popover.setContent(guide);
        const QRect item = trayItem(panels[0]);
        for (int page = 0; page < 6; ++page) {
            SCOPED_TRACE(page);
            guide->setPage(page);
            // Opened once, with the first page in place. Later pages change the content of the
            // open popover, which must still fit after settling.
            if (page == 0)
                popover.popUp(item);
            settle();
            // The back button is left out because the first page hides it, and expectFits requires
            // what stays in view to be visible.
            expectFits(popover, item, {guide->dismissButton(), guide->advanceButton()},
                       {guide->titleText(), guide->bodyText()});
        }
    }
}

TEST(PopoverOnSmallScreens, SettingsKeepTheirHeaderAndFooterAndScrollTheForm)
{
    for (const Language &language : languages) {
        const TestSupport::ScopedLanguage texts(language.locale);
        for (const Panel &panel : panels) {
            SCOPED_TRACE(std::string(language.name) + ", " + panel.name);
            const PreferencesFixture fixture;
            PopoverWindow popover;
            auto *view = new PreferencesView(fixture.context(), [] {});
            popover.setContent(view);
            const QRect item = trayItem(panel);
            popover.popUp(item);
            settle();

            // Every group of the form and every row in it.
            QList<QWidget *> rows;
            // findChildren goes through all levels and returns hidden widgets as well, so
            // visibility is checked for groups and again for rows.
            for (PreferenceGroup *group : view->form()->findChildren<PreferenceGroup *>()) {
                if (!group->isVisible())
                    continue;
                // The group is listed along with its rows. It may be taller than the view, in
                // which case expectFits asks that it fill the view.
                rows.append(group);
                for (PreferenceRow *row : group->findChildren<PreferenceRow *>())
                    if (row->isVisible())
                        rows.append(row);
            }
            // With no rows the loop in expectFits would pass without checking anything.
            ASSERT_FALSE(rows.isEmpty());
            const auto *footer = view->findChild<PreferencesFooter *>();
            ASSERT_NE(footer, nullptr);
            expectFits(popover, item, {view->backButton(), footer->restoreButton()}, rows);
        }
    }
}

// Tab goes from row to row in their order, never to the scrolling area, and
// scrolls the row it reaches into view.
TEST(PopoverOnSmallScreens, TabScrollsTheFocusedRowIntoView)
{
    Stage stage;
    PopoverActions actions;
    actions.showDetails = [] {};
    actions.quit = [] {};
    PopoverWindow popover;
    auto *view = new SimpleDashboard(stage.sources(), actions);
    const SimpleDashboardInputs inputs = everyArea(stage.f.clock.now());
    view->setReader([inputs] { return inputs; });
    view->refreshNow();
    popover.setContent(view);
    popover.popUp(trayItem(panels[0]));
    // Keyboard focus needs an active window, so the test asks for activation and waits for it, up
    // to 2000 ms, before it presses Tab.
    QApplication::setActiveWindow(&popover);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return popover.isActiveWindow(); }, 2000));
    settle();

    QList<QWidget *> rows;
    // In a pillar's row the focus goes to the button inside it, whereas the VPN and last problem
    // rows take the focus themselves.
    for (const Pillar pillar : allCases<Pillar>())
        rows.append(view->row(pillar)->findChild<QAbstractButton *>(QStringLiteral("rowButton")));
    rows.append(view->findChild<QWidget *>(QStringLiteral("vpnRow")));
    rows.append(view->findChild<QWidget *>(QStringLiteral("lastProblemRow")));
    qsizetype next = 0;
    // The limit of 80 presses ends the loop if a row is never reached. The count after the loop
    // then fails instead of the test hanging.
    for (int stop = 0; stop < 80 && next < rows.size(); ++stop) {
        // Before anything has the focus, the key goes to the popover itself.
        QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : &popover;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(qobject_cast<QAbstractScrollArea *>(focused), nullptr) << "the area took a Tab stop";
        // A stop on another widget is passed over without moving next, so controls before, between
        // or after the rows do not disturb the count.
        if (focused != rows.at(next))
            continue;
        SCOPED_TRACE(next);
        // Nothing here scrolls by hand, unlike in expectFits: the row must have come into view
        // through the focus change alone. Both rectangles are in global coordinates.
        const QRect shown(focused->mapToGlobal(QPoint()), focused->size());
        QRect view(popover.mapToGlobal(QPoint()), popover.size());
        if (QScrollArea *area = scrollAreaAround(focused))
            view &= QRect(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
        // The same rule as in expectFits: a row taller than the view has to fill it, and any other
        // has to lie whole inside it.
        const QRect seen = shown.height() > view.height() ? view.intersected(shown) : shown;
        EXPECT_EQ(seen.height(), std::min(shown.height(), view.height()));
        EXPECT_TRUE(view.contains(seen)) << qPrintable(describe(shown)) << " in " << qPrintable(describe(view));
        EXPECT_TRUE(workArea().contains(seen)) << qPrintable(describe(shown));
        ++next;
    }
    EXPECT_EQ(next, rows.size()) << "Tab reached the rows in their order";
}

// Where it fits (an everyday state on the default screen at 1×), nothing
// scrolls and every row shows whole: the popover looks as it always did.
TEST(PopoverOnSmallScreens, WhereItFitsNothingScrolls)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // On a smaller work area or at another scale the rows may rightly need scrolling, so the claim
    // is tested only at 1× with at least 800 of height.
    if (screen->devicePixelRatio() != 1 || workArea().height() < 800)
        GTEST_SKIP() << "for the default screen";
    // Not muted, so no silence banner adds to the height.
    Stage stage(false);
    PopoverActions actions;
    actions.showDetails = [] {};
    actions.quit = [] {};
    PopoverWindow popover;
    auto *view = new SimpleDashboard(stage.sources(), actions);
    SimpleDashboardInputs inputs = everyArea(stage.f.clock.now());
    inputs.worstLevel = AlertLevel::normal;
    inputs.overview = QStringLiteral("Everything looks fine.");
    // Rebuilds each status as normal without advice or action, which makes the rows shorter. The
    // :: is needed because the loop variable hides the function of the same name.
    for (PillarStatus &status : inputs.statuses)
        status = ::status(status.pillar, AlertLevel::normal, status.summary);
    view->setReader([inputs] { return inputs; });
    view->refreshNow();
    popover.setContent(view);
    popover.popUp(trayItem(panels[0]));
    settle();

    for (const QScrollArea *area : view->findChildren<QScrollArea *>())
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    QList<QWidget *> rows;
    for (const Pillar pillar : allCases<Pillar>())
        rows.append(view->row(pillar));
    rows.append(view->findChild<QWidget *>(QStringLiteral("lastProblemRow")));
    for (QWidget *row : rows) {
        ASSERT_NE(row, nullptr);
        // Nothing is scrolled before this check, so the rows must lie in the viewport as the
        // popover opened. This rectangle hides the dashboard pointer named view inside the loop.
        QRect view = popover.rect();
        if (QScrollArea *area = scrollAreaAround(row))
            view = QRect(area->viewport()->mapTo(&popover, QPoint()), area->viewport()->size());
        EXPECT_TRUE(view.contains(inWindow(row))) << qPrintable(row->objectName());
    }
}

// Laid out by any holder at the popover's width (as the gallery draws it),
// the Simple dashboard squeezes no row: every text shows all its lines.
TEST(PopoverOnSmallScreens, NoRowIsSqueezedAtThePopoversWidth)
{
    Stage stage(false);
    QWidget holder;
    auto *view = new SimpleDashboard(stage.sources(), {}, &holder);
    SimpleDashboardInputs inputs = everyArea(stage.f.clock.now());
    view->setReader([inputs] { return inputs; });
    view->refreshNow();
    auto *layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    holder.setFixedWidth(SimpleDashboard::popoverWidth);
    // Lets show() run the layout and make the children count as visible, which the loop below
    // relies on, without a window appearing on the screen.
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.show();
    settle();
    // The height follows from the width through the layout, so it is asked for once the first
    // layout has settled. The second settle applies the new size before the texts are measured.
    holder.resize(SimpleDashboard::popoverWidth, holder.heightForWidth(SimpleDashboard::popoverWidth));
    settle();

    // Counts the texts that were really measured, so that a dashboard without visible text fails
    // instead of passing unchecked.
    int texts = 0;
    for (const ClampedText *text : holder.findChildren<ClampedText *>()) {
        if (!text->isVisible() || text->text().isEmpty())
            continue;
        ++texts;
        EXPECT_LE(text->heightForWidth(text->width()), text->height() + 1) << qPrintable(text->text());
    }
    EXPECT_GT(texts, 0);
}
