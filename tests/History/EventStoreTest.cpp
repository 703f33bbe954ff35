/*
 * Tests how problems noted for a pillar become events in an SQLite file: opened, timed, saved,
 * continued after a restart, pruned and deleted. A note with a began, worsened, eased or ended
 * phase changes the event in memory; a heartbeat through advance() counts the time since the last
 * call and saves what is due. The file is written on the store's own queue, so a test waits for
 * that queue before it looks at a row. The fixture gives each test a fresh folder, one fake clock
 * and one store, and time moves only when the test moves it.
 */
#include "Alerts/PillarStatus.h"
#include "History/EventStore.h"
#include "HistoryTestSupport.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;
using HistoryTest::queryInt;

namespace {

// Second 0 of at(). It is UTC and on a whole second, so times built from whole seconds compare
// exactly with the epoch seconds in the file.
const QDateTime noon = QDateTime(QDate(2027, 3, 1), QTime(12, 0), Qt::UTC);

// The message is built from the title, so a test that passes a new title can tell from the event
// which note its texts came from. Without a culprit the field stays empty.
PillarStatus status(Pillar pillar, AlertLevel level, const QString &title = QStringLiteral("Busy"),
                    std::optional<QString> culprit = {})
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = level;
    s.title = title;
    s.message = title + QLatin1String(" message");
    if (culprit) {
        ProcessUsage usage;
        usage.name = *culprit;
        s.culprit = usage;
    }
    return s;
}

class EventStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{noon};
    // Declared after the folder and the clock because makeStore() uses both. Members are destroyed
    // in reverse, so the store goes before the folder that holds its file.
    std::unique_ptr<EventStore> store = makeStore();

    QString path() const { return dir.filePath(QStringLiteral("events.sqlite")); }
    std::unique_ptr<EventStore> makeStore()
    {
        auto made = std::make_unique<EventStore>(path(), clock);
        // Waits for the open to finish. It passes even when the file could not be opened, so a
        // test that cares also asks hasConnection(). It is an EXPECT because ASSERT macros cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(HistoryTest::opened(*made));
        return made;
    }
    void restart()
    {
        // The old store must be gone before the new one is built. Assigning directly would
        // construct the second store while the first still had the file.
        store.reset();
        store = makeStore();
    }
    QDateTime at(double seconds) const { return noon.addMSecs(qint64(seconds * 1000)); }
    // The clock reads at(seconds): time passed to get there, or the wall clock
    // was set back when that is earlier.
    QDateTime now(double seconds)
    {
        const QDateTime date = at(seconds);
        if (date >= clock.now())
            clock.advanceTo(date);
        else
            clock.set(date);
        return date;
    }
    // `since` is when the problem started and `t` when it is noted. With since -45 and t 0 the
    // event opens with 45 seconds already counted. The clock is moved to t as a side effect.
    void began(Pillar pillar, AlertLevel level, double since, double t, bool cooldown = false)
    {
        store->problems().note(status(pillar, level), ProblemPhase::began(at(since), cooldown), now(t));
    }
    // The stored row of one event, through a connection of the test's own.
    std::optional<qint64> column(qint64 id, const char *name)
    {
        // Writes are queued, so reading without this wait could miss one that is still pending.
        EventStoreQueue::of(*store).waitUntilIdle();
        // `name` goes into the SQL as it is, so it may be any expression: "ended IS NULL" reads as
        // 1 for an open event. An id without a row gives nullopt.
        const QByteArray sql = QByteArray("SELECT ") + name + " FROM events WHERE id = " + QByteArray::number(id);
        return queryInt(path(), sql.constData());
    }
};

} // namespace

TEST_F(EventStoreTest, OpensUpdatesClosesAndCountsTime)
{
    int changes = 0;
    store->setOnChange([&] { ++changes; });

    store->problems().note(status(Pillar::cpu, AlertLevel::warning, QStringLiteral("Busy")), ProblemPhase::began(at(-45), false),
                now(0));
    ASSERT_EQ(store->problems().ongoing().size(), 1);
    ProblemEvent event = store->problems().ongoing().first();
    EXPECT_EQ(event.id, 1);
    EXPECT_EQ(event.startedAt, at(-45));
    EXPECT_EQ(event.warningSeconds, 45);
    EXPECT_TRUE(event.isOngoing());
    EXPECT_EQ(column(1, "id"), std::nullopt); // nothing written before the next heartbeat

    store->problems().advance(now(1));
    // The event was opened by the note, but its row appears only with this first heartbeat, still
    // without an end.
    EXPECT_EQ(column(1, "ended IS NULL"), 1);

    // Rising takes the new texts and culprit; falling keeps them but counts at the lower level.
    store->problems().note(status(Pillar::cpu, AlertLevel::critical, QStringLiteral("Very busy"), QStringLiteral("make")),
                ProblemPhase::worsened(), now(11));
    // The easing changes only which total the next seconds go to. The event keeps its highest
    // level, critical, and the texts and culprit of that moment.
    store->problems().note(status(Pillar::cpu, AlertLevel::warning, QStringLiteral("Busy again")), ProblemPhase::eased(), now(21));
    store->problems().advance(now(51)); // a 30-second gap still counts
    store->problems().advance(now(82)); // a 31-second gap does not
    store->problems().advance(now(92));
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(100));

    EXPECT_TRUE(store->problems().ongoing().isEmpty());
    ASSERT_TRUE(store->problems().lastFinished());
    event = *store->problems().lastFinished();
    EXPECT_EQ(event.level, AlertLevel::critical);
    EXPECT_EQ(event.title, QLatin1String("Very busy"));
    EXPECT_EQ(event.culprit, QStringLiteral("make"));
    EXPECT_EQ(event.criticalSeconds, 10);
    // 45 s before the note, 11 up to the worsening, 30 from 21 to 51, none for the 31-second gap
    // to 82, then 10 to 92 and 8 to the end. The 10 critical seconds are those from 11 to 21.
    EXPECT_EQ(event.warningSeconds, 45 + 11 + 30 + 10 + 8);
    EXPECT_EQ(event.endedAt, at(100));
    EXPECT_EQ(column(1, "ended"), at(100).toSecsSinceEpoch());
    EXPECT_EQ(column(1, "level"), 2);
    // The four notes alone account for this minimum; the exact number of callbacks is left open.
    EXPECT_GE(changes, 4);

    // An ended without an open event does nothing.
    changes = 0;
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(200));
    EXPECT_EQ(changes, 0);

    // The range has to reach back before noon, as the event started at -45.
    const QList<ProblemEvent> read = store->share().readEvents(at(-3600), at(3600));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first(), event);
}

TEST_F(EventStoreTest, ABeganForAnOpenPillarUpdatesItAndSinceLaterThanNowStartsNow)
{
    began(Pillar::memory, AlertLevel::warning, 10, 0); // since after at: starts at at
    EXPECT_EQ(store->problems().ongoing().first().startedAt, at(0));
    EXPECT_EQ(store->problems().ongoing().first().warningSeconds, 0);
    // A second began while the pillar has an open event acts as an update: no new event is made,
    // though this one brings a start of its own.
    store->problems().note(status(Pillar::memory, AlertLevel::critical, QStringLiteral("Full")),
                ProblemPhase::began(at(5), false), now(5));
    EXPECT_EQ(store->problems().ongoing().size(), 1);
    EXPECT_EQ(store->problems().ongoing().first().level, AlertLevel::warning); // not republished yet
    // ongoing() returns the published list, which can lag behind a note. Recording a delivery
    // publishes it again, and so the critical level noted at second 5 shows up.
    store->problems().noteDelivery(EventDelivery::off, Pillar::memory);
    EXPECT_EQ(store->problems().ongoing().first().level, AlertLevel::critical);
}

// An open event that does not change is not written at every heartbeat. The `seen` column holds
// the time of the last save, so it shows which heartbeat wrote.
TEST_F(EventStoreTest, SavesAnUnchangedOpenEventAtTheSaveInterval)
{
    constexpr int interval = int(OpenProblems::saveInterval);
    began(Pillar::disk, AlertLevel::warning, 0, 0);
    store->problems().advance(now(1));
    EXPECT_EQ(column(1, "seen"), at(1).toSecsSinceEpoch());
    // The last heartbeat here comes one second short of a full interval after the save at second
    // 1, so `seen` must not move.
    for (int t = 2; t <= interval; ++t)
        store->problems().advance(now(t));
    EXPECT_EQ(column(1, "seen"), at(1).toSecsSinceEpoch());
    store->problems().advance(now(interval + 1)); // exactly the interval since the last save
    EXPECT_EQ(column(1, "seen"), at(interval + 1).toSecsSinceEpoch());
}

// Open events that began apart are saved together: one transaction, not
// one per event, whenever any of them is due.
TEST_F(EventStoreTest, OpenEventsDueApartAreSavedTogether)
{
    constexpr int interval = int(OpenProblems::saveInterval);
    began(Pillar::disk, AlertLevel::warning, 0, 0);
    store->problems().advance(now(1));
    began(Pillar::memory, AlertLevel::warning, 20, 20);
    store->problems().advance(now(21)); // the new event is due at once; the older one goes with it
    EXPECT_EQ(column(1, "seen"), at(21).toSecsSinceEpoch());
    EXPECT_EQ(column(2, "seen"), at(21).toSecsSinceEpoch());
    // This passes interval + 1, when the disk event would be due had it kept its own schedule. The
    // shared save at 21 put both events on the same one.
    for (int t = 22; t <= interval + 20; ++t)
        store->problems().advance(now(t));
    EXPECT_EQ(column(1, "seen"), at(21).toSecsSinceEpoch()) << "saved again within an interval";
    store->problems().advance(now(interval + 21));
    EXPECT_EQ(column(1, "seen"), at(interval + 21).toSecsSinceEpoch());
    EXPECT_EQ(column(2, "seen"), at(interval + 21).toSecsSinceEpoch());
}

TEST_F(EventStoreTest, DeliveryOutcomesFollowTheirRules)
{
    using D = EventDelivery;
    // The outcomes are reported in order for one event; `expected` is what the event holds after
    // the last of them.
    struct Case
    {
        QList<D> outcomes;
        D expected;
    };
    // The last outcome does not simply win. A snooze after a delivery changes nothing, and a
    // delivery after a snooze, focus or quiet hours becomes deliveredLater, while after a cooldown
    // it stays delivered. An unknown does not replace a known outcome.
    const QList<Case> cases = {
        {{D::delivered, D::snoozed}, D::delivered},
        {{D::snoozed, D::delivered}, D::deliveredLater},
        {{D::focus, D::delivered}, D::deliveredLater},
        {{D::quietHours, D::delivered}, D::deliveredLater},
        {{D::cooldown, D::delivered}, D::delivered},
        {{D::delivered, D::notAllowed}, D::notAllowed},
        {{D::off, D::unknown}, D::off},
        {{D::off, D::onlyCritical}, D::onlyCritical},
    };
    for (const Case &c : cases) {
        began(Pillar::gpu, AlertLevel::warning, 0, 0);
        for (D outcome : c.outcomes)
            store->problems().noteDelivery(outcome, Pillar::gpu);
        EXPECT_EQ(store->problems().ongoing().first().delivery, c.expected) << qPrintable(rawValue(c.outcomes.last()));
        // Ending the event matters: a began for a pillar that is still open would update the old
        // event, and the next case would start from its outcome.
        store->problems().note(status(Pillar::gpu, AlertLevel::normal), ProblemPhase::ended(), now(1));
    }
    store->problems().noteDelivery(D::delivered, Pillar::gpu); // the event already ended: dropped
    EXPECT_EQ(store->problems().lastFinished()->delivery, cases.last().expected);

    // The cooldown flag of the began phase sets the first outcome by itself, with no noteDelivery
    // call.
    began(Pillar::gpu, AlertLevel::warning, 0, 0, true);
    EXPECT_EQ(store->problems().ongoing().first().delivery, D::cooldown);
}

// A run that stops with an open problem leaves its row closed at its last
// save; the problem coming back within 300 s continues the same event.
TEST_F(EventStoreTest, OpenEventsSurviveARestartAndContinueWithinFiveMinutes)
{
    began(Pillar::network, AlertLevel::critical, 0, 0);
    store->problems().advance(now(10));
    // The flush counts time up to 20 and saves at once, without waiting for the save interval. The
    // row is still open, as the store has not been told of an end.
    store->flushNow(now(20));
    EXPECT_EQ(column(1, "seen"), at(20).toSecsSinceEpoch());
    EXPECT_EQ(column(1, "ended IS NULL"), 1);

    restart();
    // Opening the file closes the row the earlier run left open. The end is its last save at 20,
    // the last moment the problem was known to exist.
    EXPECT_EQ(column(1, "ended"), at(20).toSecsSinceEpoch());
    ASSERT_TRUE(store->problems().lastFinished());
    EXPECT_EQ(store->problems().lastFinished()->id, 1);

    // 300 s after the last save exactly: the same event goes on with its totals.
    store->problems().note(status(Pillar::network, AlertLevel::critical), ProblemPhase::began(at(320), false), now(330));
    ASSERT_EQ(store->problems().ongoing().size(), 1);
    EXPECT_EQ(store->problems().ongoing().first().id, 1);
    // 20 s from the first run plus the 10 from 320 to 330. The 300 seconds between the runs are
    // not counted.
    EXPECT_EQ(store->problems().ongoing().first().criticalSeconds, 20 + 10);
    EXPECT_EQ(store->problems().ongoing().first().startedAt, at(0));
    // The event is open again, so it no longer counts as the last finished one. Its row has lost
    // its end too, and that is written by the note without a heartbeat.
    EXPECT_FALSE(store->problems().lastFinished());
    EXPECT_EQ(column(1, "ended IS NULL"), 1);
}

TEST_F(EventStoreTest, AProblemBackTooLateOrTooEarlyStartsANewEvent)
{
    // The last save is at 20. A start at 321 is 301 s later, one past the limit, and a start at 19
    // lies before the save; neither continues the old event.
    for (const double since : {321.0, 19.0}) {
        began(Pillar::thermal, AlertLevel::warning, 0, 0);
        store->flushNow(now(20));
        restart();
        const qint64 nextID = store->problems().lastFinished()->id + 1;
        began(Pillar::thermal, AlertLevel::warning, since, since);
        EXPECT_EQ(store->problems().ongoing().first().id, nextID) << since;
        store->problems().note(status(Pillar::thermal, AlertLevel::normal), ProblemPhase::ended(), now(since + 1));
        // A write still in the queue could put a row back after the delete.
        EventStoreQueue::of(*store).waitUntilIdle();
        ASSERT_EQ(queryInt(path(), "DELETE FROM events"), std::nullopt);
        // The store also remembers the last finished event in memory. A new store on the emptied
        // file lets the second start time be tried without it.
        restart();
    }
}

TEST_F(EventStoreTest, RecentListsOpenEventsFirstAndEachEventOnce)
{
    for (int i = 0; i < 4; ++i) { // four finished events, one a minute
        began(Pillar::battery, AlertLevel::warning, i * 60, i * 60);
        store->problems().note(status(Pillar::battery, AlertLevel::normal), ProblemPhase::ended(), now(i * 60 + 10));
    }
    // These three stay open and get ids 5, 6 and 7, after the finished events 1 to 4.
    began(Pillar::cpu, AlertLevel::warning, 300, 300);
    began(Pillar::memory, AlertLevel::warning, 400, 400);
    began(Pillar::disk, AlertLevel::warning, 500, 500);

    // The first call answers at once, before the stored events are read, and says so with
    // isLoaded. Asking again later gives the full list.
    auto recent = store->recent(5);
    EXPECT_FALSE(recent.isLoaded);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return store->recent(5).isLoaded; }));
    recent = store->recent(5);
    QList<qint64> ids;
    for (const ProblemEvent &e : recent.events)
        ids.append(e.id);
    // The three open events come first, newest first, and the two newest finished ones fill the
    // list up to the five asked for.
    EXPECT_EQ(ids, (QList<qint64>{7, 6, 5, 4, 3}));
}

TEST_F(EventStoreTest, ReadsAndStreamsByStartWithTheirOwnBounds)
{
    // The events start at 0, 100 and 200, so the third lies exactly on the upper bound of the two
    // reads below.
    for (int i = 0; i < 3; ++i) {
        began(Pillar::cpu, AlertLevel::warning, i * 100, i * 100);
        store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(i * 100 + 10));
    }
    EXPECT_EQ(store->share().readEvents(at(0), at(200)).size(), 2); // the start at `to` is excluded
    QList<qint64> streamed;
    const auto error =
        EventLogFile::forEachEvent(store->url(), at(0), at(200), [&](const ProblemEvent &e) { streamed.append(e.id); });
    EXPECT_FALSE(error);
    EXPECT_EQ(streamed, (QList<qint64>{1, 2, 3})); // included here, oldest first
    // With a limit of one, the read gives the newest event in the range, not the oldest.
    EXPECT_EQ(store->share().readEvents(at(0), at(300), 1).first().id, 3);
    EXPECT_EQ(store->share().readLogStart(), noon);
}

TEST_F(EventStoreTest, PrunesByEndOrLastSave)
{
    began(Pillar::cpu, AlertLevel::warning, 0, 0);
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(100)); // ends at T
    began(Pillar::memory, AlertLevel::warning, 0, 0);
    store->problems().advance(now(50)); // open, last saved before T
    // The limit is second 100. The finished event ended exactly then and is kept; the open one was
    // last saved at 50 and goes, although it has no end.
    store->prune(at(100), 0);
    EventStoreQueue::of(*store).waitUntilIdle();
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM events"), 1);
    EXPECT_EQ(column(1, "id"), 1);
}

TEST_F(EventStoreTest, DeleteAllRestartsOpenProblemsWithTheirIds)
{
    began(Pillar::cpu, AlertLevel::warning, 0, 0);
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(10));
    began(Pillar::disk, AlertLevel::critical, 20, 20);
    store->problems().advance(now(30));

    // The open disk event has been critical for 20 s by now. Deleting drops that time along with
    // the rows and starts the event again at 40, and the log itself begins anew then.
    store->deleteAll(now(40));
    EventStoreQueue::of(*store).waitUntilIdle();
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM events"), 0);
    EXPECT_EQ(store->share().readLogStart(), at(40));
    EXPECT_FALSE(store->problems().lastFinished());

    store->problems().advance(now(41));
    // The open event gets its row back with the next heartbeat, under its old id 2. It has one
    // critical second, from 40 to 41, and nothing from before the deletion.
    EXPECT_EQ(column(2, "started"), at(40).toSecsSinceEpoch());
    EXPECT_EQ(column(2, "critical_s"), 1);
}

// An event whose final write fails is written again with the next one,
// instead of being lost.
TEST_F(EventStoreTest, AFailedWriteIsRetried)
{
    began(Pillar::cpu, AlertLevel::warning, 0, 0);
    store->problems().advance(now(1));
    // The open row must be in the file before the lock is taken, or its first save would be the
    // write that fails.
    EventStoreQueue::of(*store).waitUntilIdle();
    auto locker = HistoryTest::openForReading(path());
    // BEGIN IMMEDIATE takes SQLite's write lock but still lets others read, so the store's write
    // fails while the test can go on looking at the row.
    ASSERT_TRUE(Sqlite::exec(locker.get(), "BEGIN IMMEDIATE"));
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(10));
    EXPECT_EQ(column(1, "ended IS NULL"), 1) << "the end was written through the lock";
    ASSERT_TRUE(Sqlite::exec(locker.get(), "ROLLBACK"));
    ASSERT_TRUE(store->flushNow(now(20)));
    // The retry at 20 writes the end the event had, 10, not the time of the retry.
    EXPECT_EQ(column(1, "ended"), at(10).toSecsSinceEpoch());
}

TEST_F(EventStoreTest, WithoutAConnectionEventsLiveInMemory)
{
    QTemporaryDir other;
    // SQLite cannot open a folder as a database, so this store finishes opening without a
    // connection.
    QDir().mkpath(other.filePath(QStringLiteral("events.sqlite"))); // a folder in the way
    EventStore memoryOnly(other.filePath(QStringLiteral("events.sqlite")), clock);
    ASSERT_TRUE(HistoryTest::opened(memoryOnly));
    EXPECT_FALSE(memoryOnly.hasConnection());
    memoryOnly.problems().note(status(Pillar::cpu, AlertLevel::warning), ProblemPhase::began(at(0), false), now(0));
    memoryOnly.problems().advance(now(1));
    EXPECT_EQ(memoryOnly.problems().ongoing().size(), 1);
    EXPECT_EQ(memoryOnly.problems().ongoing().first().id, 1);
    // Reads go to the file, so they come back empty here even though the event is open in memory.
    EXPECT_TRUE(memoryOnly.share().readEvents(at(-10), at(10)).isEmpty());
    EXPECT_FALSE(memoryOnly.share().readLogStart());
    memoryOnly.flushNow(now(2));
}

TEST_F(EventStoreTest, StoresTheLanguageOfTheTextsNotOfTheDesktop)
{
    // The stored code names the language the texts are in. With a German desktop the expected
    // value is "en", while with a Spanish one the two agree.
    const struct
    {
        QLocale desktop;
        const char *texts;
    } cases[] = {{QLocale(QLocale::German, QLocale::Germany), "en"}, {QLocale(QLocale::Spanish, QLocale::Spain), "es"}};
    qint64 id = 0;
    for (const auto &c : cases) {
        // The language has to stay set through both the note, which makes the texts, and the
        // heartbeat, which saves them.
        TestSupport::ScopedLanguage language(c.desktop);
        store->problems().note(status(Pillar::cpu, AlertLevel::warning), ProblemPhase::began(at(0), false), at(0));
        id = store->problems().ongoing().first().id;
        store->problems().advance(at(1));
        const QByteArray stored = QByteArray("language = '") + c.texts + "'";
        EXPECT_EQ(column(id, stored.constData()), 1) << c.texts;
        store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), at(2));
        store->problems().advance(at(3));
    }
}

// An event open while the language changes keeps the language its texts were
// written in at every later write; texts written anew (it worsened) carry the
// language of then.
TEST_F(EventStoreTest, AnOpenEventKeepsTheLanguageOfItsTextsWhenTheLanguageChanges)
{
    qint64 id = 0;
    {
        // The inner block ends this language before the Spanish one is set, while the event stays
        // open across the change.
        TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
        store->problems().note(status(Pillar::network, AlertLevel::warning, QStringLiteral("A internet caiu")),
                    ProblemPhase::began(at(0), false), now(0));
        id = store->problems().ongoing().first().id;
        store->problems().advance(now(1));
    }
    TestSupport::ScopedLanguage spanish(QLocale(QLocale::Spanish, QLocale::Spain));
    store->problems().advance(now(70)); // the minute's save of an unchanged open event
    EXPECT_EQ(column(id, "language = 'pt' AND title = 'A internet caiu'"), 1);

    // Worsening takes new texts, so the title and the language change together in the next save.
    store->problems().note(status(Pillar::network, AlertLevel::critical, QStringLiteral("Sin conexión a internet")),
                ProblemPhase::worsened(), now(80));
    store->problems().advance(now(81));
    EXPECT_EQ(column(id, "language = 'es' AND title = 'Sin conexión a internet'"), 1);
}

// A file that could not be opened at launch (here another process held it)
// is opened during the run: the events of the run are written then, after
// the rows already there and without replacing any of them.
TEST_F(EventStoreTest, AFileThatCouldNotBeOpenedIsOpenedDuringTheRun)
{
    began(Pillar::cpu, AlertLevel::warning, 0, 0);
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(5));
    began(Pillar::memory, AlertLevel::warning, 6, 6);
    store->problems().note(status(Pillar::memory, AlertLevel::normal), ProblemPhase::ended(), now(8));
    // Closing the store writes what is pending; the count below confirms that both rows are in the
    // file before it is locked.
    store.reset();
    ASSERT_EQ(queryInt(path(), "SELECT COUNT(*) FROM events"), 2);

    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &raw), SQLITE_OK);
    // The wrapper owns the raw handle, so holder.reset() closes the connection. That ends the lock
    // and rolls back the uncommitted table.
    SqliteConnection holder(raw);
    ASSERT_TRUE(Sqlite::exec(holder.get(), "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held(x);"));
    store = makeStore();
    EXPECT_FALSE(store->hasConnection());
    began(Pillar::disk, AlertLevel::warning, 10, 10);
    // An id given without the file cannot take the stored rows into account. A store without a
    // connection starts at 1, as the memory-only test shows, and here the cpu row already has that
    // id.
    const qint64 inMemory = store->problems().ongoing().first().id;
    store->problems().note(status(Pillar::disk, AlertLevel::normal), ProblemPhase::ended(), now(20));

    holder.reset();
    // The flush leads to another attempt to open the file. The connection comes some time after
    // the call returns, hence the wait below.
    store->flushNow(now(30));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return store->hasConnection(); }));
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM events"), 3);
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM events WHERE pillar = 'disk' AND ended IS NOT NULL"), 1);
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(DISTINCT pillar) FROM events"), 3) << "no earlier row was replaced";
    EXPECT_GT(queryInt(path(), "SELECT id FROM events WHERE pillar = 'disk'").value_or(0), inMemory);
    EXPECT_EQ(store->share().readEvents(at(-100), at(100)).size(), 3);
}

// The file opens on the store's queue while the program goes on: problems
// noted meanwhile get provisional ids, stored and renumbered after the rows
// the file holds (never over them), and `ready` tells what the open found.
TEST_F(EventStoreTest, EventsNotedBeforeTheOpenGoAfterTheStoredOnes)
{
    began(Pillar::cpu, AlertLevel::warning, 0, 0);
    store->problems().note(status(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), now(5));
    began(Pillar::memory, AlertLevel::warning, 6, 6);
    store->flushNow(now(7)); // left open, as by a run that crashed
    store.reset();
    ASSERT_EQ(queryInt(path(), "SELECT MAX(id) FROM events"), 2);

    // Built directly because makeStore() would wait for the open, and this test needs the time
    // before it.
    store = std::make_unique<EventStore>(path(), clock);
    std::optional<EventStore::Opened> found;
    // Connected before anything waits for the open, so the signal cannot be missed. `found` stays
    // empty until then.
    QObject::connect(store.get(), &EventStore::ready, [&](const EventStore::Opened &opened) { found = opened; });
    EXPECT_FALSE(store->isReady());
    began(Pillar::disk, AlertLevel::warning, 10, 10);
    store->problems().note(status(Pillar::disk, AlertLevel::normal), ProblemPhase::ended(), now(12));
    began(Pillar::network, AlertLevel::critical, 13, 13);
    store->problems().advance(now(14));
    ASSERT_EQ(store->problems().ongoing().size(), 1);
    EXPECT_LT(store->problems().ongoing().first().id, 0) << "provisional until the file is open";

    // The open completes here: the file's highest id, 2, becomes the base, and the two events
    // noted meanwhile are renumbered in the order they were noted, disk to 3 and network to 4.
    ASSERT_TRUE(HistoryTest::opened(*store));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->hasConnection);
    EXPECT_EQ(found->idBase, 2);
    // Only the memory event had no end in the file. The cpu event was finished and is not reported
    // as interrupted.
    ASSERT_EQ(found->interrupted.size(), 1);
    EXPECT_EQ(found->interrupted.first().pillar, Pillar::memory);
    EXPECT_EQ(found->interrupted.first().id, 2);
    ASSERT_EQ(store->problems().ongoing().size(), 1);
    EXPECT_EQ(store->problems().ongoing().first().id, 4);
    ASSERT_TRUE(store->problems().lastFinished());
    EXPECT_EQ(store->problems().lastFinished()->id, 3);

    // Written before and after the renumbering alike: one row each, after the stored ones.
    store->problems().note(status(Pillar::network, AlertLevel::normal), ProblemPhase::ended(), now(20));
    began(Pillar::gpu, AlertLevel::warning, 21, 21);
    store->flushNow(now(22));
    const struct
    {
        qint64 id;
        const char *pillar;
    } rows[] = {{1, "cpu"}, {2, "memory"}, {3, "disk"}, {4, "network"}, {5, "gpu"}};
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM events"), std::size(rows));
    for (const auto &row : rows) {
        const QByteArray sql = QByteArray("pillar = '") + row.pillar + "'";
        EXPECT_EQ(column(row.id, sql.constData()), 1) << row.id << " " << row.pillar;
    }
    // The end noted after the renumbering reached row 4, the one written for the event while its
    // id was still provisional.
    EXPECT_EQ(column(4, "ended"), at(20).toSecsSinceEpoch());
}
