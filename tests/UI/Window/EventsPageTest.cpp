// The events page: which events it lists and in what order, the rows' texts
// and stripes, and the two empty states with their "Show all".

#include "Alerts/PillarStatus.h"
#include "UI/Window/EventList.h"
#include "UI/Window/EventsPage.h"
#include "UI/Window/EventsViewModel.h"
#include "UI/Window/MainWindowModel.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using Content = EventsViewModel::Content;

namespace {

// These tests build problem events by hand and check what the events page makes of them. The
// view-model tests pass a list of events, a flag for whether the store has been read, two optional
// filters and a time to EventRows, then check the rows, texts and content state that come back.
// The page tests change the filters in a MainWindowModel, and the last one runs a whole page over
// a real store in a temporary directory. Times are counted from one fixed moment, so ages and
// order don't depend on when the tests run.
const QDateTime eventsNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0));

// A higher id is an older event, ten minutes per id, so a list in rising ids is newest first.
// Event 2 starts at 11:40 and, unless open, ends at 11:42. An open event keeps endedAt unset.
ProblemEvent event(qint64 id, Pillar pillar, AlertLevel level, bool open = false)
{
    ProblemEvent e;
    e.id = id;
    e.pillar = pillar;
    e.level = level;
    e.startedAt = eventsNow.addSecs(-600 * id);
    if (!open)
        e.endedAt = e.startedAt.addSecs(120);
    e.warningSeconds = 120;
    e.title = QStringLiteral("Title %1").arg(id);
    e.message = QStringLiteral("Message %1").arg(id);
    return e;
}

// Reduces the rows to their ids, so one comparison covers both which events were kept and in what
// order.
QList<qint64> ids(const EventsViewModel &model)
{
    QList<qint64> result;
    for (const EventListRow &row : model.rows)
        result << row.id;
    return result;
}

} // namespace

TEST(EventsViewModel, FiltersKeepTheStoreOrderAndStripeFromTheFirstRow)
{
    // Pillars and levels are mixed so that the filters have to work together. The cpu filter drops
    // event 2 from the middle; cpu with warning also drops 3, which the pillar alone lets through,
    // and still drops 5, which the level alone would keep.
    const QList<ProblemEvent> events{event(1, Pillar::cpu, AlertLevel::warning, true),
                                     event(2, Pillar::disk, AlertLevel::critical),
                                     event(3, Pillar::cpu, AlertLevel::critical),
                                     event(4, Pillar::cpu, AlertLevel::warning),
                                     event(5, Pillar::memory, AlertLevel::warning)};
    const struct
    {
        std::optional<Pillar> pillar;
        std::optional<AlertLevel> level;
        QList<qint64> expected;
    } cases[] = {
        {{}, {}, {1, 2, 3, 4, 5}},
        {Pillar::cpu, {}, {1, 3, 4}},
        {{}, AlertLevel::critical, {2, 3}},
        {Pillar::cpu, AlertLevel::warning, {1, 4}},
    };
    for (const auto &c : cases) {
        const EventsViewModel model = EventRows::viewModel(events, true, c.pillar, c.level, eventsNow);
        EXPECT_EQ(model.content, Content::list);
        EXPECT_EQ(ids(model), c.expected);
        // Stripes follow a row's place in the filtered list, not the event. Unfiltered, event 3 is
        // at index 2 and striped; under the cpu filter it moves to index 1 and is not.
        for (qsizetype i = 0; i < model.rows.size(); ++i)
            EXPECT_EQ(model.rows[i].striped, i % 2 == 0) << "row " << i;
    }
}

TEST(EventsViewModel, WhatThePageShowsWithoutRows)
{
    const QList<ProblemEvent> events{event(1, Pillar::cpu, AlertLevel::warning)};
    // Still reading with nothing open: nothing at all, not "nothing recorded".
    EXPECT_EQ(EventRows::viewModel({}, false, {}, {}, eventsNow).content, Content::loading);
    // An open event shows before the first read finishes.
    EXPECT_EQ(EventRows::viewModel(events, false, {}, {}, eventsNow).content, Content::list);
    // With no events at all the filters don't matter: the gpu filter on an empty list still gives
    // nothingRecorded. Only when there are events and the filters hide them does the answer become
    // nothingMatches.
    EXPECT_EQ(EventRows::viewModel({}, true, {}, {}, eventsNow).content, Content::nothingRecorded);
    EXPECT_EQ(EventRows::viewModel({}, true, Pillar::gpu, {}, eventsNow).content, Content::nothingRecorded);
    EXPECT_EQ(EventRows::viewModel(events, true, Pillar::gpu, {}, eventsNow).content, Content::nothingMatches);
    EXPECT_EQ(EventRows::viewModel(events, true, {}, AlertLevel::critical, eventsNow).content, Content::nothingMatches);
}

TEST(EventsViewModel, RowTextsDeliveryNotesAndToolTips)
{
    // The expected texts are English, so the language is fixed for the whole test.
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    ProblemEvent open = event(1, Pillar::memory, AlertLevel::critical, true);
    open.delivery = EventDelivery::quietHours;
    open.culprit = QStringLiteral("java");
    const EventListRow openRow = EventRows::eventRow(open, eventsNow);
    EXPECT_EQ(openRow.symbol, QLatin1String("memorychip"));
    EXPECT_EQ(openRow.levelText, label(AlertLevel::critical));
    EXPECT_TRUE(openRow.whenText.startsWith(QStringLiteral("· ")));
    EXPECT_TRUE(openRow.whenText.endsWith(QLatin1String("ongoing"))) << openRow.whenText.toStdString();
    EXPECT_EQ(openRow.detail, casualName(Pillar::memory) + QStringLiteral(" · Not notified: quiet hours"));
    // Message and culprit each get a line of their own; the title is not repeated here.
    EXPECT_EQ(openRow.toolTip, QStringLiteral("Message 1\njava"));

    ProblemEvent quiet = event(2, Pillar::thermal, AlertLevel::warning);
    // Without a message or a culprit there is nothing to put in the tooltip, so it has to be empty
    // and not a stray line break.
    quiet.message.clear();
    // The unknown and unavailable deliveries add no note, and the separator goes with it: the
    // detail is then the pillar's name alone.
    const struct
    {
        EventDelivery delivery;
        QString detail;
    } notes[] = {
        {EventDelivery::delivered, casualName(Pillar::thermal) + QStringLiteral(" · Notified")},
        {EventDelivery::unknown, casualName(Pillar::thermal)},
        {EventDelivery::unavailable, casualName(Pillar::thermal)},
    };
    for (const auto &note : notes) {
        quiet.delivery = note.delivery;
        const EventListRow row = EventRows::eventRow(quiet, eventsNow);
        EXPECT_EQ(row.detail, note.detail);
        EXPECT_EQ(row.symbol, QLatin1String("thermometer.medium"));
        EXPECT_FALSE(row.whenText.endsWith(QLatin1String("ongoing")));
        EXPECT_TRUE(row.toolTip.isEmpty());
    }
    // A null culprit adds no line either.
    quiet.culprit = QString();
    EXPECT_TRUE(EventRows::toolTip(quiet).isEmpty());
}

// The delivery notes speak the person's language: in Portuguese and Spanish
// no row's note stays in English.
TEST(EventsViewModel, DeliveryNotesAreTranslated)
{
    ProblemEvent e = event(3, Pillar::network, AlertLevel::warning);
    // The English notes are gathered first, inside a scope of their own, so that English is no
    // longer in force when the other languages are set below.
    QList<QPair<EventDelivery, QString>> english;
    {
        const TestSupport::ScopedLanguage language(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const EventDelivery delivery : allCases<EventDelivery>()) {
            // Deliveries without a note have nothing to translate and are left out.
            if (const std::optional<QString> note = label(delivery))
                english.append({delivery, *note});
        }
    }
    // Guards the loops below, which would pass without checking anything if the list were empty. A
    // new delivery with a note changes this number.
    ASSERT_EQ(english.size(), 9);
    for (const QLocale &locale : {QLocale(QLocale::Portuguese, QLocale::Portugal), QLocale(QLocale::Spanish, QLocale::Spain)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const TestSupport::ScopedLanguage language(locale);
        for (const auto &[delivery, text] : english) {
            e.delivery = delivery;
            const QString detail = EventRows::eventRow(e, eventsNow).detail;
            // Only the end is compared, because the detail puts the pillar's name before the note.
            EXPECT_FALSE(detail.endsWith(text)) << detail.toStdString();
        }
    }
}

TEST(EventsPage, ShowAllClearsOnlyTheFiltersThatAreSet)
{
    MainWindowModel model;
    int pillarChanges = 0;
    int levelChanges = 0;
    QObject::connect(&model, &MainWindowModel::eventPillarChanged, [&] { ++pillarChanges; });
    QObject::connect(&model, &MainWindowModel::eventLevelChanged, [&] { ++levelChanges; });
    model.setEventPillar(Pillar::gpu);
    EventsPage::showAll(model);
    EXPECT_EQ(model.eventPillar(), std::nullopt);
    EXPECT_EQ(model.eventLevel(), std::nullopt);
    // One change from setting gpu and one from clearing it. The level was never set, so showAll
    // must not announce a change for it.
    EXPECT_EQ(pillarChanges, 2);
    EXPECT_EQ(levelChanges, 0);
}

TEST(EventsPage, EmptyStatesAndShowAllOnAStore)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Declared before the store and the page, and so destroyed after them: the directory is not
    // removed while the database in it is still in use.
    QTemporaryDir dir;
    FakeClock clock{eventsNow};
    EventStore store(dir.filePath(QStringLiteral("events.sqlite")), clock);
    MainWindowModel model;
    QList<WindowSection> opened;
    EventsPage page(store, model, clock, [&](const WindowSection &section) { opened << section; });

    // Each round lets the store's queue finish and then runs the events waiting on this thread.
    // After 50 rounds it gives up, so a store that never loads fails the assertions and doesn't
    // hang the test.
    const auto settle = [&] {
        for (int i = 0; i < 50 && !store.recent(EventRows::eventLimit).isLoaded; ++i) {
            EventStoreQueue::of(store).waitUntilIdle();
            QCoreApplication::processEvents();
        }
        page.refreshNow();
    };
    settle();
    EventsEmptyState *empty = page.view()->emptyState();
    ASSERT_EQ(page.view()->shown().content, Content::nothingRecorded);
    EXPECT_EQ(empty->label(), QLatin1String("No problems recorded"));
    // The page is never shown, so isVisible would be false in any case. isVisibleTo tells whether
    // the button would show if its parent did.
    EXPECT_FALSE(empty->showAllButton()->isVisibleTo(empty));

    PillarStatus status;
    status.pillar = Pillar::disk;
    status.level = AlertLevel::warning;
    status.title = QStringLiteral("Disk almost full");
    store.problems().note(status, ProblemPhase::began(eventsNow, false), eventsNow);
    // The level matches the recorded event and the pillar doesn't, so the event is hidden by the
    // pillar alone. Both are set so that a single click has two filters to clear.
    model.setEventPillar(Pillar::cpu);
    model.setEventLevel(AlertLevel::warning);
    settle();
    ASSERT_EQ(page.view()->shown().content, Content::nothingMatches);
    EXPECT_EQ(empty->label(), QLatin1String("No events match these filters"));
    ASSERT_TRUE(empty->showAllButton()->isVisibleTo(empty));

    empty->showAllButton()->click();
    EXPECT_EQ(model.eventPillar(), std::nullopt);
    EXPECT_EQ(model.eventLevel(), std::nullopt);
    page.refreshNow();
    ASSERT_EQ(page.view()->shown().content, Content::list);
    ASSERT_EQ(page.view()->list()->rows().size(), 1);

    // Emitted directly in place of a mouse click on the row. Opening an event leads to the section
    // of its pillar.
    Q_EMIT page.view()->list()->clicked(page.view()->list()->model()->index(0, 0));
    EXPECT_EQ(opened, QList<WindowSection>{WindowSection::ofPillar(Pillar::disk)});
}
