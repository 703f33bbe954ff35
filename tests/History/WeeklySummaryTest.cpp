/*
 * Checks the weekly summary at two levels. Hand-made inputs go straight into the computation,
 * which sorts events into this week and the last and words the result; a fixture then fills SQLite
 * files and reads the summary back through the store's cached, asynchronous reads. Times are
 * mostly set back from one fixed noon, so that events fall at known distances from the week
 * borders. The fixture writes its rows over connections of its own and first waits for the store's
 * queue to fall idle. The last two tests hold a queue, destroy the store and look at what the
 * waiting read still keeps alive.
 */
#include "Alerts/PillarStatus.h"
#include "History/HistoryMetric.h"
#include "History/EventLogFile.h"
#include "History/HistoryStore.h"
#include "History/WeeklySummary.h"
#include "HistoryTestSupport.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/QueueGate.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;
using HistoryTest::ScopedTimeZone;

namespace {

const QDateTime summaryNow(QDate(2026, 10, 26), QTime(12, 0), Qt::UTC);
// Seconds in 24 hours, in 64 bits for addSecs. A calendar week can differ from seven of these, as
// the daylight saving test shows.
constexpr qint64 day = 86400;

// Builds an event that lasts as long as its counted seconds: 30 warning and 0 critical seconds end
// it 30 s after its start. With `open` it has no end but keeps its seconds, like a problem that is
// still running.
ProblemEvent event(qint64 id, Pillar pillar, AlertLevel level, const QDateTime &started, double warning,
                   double critical = 0, bool open = false)
{
    ProblemEvent e;
    e.id = id;
    e.pillar = pillar;
    e.level = level;
    e.startedAt = started;
    if (!open)
        e.endedAt = started.addSecs(qint64(warning + critical));
    e.warningSeconds = warning;
    e.criticalSeconds = critical;
    e.title = QStringLiteral("Problem %1").arg(id);
    return e;
}

// `n` warning events of a minute each, `ago` seconds before now.
QList<ProblemEvent> events(int n, qint64 ago, qint64 firstID = 1)
{
    // Each event starts a second before the previous one, so the list runs from newest to oldest
    // and no two starts are equal. Five events stretch over 4 s only, which keeps them all in the
    // week that `ago` picks.
    QList<ProblemEvent> list;
    for (int i = 0; i < n; ++i)
        list.append(event(firstID + i, Pillar::cpu, AlertLevel::warning, summaryNow.addSecs(-ago - i), 60));
    return list;
}

// What is not set here keeps its default, so these summaries know of no data use. Without
// `logStart` it is unknown how far back the log goes, and no comparison with last week is made.
WeeklySummary::Inputs inputs(QList<ProblemEvent> list, std::optional<QDateTime> logStart = {})
{
    WeeklySummary::Inputs in;
    in.now = summaryNow;
    in.events = std::move(list);
    in.logStart = logStart;
    return in;
}

} // namespace

// No log start is given, so the headline is the quiet one. With a log that reaches back, zero
// events would read "No problems this week (the same as last week)." instead, as the next test
// expects.
TEST(WeeklySummaryTest, AnEmptyWeekIsQuiet)
{
    const WeeklySummary summary = WeeklySummary::compute(inputs({}));
    EXPECT_EQ(summary.headline(), QStringLiteral("A quiet week: no problems."));
    EXPECT_EQ(summary.compactText(), QStringLiteral("No problems \u00B7 0 KB"));
    EXPECT_EQ(summary.notificationBody(), summary.headline());
    EXPECT_FALSE(summary.worst);
    EXPECT_FALSE(summary.mostAffected());
    EXPECT_FALSE(summary.previous);
    EXPECT_FALSE(summary.previousProblems);
    // The empty summary is what a reader sees before the first load, so its week has to equal a
    // default one.
    EXPECT_EQ(WeeklySummary::empty().current, WeeklySummary::Week());
}

TEST(WeeklySummaryTest, ComparesWithLastWeekOnlyWhenTheLogReachesBack)
{
    // Exactly two weeks back is enough for a comparison; the ten days further down are not.
    const QDateTime longAgo = summaryNow.addSecs(-14 * day);
    // The headline gives the distance between the two counts: 3 against 5 is "2 fewer", 6 against
    // 2 is "4 more". One problem takes the singular, and zero is worded as "No problems".
    const struct
    {
        int current;
        int previous;
        const char *headline;
    } cases[] = {
        {3, 5, "3 problems this week (2 fewer than last week)."},
        {4, 3, "4 problems this week (1 more than last week)."},
        {3, 4, "3 problems this week (1 fewer than last week)."},
        {6, 2, "6 problems this week (4 more than last week)."},
        {2, 2, "2 problems this week (the same as last week)."},
        {1, 0, "1 problem this week (1 more than last week)."},
        {0, 0, "No problems this week (the same as last week)."},
    };
    for (const auto &c : cases) {
        // One day and nine days back lie well inside this week and the last. The older list
        // numbers its events from 100, so that the two joined lists share no ID.
        const WeeklySummary summary =
            WeeklySummary::compute(inputs(events(c.current, day) + events(c.previous, 9 * day, 100), longAgo));
        EXPECT_EQ(summary.headline(), QString::fromUtf8(c.headline)) << c.current << " against " << c.previous;
        ASSERT_TRUE(summary.previousProblems);
        EXPECT_EQ(summary.previousProblems->problemCount(), c.previous);
        // The event log alone supplies this comparison, so it carries counts of problems but no
        // data use.
        EXPECT_EQ(summary.previousProblems->dataBytes, 0);
    }

    // A log that began ten days ago cannot tell last week's count.
    const WeeklySummary young = WeeklySummary::compute(inputs(events(3, day) + events(5, 9 * day, 100),
                                                              summaryNow.addSecs(-10 * day)));
    EXPECT_FALSE(young.previousProblems);
    // Three events of 60 s make the 3 min; the five older ones add neither to the count nor to the
    // time.
    EXPECT_EQ(young.headline(), QStringLiteral("3 problems in the last 7 days, 3 min in total."));
    EXPECT_EQ(WeeklySummary::compute(inputs(events(1, day))).headline(),
              QStringLiteral("1 problem in the last 7 days, 1 min in total."));
}

TEST(WeeklySummaryTest, PlacesEventsByTheirStartAlone)
{
    // Still open, begun eight days ago: last week's problem, not this week's.
    const ProblemEvent old = event(1, Pillar::disk, AlertLevel::critical, summaryNow.addSecs(-8 * day), 0, 8 * day, true);
    // Starts exactly seven days before now and still counts as this week's: the week includes its
    // first instant.
    const ProblemEvent edge = event(2, Pillar::cpu, AlertLevel::warning, summaryNow.addSecs(-7 * day), 30);
    const ProblemEvent recent = event(3, Pillar::memory, AlertLevel::warning, summaryNow.addSecs(-60), 10, 0, true);
    const WeeklySummary summary = WeeklySummary::compute(inputs({old, edge, recent}, summaryNow.addSecs(-30 * day)));

    EXPECT_EQ(summary.current.problemCount(), 2);
    EXPECT_FALSE(summary.current.problems.contains(Pillar::disk));
    EXPECT_EQ(summary.previousProblems->problems.value(Pillar::disk), 1);
    EXPECT_DOUBLE_EQ(summary.current.warningSeconds, 40);
    // The disk problem is critical, but it belongs to last week, so the worst is chosen among the
    // two warnings.
    EXPECT_EQ(summary.worst, edge);
    // The total is 30 + 10 s. The disk problem's 691,200 critical seconds stay out, although most
    // of them passed within this week: an event's time goes wholly to the week it started in.
    EXPECT_EQ(summary.compactText(), QStringLiteral("2 problems \u00B7 40 s \u00B7 0 KB"));
}

TEST(WeeklySummaryTest, AWeekAcrossADaylightSavingChangeHasItsRealLength)
{
    // Lisbon leaves summer time on 25 October 2026: the week to noon of the
    // 29th began at noon summer time on the 22nd, 169 hours before.
    ScopedTimeZone zone("Europe/Lisbon");
    // The week start is found by the local calendar, seven days back at the same wall time, so the
    // zone has to be in place before anything is computed.
    WeeklySummary::Inputs in = inputs({});
    in.now = QDateTime(QDate(2026, 10, 29), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(WeeklySummary::weekStart(in.now), QDateTime(QDate(2026, 10, 22), QTime(11, 0), Qt::UTC));
    // 168.5 hours back: outside seven times 24 hours, yet inside this week of 169 hours.
    in.events = {event(1, Pillar::network, AlertLevel::warning, in.now.addSecs(-168 * 3600 - 1800), 5)};
    EXPECT_EQ(WeeklySummary::compute(in).current.problemCount(), 1);

    // Into summer time the week is an hour short.
    in.now = QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::UTC);
    // Noon UTC on 1 April is 13:00 in Lisbon. The same wall time on 25 March, before the clocks
    // changed, is 13:00 UTC, which leaves 167 hours. The sign is negative because the start lies
    // before now.
    EXPECT_EQ(in.now.secsTo(WeeklySummary::weekStart(in.now)), -167 * 3600);
    // 167.5 hours back: a plain 168-hour week would count this event, the calendar week does not.
    in.events = {event(1, Pillar::network, AlertLevel::warning, in.now.addSecs(-167 * 3600 - 1800), 5)};
    EXPECT_EQ(WeeklySummary::compute(in).current.problemCount(), 0);
}

TEST(WeeklySummaryTest, TiesGoToMoreProblemsThenToThePillarOrderAndToTheFirstEvent)
{
    const QDateTime t = summaryNow.addSecs(-day);
    // Equal seconds: the pillar with more problems wins.
    WeeklySummary summary = WeeklySummary::compute(
        inputs({event(1, Pillar::network, AlertLevel::warning, t, 120), event(2, Pillar::thermal, AlertLevel::warning, t, 60),
                event(3, Pillar::thermal, AlertLevel::warning, t, 60)}));
    // Network has 120 s in one event, thermal 60 + 60 s in two, so the number of events decides.
    EXPECT_EQ(summary.mostAffected(), Pillar::thermal);

    // Equal seconds and counts: the earlier pillar; equal critical events: the first.
    const ProblemEvent first = event(4, Pillar::gpu, AlertLevel::critical, t, 0, 90);
    // The GPU event comes first in the list while the processor comes first in the order of the
    // pillars, so the two tie rules give different winners below.
    const ProblemEvent second = event(5, Pillar::cpu, AlertLevel::critical, t, 0, 90);
    summary = WeeklySummary::compute(
        inputs({event(6, Pillar::battery, AlertLevel::warning, t, 500), first, second}));
    // The worst event goes by level before length: 90 critical seconds beat 500 warning seconds.
    // The most affected pillar goes by seconds, so there the battery wins.
    EXPECT_EQ(summary.worst, first);
    EXPECT_EQ(summary.mostAffected(), Pillar::battery);
    summary = WeeklySummary::compute(inputs({first, second}));
    EXPECT_EQ(summary.mostAffected(), Pillar::cpu);

    // The inputs hold no data use, so it is set by hand to bring the last sentence into the body.
    // The 3 min are the two events' 90 s each.
    summary.current.dataBytes = 3.5e9;
    EXPECT_EQ(summary.notificationBody(),
              QStringLiteral("2 problems in the last 7 days, 3 min in total. Most affected: Processor. "
                             "Data used: 3.5 GB."));
}

TEST(WeeklySummaryTest, DataTextUsesDecimalUnits)
{
    // Megabytes are shown whole, gigabytes with one decimal and terabytes with two. The unit is
    // picked before rounding, so a byte short of 1 GB reads "1,000 MB". Negative and NaN amounts
    // become "0 KB", and huge ones stop at a million terabytes.
    const struct
    {
        double bytes;
        const char *text;
    } cases[] = {
        {1e9, "1.0 GB"}, {5e6, "5 MB"}, {-5, "0 KB"}, {0, "0 KB"},
        {999'999'999.0, "1,000 MB"}, {1e30, "1,000,000.00 TB"}, {std::nan(""), "0 KB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeeklySummary::dataText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(WeeklySummary::problemsText(1234), QStringLiteral("1,234 problems"));
}

namespace {

// The store is declared last and so destroyed first, while the clock, the settings and the folder
// it was built with still exist. It is held by pointer so that a test can destroy it early, as a
// quit does. The event log lies in the same folder as events.sqlite.
class WeeklySummaryStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{summaryNow};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<HistoryStore> store = std::make_unique<HistoryStore>(
        dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
        std::nullopt, std::nullopt, defaults, clock);

    // Adds a row behind the store's back, over a second connection to its file. Waiting for the
    // queue lets the store finish its own work on the file first. A failed assertion ends only
    // this helper, not the test that called it.
    void sample(HistoryMetric metric, const QDateTime &at, double value)
    {
        HistoryStoreQueue::of(*store).waitUntilIdle();
        auto db = HistoryTest::openForReading(dir.filePath(QStringLiteral("history.sqlite")));
        ASSERT_TRUE(HistoryTest::addSample(db.get(), rawValue(metric), Sqlite::seconds(at), value));
    }
    // A row of the event log as an earlier run left it.
    void storedEvent(qint64 id, const QDateTime &started, std::optional<QDateTime> ended)
    {
        // The event log has a queue of its own, apart from the history's, so this is the one to
        // wait for.
        EventStoreQueue::of(store->events()).waitUntilIdle();
        auto db = HistoryTest::openForReading(dir.filePath(QStringLiteral("events.sqlite")));
        auto s = Sqlite::prepare(db.get(), "INSERT INTO events(id, pillar, level, started, ended, seen, warning_s) "
                                           "VALUES (?, 'cpu', 1, ?, ?, ?, 60)");
        sqlite3_bind_int64(s.get(), 1, id);
        sqlite3_bind_int64(s.get(), 2, Sqlite::seconds(started));
        // An unbound parameter is stored as NULL, which is how an open event's missing end is
        // kept.
        if (ended)
            sqlite3_bind_int64(s.get(), 3, Sqlite::seconds(*ended));
        sqlite3_bind_int64(s.get(), 4, Sqlite::seconds(ended.value_or(started)));
        ASSERT_EQ(sqlite3_step(s.get()), SQLITE_DONE);
    }
};

} // namespace

TEST_F(WeeklySummaryStoreTest, ReadsEventsDataLatencyAndLastWeekFromTheStores)
{
    ASSERT_TRUE(HistoryTest::opened(*store));
    // An open problem, numbered by the store before the rows below are stored.
    PillarStatus memory;
    memory.pillar = Pillar::memory;
    memory.level = AlertLevel::warning;
    memory.title = QStringLiteral("Memory");
    store->events().problems().note(memory, ProblemPhase::began(summaryNow.addSecs(-30), false), summaryNow);
    storedEvent(11, summaryNow.addSecs(-day), summaryNow.addSecs(-day + 60));
    storedEvent(12, summaryNow.addSecs(-9 * day), summaryNow.addSecs(-9 * day + 60));
    // Three rows of 1,048,576 bytes a second, each standing for 10 s, give the 30 × 1,048,576
    // bytes expected below.
    for (int i = 0; i < 3; ++i)
        sample(HistoryMetric::networkDown, summaryNow.addSecs(-day + i), 1048576.0); // 10 s rows
    // 1e9 bytes a second over one 10 s row gives last week's 1e10 bytes.
    sample(HistoryMetric::networkUp, summaryNow.addSecs(-10 * day), 1e9);
    sample(HistoryMetric::latencyTCP, summaryNow.addSecs(-60), 40);
    sample(HistoryMetric::latencyTCP, summaryNow.addSecs(-50), 20);
    sample(HistoryMetric::latencyTCP, summaryNow.addSecs(-40), 30);
    sample(HistoryMetric::cpu, summaryNow.addSecs(-10 * day), 5);

    const auto summaryRead = [](HistoryReads &reads) { return reads.weeklySummary(60); };
    defaults.setValue(SettingsKey::historyRetentionDays, 7);
    WeeklySummary summary = HistoryTest::loadedAfresh(store->reads(), summaryRead);
    // The open memory problem and row 11; row 12 lies nine days back.
    EXPECT_EQ(summary.current.problemCount(), 2);
    EXPECT_DOUBLE_EQ(summary.current.dataBytes, 30 * 1048576.0);
    EXPECT_EQ(summary.current.typicalLatencyMs, 30);
    EXPECT_FALSE(summary.previous) << "a 7-day retention never compares samples";
    EXPECT_FALSE(summary.previousProblems) << "the log began with this store";

    defaults.setValue(SettingsKey::historyRetentionDays, 30);
    // No row has changed since the first read. The longer retention alone brings the comparison.
    summary = HistoryTest::loadedAfresh(store->reads(), summaryRead);
    ASSERT_TRUE(summary.previous);
    EXPECT_EQ(summary.previous->problemCount(), 1);
    EXPECT_DOUBLE_EQ(summary.previous->dataBytes, 1e10);
    // All latency samples are from the last minute, so last week has none and the value stays
    // unset instead of being 0.
    EXPECT_FALSE(summary.previous->typicalLatencyMs);
}

TEST_F(WeeklySummaryStoreTest, TheCachedSummaryLoadsOnceAndFollowsTheEventLog)
{
    // The call returns at once with an entry that holds the empty summary; the value arrives later
    // through the event loop, which spinUntil keeps running.
    const auto entry = store->reads().weeklySummary(3600);
    EXPECT_FALSE(entry->isLoaded());
    EXPECT_EQ(entry->value(), WeeklySummary::empty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
    EXPECT_EQ(entry->value().headline(), QStringLiteral("A quiet week: no problems."));

    // Written past the store, which therefore does not notice: the next call still gets the cached
    // value.
    storedEvent(1, summaryNow.addSecs(-day), summaryNow.addSecs(-day + 60));
    EXPECT_EQ(store->reads().weeklySummary(3600)->value().current.problemCount(), 0) << "still fresh";
    store->events().prune(summaryNow, 30 * day); // the log changed: the summary is read again
    // Asks again so that the changed log is looked at. The new value arrives in the entry taken at
    // the start, so a view can keep its entry across reloads.
    store->reads().weeklySummary(3600);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->value().current.problemCount() == 1; }));

    store->deleteAll();
    // Checked without running the event loop in between: the entry is emptied within the call
    // itself.
    EXPECT_EQ(entry->value(), WeeklySummary::empty());
}

// A summary read that a silent event log holds when the program quits is left
// behind; once the folder answers again it ends on what it holds itself, not
// on the stores that quit destroyed meanwhile (AddressSanitizer tells).
TEST_F(WeeklySummaryStoreTest, ASummaryLeftBehindAtQuitEndsOnWhatItHolds)
{
    ASSERT_TRUE(HistoryTest::opened(*store));
    sample(HistoryMetric::networkDown, summaryNow.addSecs(-60), 1);
    // SQLite removes this file when the last connection to the database closes, so its
    // disappearance shows that the log has been let go.
    const QString eventsJournal = dir.filePath(QStringLiteral("events.sqlite-wal"));
    ASSERT_TRUE(QFile::exists(eventsJournal)) << "the log is open";

    const TestSupport::QueueGate gate;
    // The read will come to a halt at the event log, whose queue does nothing until the gate is
    // released.
    gate.holdOn(EventStoreQueue::of(store->events()));
    const auto entry = store->reads().weeklySummary(3600);
    // Both stores' writes wait behind the held read: the quit leaves them.
    EXPECT_FALSE(store->flushNow(std::chrono::steady_clock::now() + std::chrono::milliseconds(300 * TestSupport::slowdown)));
    store.reset();

    gate.release();
    // The log's file closes once the last work that holds it has ended.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !QFile::exists(eventsJournal); }))
        << "the left-behind read never ended";
    // The test still holds the entry, so it can be looked at after the store has gone.
    EXPECT_FALSE(entry->isLoaded()) << "a result for a store that is gone";
}

// A summary read that has not started when the program quits (the history's
// own queue holds it) owns the event log's file and queue it will read: the
// store that made it is gone by then. Once it has ended, nothing holds them.
TEST_F(WeeklySummaryStoreTest, ASummaryLeftBehindBeforeItStartedOwnsTheEventLogItReads)
{
    ASSERT_TRUE(HistoryTest::opened(*store));
    // Weak pointers watch the file and the queue without keeping either alive themselves.
    std::weak_ptr<EventLogFile> file;
    std::weak_ptr<AbandonableQueue> queue;
    {
        // The share owns both, so it must go out of scope before ownership is tested; otherwise
        // the test itself would keep them.
        const EventStore::Share log = store->events().share();
        file = log.file;
        queue = log.queue;
    }

    const TestSupport::QueueGate gate;
    // This time the history's queue is held, so the read waits there and has not touched the event
    // log when the store goes.
    gate.holdOn(HistoryStoreQueue::of(*store));
    const auto entry = store->reads().weeklySummary(3600);
    EXPECT_FALSE(store->flushNow(std::chrono::steady_clock::now() + std::chrono::milliseconds(300 * TestSupport::slowdown)));
    store.reset();
    EXPECT_FALSE(file.expired()) << "the read left behind does not own the event log's file";
    EXPECT_FALSE(queue.expired()) << "the read left behind does not own the event log's queue";

    gate.release();
    // Both expire only after the read has run and its own references are gone.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return file.expired() && queue.expired(); }))
        << "the left-behind read never let the event log go";
    EXPECT_FALSE(entry->isLoaded()) << "a result for a store that is gone";
}
