// What the retention may delete, when the clock or the settings cannot be
// believed: nothing the user still wants is ever lost.

#include "Core/SerialQueue.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "Readings/ProcessRecords.h"
#include "History/ProcessHistoryFile.h"
#include "HistoryTestSupport.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include "fakes/FakeClock.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

using namespace Orlicat;
using HistoryTest::NoQueueWaits;
using HistoryTest::queryInt;

namespace {

const QDateTime pruneStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
constexpr qint64 pruneDay = 86400;

// The rows of the three databases.
struct Counts
{
    qint64 samples = 0;
    qint64 processSamples = 0;
    qint64 events = 0;
    bool operator==(const Counts &) const = default;
};

void PrintTo(const Counts &c, std::ostream *out)
{
    *out << c.samples << " samples, " << c.processSamples << " process samples, " << c.events << " events";
}

class PruneSafetyTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{pruneStart};
    QString settingsPath = dir.filePath(QStringLiteral("settings.json"));
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(settingsPath, clock);

    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // The store, its files still opening on its queues.
    std::unique_ptr<HistoryStore> opening()
    {
        return std::make_unique<HistoryStore>(file("history.sqlite"), file("processes.sqlite"), std::nullopt,
                                              std::nullopt, *defaults, clock);
    }
    std::unique_ptr<HistoryStore> launch()
    {
        auto store = opening();
        EXPECT_TRUE(HistoryTest::opened(*store));
        return store;
    }
    // One run: the launch's prune, a little recording, the quit.
    void run(double seconds = 8)
    {
        auto store = launch();
        store->pruneToRetention(clock.now());
        for (int i = 0; i < int(seconds); ++i) {
            clock.advance(1);
            store->recorder().record(QStringLiteral("cpu"), 5);
        }
        store->flushNow();
    }
    // Rows every `step` seconds over the `days` before `until`, in all three databases.
    void seed(qint64 until, qint64 days, qint64 step)
    {
        launch(); // makes the files
        auto history = HistoryTest::openForReading(file("history.sqlite"));
        auto processes = HistoryTest::openForReading(file("processes.sqlite"));
        auto events = HistoryTest::openForReading(file("events.sqlite"));
        Sqlite::exec(processes.get(), "INSERT INTO processes(id, key, name) VALUES (1, 'app', 'App')");
        for (sqlite3 *db : {history.get(), processes.get(), events.get()})
            Sqlite::exec(db, "BEGIN");
        QHash<QString, qint64> ids;
        auto sample = std::make_unique<SampleTable::Writer>(history.get(), ids);
        auto process = Sqlite::prepare(processes.get(), "INSERT INTO samples(process, ts, cpu, memory) VALUES (1, ?, 1, 1)");
        auto event = Sqlite::prepare(events.get(),
                                     "INSERT INTO events(pillar, level, started, ended, seen) VALUES ('cpu', 1, ?, ?, ?)");
        for (qint64 ts = until - days * pruneDay + step; ts <= until; ts += step) {
            sample->insert(QStringLiteral("cpu"), ts, 1);
            sqlite3_bind_int64(process.get(), 1, ts);
            sqlite3_step(process.get());
            sqlite3_reset(process.get());
            if (ts % (6 * 3600) == 0) {
                for (int i = 1; i <= 3; ++i)
                    sqlite3_bind_int64(event.get(), i, ts);
                sqlite3_step(event.get());
                sqlite3_reset(event.get());
            }
        }
        sample.reset();
        process.reset();
        event.reset();
        for (sqlite3 *db : {history.get(), processes.get(), events.get()})
            Sqlite::exec(db, "COMMIT");
    }
    // Rows up to `until`, the ones the user recorded.
    Counts rows(qint64 until) const
    {
        const QByteArray at = QByteArray::number(until);
        return {queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples WHERE ts <= " + at).value_or(-1),
                queryInt(file("processes.sqlite"), "SELECT COUNT(*) FROM samples WHERE ts <= " + at).value_or(-1),
                queryInt(file("events.sqlite"), "SELECT COUNT(*) FROM events WHERE started <= " + at).value_or(-1)};
    }
    // Puts `json` in the settings file as the retention's entry, as a hand would.
    void writeRetentionAsText(const char *json) const
    {
        QFile settings(settingsPath);
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(settings.readAll()).object();
        settings.close();
        QJsonObject values = root.value(QLatin1String("values")).toObject();
        ASSERT_TRUE(values.contains(SettingsKey::historyRetentionDays));
        values.insert(SettingsKey::historyRetentionDays, QStringLiteral("@retention@"));
        root.insert(QLatin1String("values"), values);
        QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
        text.replace("\"@retention@\"", json);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
    }
    QJsonValue storedRetention() const
    {
        QFile settings(settingsPath);
        if (!settings.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(settings.readAll())
            .object()
            .value(QLatin1String("values"))
            .toObject()
            .value(SettingsKey::historyRetentionDays);
    }
    qint64 after(qint64 from) const
    {
        const QByteArray at = QByteArray::number(from);
        return queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples WHERE ts > " + at).value_or(-1);
    }
};

} // namespace

// Started for a few seconds with the clock 30 days ahead and started again
// still ahead, the history stays whole; back on time, what the clock wrote
// in its future is dropped and the rest is pruned as usual.
TEST_F(PruneSafetyTest, AClockRunningAheadNeverEmptiesTheHistory)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 3, 60);
    const Counts recorded = rows(now);
    ASSERT_GT(recorded.samples, 4000);

    run(); // on time
    EXPECT_EQ(rows(now), recorded);

    clock.jump(30 * pruneDay);
    run(); // ahead
    EXPECT_EQ(rows(now), recorded);
    EXPECT_GT(after(now + 29 * pruneDay), 0) << "the run ahead recorded too";
    clock.advance(60);
    run(); // still ahead
    EXPECT_EQ(rows(now), recorded);

    clock.jump(-30 * pruneDay);
    run(); // back on time
    EXPECT_EQ(rows(now), recorded);
    EXPECT_EQ(after(now + 2 * pruneDay), 0) << "what the clock ahead wrote is gone";

    // Time goes on in a run on time: the retention works again.
    auto store = launch();
    clock.advance(5 * pruneDay);
    store->recorder().record(QStringLiteral("cpu"), 5);
    store->flushNow();
    store->pruneToRetention(clock.now());
    store->flushNow();
    const Counts pruned = rows(now);
    EXPECT_LT(pruned.samples, recorded.samples);
    EXPECT_GT(pruned.samples, 0);
}

// A clock that has kept time for a day after a launch far ahead is believed.
TEST_F(PruneSafetyTest, AClockAheadIsBelievedAfterADayOfKeepingTime)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 3, 600);
    run();
    clock.jump(30 * pruneDay); // as after a month away
    auto store = launch();
    store->pruneToRetention(clock.now());
    HistoryStoreQueue::of(*store).waitUntilIdle();
    EventStoreQueue::of(store->events()).waitUntilIdle();
    EXPECT_GT(rows(now).samples, 0);
    clock.advance(pruneDay + 1);
    store->recorder().record(QStringLiteral("cpu"), 5);
    store->flushNow();
    store->pruneToRetention(clock.now());
    store->flushNow();
    EXPECT_EQ(rows(now).samples, 0);
}

// The hourly prune runs on the GUI thread: it decides from what the store
// keeps in memory and waits for no database, which a stalled folder would hold.
TEST_F(PruneSafetyTest, TheHourlyPruneWaitsForNoDatabase)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 20, 600);
    const Counts recorded = rows(now);
    auto store = launch();
    {
        const NoQueueWaits here; // a wait ends the test program
        store->pruneToRetention(clock.now());
        clock.advance(3600);
        store->pruneToRetention(clock.now());
    }
    store->flushNow();
    EventStoreQueue::of(store->events()).waitUntilIdle();
    EXPECT_TRUE(processHistorySettled(store->processes()));
    EXPECT_LT(rows(now).samples, recorded.samples);
}

// The launch's prune comes before the stores have opened: it waits for the
// facts they keep, so that a clock ahead of them neither prunes by its time
// nor is kept as the time last believed.
TEST_F(PruneSafetyTest, APruneBeforeTheOpenWaitsForTheStoredFacts)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 20, 600);
    {
        auto events = HistoryTest::openForReading(file("events.sqlite"));
        Sqlite::exec(events.get(),
                     "INSERT OR REPLACE INTO meta(key, value) VALUES ('trustedTime', " + QByteArray::number(now) + ")");
    }
    const Counts recorded = rows(now);
    clock.jump(30 * pruneDay);
    auto store = opening();
    store->recorder().record(QStringLiteral("cpu"), 5);
    store->recorder().flush();
    store->pruneToRetention(clock.now());
    ASSERT_TRUE(HistoryTest::opened(*store));
    store->flushNow();
    EventStoreQueue::of(store->events()).waitUntilIdle();
    EXPECT_TRUE(processHistorySettled(store->processes()));
    EXPECT_EQ(rows(now), recorded);
    EXPECT_LT(queryInt(file("events.sqlite"), "SELECT value FROM meta WHERE key = 'trustedTime'").value_or(-1),
              now + pruneDay);
    EXPECT_EQ(after(now + 29 * pruneDay), 1) << "the sample recorded before the open is written";
}

// Writing before sleep keeps the time last believed: asked before the open,
// it is worked out from the stored one once that is read, never from a clock
// ahead of it.
TEST_F(PruneSafetyTest, TheTimeKeptBeforeTheOpenStartsFromTheStoredOne)
{
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 1, 600);
    {
        auto events = HistoryTest::openForReading(file("events.sqlite"));
        Sqlite::exec(events.get(),
                     "INSERT OR REPLACE INTO meta(key, value) VALUES ('trustedTime', " + QByteArray::number(now) + ")");
    }
    clock.jump(30 * pruneDay);
    auto store = opening();
    bool written = false;
    store->flushSoon(store.get(), [&] { written = true; });
    ASSERT_TRUE(HistoryTest::opened(*store));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return written; }));
    EventStoreQueue::of(store->events()).waitUntilIdle();
    const std::optional<qint64> kept =
        queryInt(file("events.sqlite"), "SELECT value FROM meta WHERE key = 'trustedTime'");
    EXPECT_GE(kept.value_or(-1), now);
    EXPECT_LT(kept.value_or(-1), now + pruneDay);
}

// The first believed prune drops what a clock far ahead wrote; the last
// finished event was among it, and the one before it is looked up on the
// store's queue, not waited for.
TEST_F(PruneSafetyTest, ThePruneLooksUpTheLastFinishedEventWithoutWaiting)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 3, 3600);
    {
        auto events = HistoryTest::openForReading(file("events.sqlite"));
        const QByteArray ahead = QByteArray::number(now + 10 * pruneDay);
        Sqlite::exec(events.get(), "INSERT INTO events(pillar, level, started, ended, seen) VALUES ('cpu', 1, " + ahead
                                       + ", " + ahead + ", " + ahead + ")");
        // The last run believed its clock up to now.
        Sqlite::exec(events.get(),
                     "INSERT OR REPLACE INTO meta(key, value) VALUES ('trustedTime', " + QByteArray::number(now) + ")");
    }
    auto store = launch();
    ASSERT_TRUE(store->events().problems().lastFinished());
    ASSERT_GT(store->events().problems().lastFinished()->startedAt, pruneStart);
    {
        const NoQueueWaits here;
        store->pruneToRetention(clock.now());
    }
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        const std::optional<ProblemEvent> &last = store->events().problems().lastFinished();
        return last && last->startedAt <= pruneStart;
    }));
}

// With the settings unreadable, the retention the user chose is unknown:
// nothing is pruned until it is set again, also after other settings were
// saved without it.
TEST_F(PruneSafetyTest, UnreadableSettingsPruneNothingUntilTheRetentionIsSetAgain)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 30);
    ASSERT_TRUE(defaults->saver().sync());
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 20, 600);
    const Counts recorded = rows(now);
    run();
    EXPECT_EQ(rows(now), recorded);

    const auto relaunch = [&] {
        defaults = std::make_unique<UserDefaults>(settingsPath, clock);
        run();
    };
    {
        QFile garbage(settingsPath);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x01\x02 not settings");
    }
    relaunch();
    EXPECT_EQ(defaults->fileState(), UserDefaults::FileState::setAside);
    EXPECT_EQ(rows(now), recorded);

    defaults->setValue(SettingsKey::cpuLimit, 90.0);
    ASSERT_TRUE(defaults->saver().sync());
    relaunch();
    EXPECT_EQ(defaults->fileState(), UserDefaults::FileState::read);
    EXPECT_EQ(rows(now), recorded);

    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    ASSERT_TRUE(defaults->saver().sync());
    relaunch();
    const Counts pruned = rows(now);
    EXPECT_LT(pruned.samples, recorded.samples);
    EXPECT_LT(pruned.processSamples, recorded.processSamples);
    EXPECT_EQ(pruned.events, recorded.events) << "events are kept 30 days at least";
}

// A database that another process holds at launch is opened later in the
// run; the samples gathered meanwhile are written then.
TEST_F(PruneSafetyTest, ADatabaseLockedAtLaunchIsOpenedLater)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(file("history.sqlite").toUtf8().constData(), &raw), SQLITE_OK);
    SqliteConnection holder(raw);
    ASSERT_TRUE(Sqlite::exec(holder.get(), "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE held(x);"));

    auto store = launch();
    EXPECT_TRUE(store->status().lastError());
    store->recorder().record(QStringLiteral("cpu"), 7);
    clock.advance(10);
    store->flushNow(); // still held: kept

    holder.reset();
    store->recorder().record(QStringLiteral("cpu"), 9);
    clock.advance(10);
    store->flushNow();
    EXPECT_EQ(queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples"), 2);
}

// Before sleep every store is written without the main thread waiting.
TEST_F(PruneSafetyTest, WritingBeforeSleepReachesEveryStore)
{
    auto store = launch();
    store->recorder().record(QStringLiteral("cpu"), 7);
    clock.advance(10);
    bool done = false;
    QObject context;
    store->flushSoon(&context, [&] { done = true; });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return done; }));
    EXPECT_EQ(queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples"), 1);
}

// A retention this version cannot read (written by hand or by another
// version) is unknown: with 25 days kept and 30 chosen, nothing is pruned,
// the default never stands in for it, and the file keeps what the user wrote.
TEST_F(PruneSafetyTest, AnUnreadableRetentionPrunesNothingAndIsNeverReplaced)
{
    struct Case
    {
        const char *stored; // the entry as it stands in the file
    };
    const Case cases[] = {
        {R"({"int":"30"})"}, // a number as text
        {"30"},              // a bare number, typed by hand
        {R"({"string":"30"})"},
        {R"({"bool":true})"},
        {R"({"strings":["30"]})"},
    };
    const qint64 now = pruneStart.toSecsSinceEpoch();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        for (const char *name : {"history.sqlite", "processes.sqlite", "events.sqlite", "settings.json"}) {
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(file(name) + QLatin1String(suffix));
        }
        defaults = std::make_unique<UserDefaults>(settingsPath, clock);
        defaults->setValue(SettingsKey::historyRetentionDays, 30);
        ASSERT_TRUE(defaults->saver().sync());
        seed(now, 25, 600);
        const Counts recorded = rows(now);
        run(); // prunes with 30 days: keeps all 25
        ASSERT_EQ(rows(now), recorded);

        writeRetentionAsText(c.stored);

        defaults = std::make_unique<UserDefaults>(settingsPath, clock);
        ASSERT_EQ(defaults->fileState(), UserDefaults::FileState::read);
        defaults->setValue(SettingsKey::cpuLimit, 90.0); // other settings saved meanwhile
        run();
        clock.advance(pruneDay);
        run();
        ASSERT_TRUE(defaults->saver().sync());
        EXPECT_EQ(rows(now), recorded);
        EXPECT_EQ(queryInt(file("events.sqlite"), "SELECT value FROM meta WHERE key = 'retentionDays'"), 30)
            << "the last known retention stays";
        EXPECT_EQ(storedRetention(), QJsonDocument::fromJson(QByteArray("[") + c.stored + "]").array().first())
            << "the user's value is written back as it was";
        clock.jump(-pruneDay);
    }
}

// A retention applied and then gone from a settings file that is still read
// (an older copy restored, a hand edit) is not the default: the retention
// applied last holds and the Settings row says so, until the user chooses
// again. With no settings at all, nothing is pruned and the row says why.
TEST_F(PruneSafetyTest, ARetentionThatDisappearsKeepsTheOneLastApplied)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 30);
    ASSERT_TRUE(defaults->saver().sync());
    const qint64 now = pruneStart.toSecsSinceEpoch();
    seed(now, 40, 600);
    run();
    run(); // the row on the edge of the 30 days goes with the clock's first seconds
    const Counts thirtyDays = rows(now);
    ASSERT_LT(thirtyDays.samples, 40 * 144);

    const auto relaunch = [&] {
        defaults = std::make_unique<UserDefaults>(settingsPath, clock);
        auto store = launch();
        store->pruneToRetention(clock.now());
        store->flushNow();
        return store->status().notes();
    };
    defaults->remove(SettingsKey::historyRetentionDays);
    defaults->setValue(SettingsKey::cpuLimit, 90.0);
    ASSERT_TRUE(defaults->saver().sync());
    HistoryNotes notes = relaunch();
    EXPECT_EQ(defaults->fileState(), UserDefaults::FileState::read);
    EXPECT_EQ(rows(now), thirtyDays);
    EXPECT_EQ(notes.keptRetentionDays, 30);
    EXPECT_FALSE(notes.noSettingsRead);

    ASSERT_TRUE(QFile::remove(settingsPath));
    notes = relaunch();
    EXPECT_EQ(rows(now), thirtyDays);
    EXPECT_TRUE(notes.noSettingsRead);

    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    ASSERT_TRUE(defaults->saver().sync());
    notes = relaunch();
    EXPECT_LT(rows(now).samples, thirtyDays.samples);
    EXPECT_EQ(notes, HistoryNotes{});
}

// A quit during the prune of a large store writes the run's samples: the
// prune goes in steps, and the quit's write runs between two of them, long
// before the prune is over; for the history and the process history alike.
TEST_F(PruneSafetyTest, AQuitDuringALongPruneKeepsTheRunsSamples)
{
    defaults->setValue(SettingsKey::historyRetentionDays, 7);
    const qint64 now = pruneStart.toSecsSinceEpoch();
    struct Case
    {
        const char *file;
        const char *schema;
        // Many steps' worth of rows past the retention (?1 of them from ?2 on) and one recent row (at ?3).
        const char *fill;
        int oldRows;
        const char *table;
        // This run's samples, as recorded.
        std::function<void(HistoryStore &)> record;
        const char *runs;
        qint64 recorded;
    };
    constexpr int periods = 30;
    constexpr int minutes = 3;
    const Case cases[] = {
        {"history.sqlite", HistoryWriter::schema(),
         "INSERT INTO metrics(id, name) VALUES (1, 'memoryUsed'), (2, 'networkIn');\n"
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)\n"
         "INSERT INTO samples(metric, ts, seq, value) SELECT 1 + i % 2, ?2 + i / 2, 0, i FROM n;\n"
         "INSERT INTO samples(metric, ts, seq, value) VALUES (1, ?3, 0, 1);",
         12 * HistoryWriter::pruneBatch, "samples",
         [&](HistoryStore &store) {
             for (int p = 0; p < periods; ++p) {
                 store.recorder().record(QStringLiteral("cpu"), p);
                 clock.advance(10);
                 store.recorder().flush();
             }
         },
         "SELECT COUNT(*) FROM samples WHERE metric = (SELECT id FROM metrics WHERE name = 'cpu')", periods},
        {"processes.sqlite", ProcessHistory::schema(),
         "INSERT INTO processes(id, key, name) VALUES (1, 'old', 'Old'), (2, 'older', 'Older');\n"
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)\n"
         "INSERT INTO samples(process, ts, cpu, memory) SELECT 1 + i % 2, ?2 + i / 2, i, i FROM n;\n"
         "INSERT INTO samples(process, ts, cpu, memory) VALUES (1, ?3, 1, 1);",
         12 * ProcessHistoryFile::pruneBatch, "samples",
         [&](HistoryStore &store) {
             for (int m = 0; m < minutes; ++m) {
                 for (int tick = 0; tick < 60; ++tick) {
                     ProcessUsage usage;
                     usage.historyKey = QStringLiteral("run");
                     usage.name = QStringLiteral("Run");
                     usage.cpuPercent = tick;
                     store.processes().record({usage});
                     clock.advance(1);
                 }
                 store.processes().flush();
             }
         },
         "SELECT COUNT(*) FROM samples WHERE process = (SELECT id FROM processes WHERE key = 'run')", minutes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir folder;
        const QString path = folder.filePath(QLatin1String(c.file));
        {
            auto db = DatabaseFiles::openDatabase(path, c.schema).db;
            ASSERT_TRUE(db);
            ASSERT_TRUE(Sqlite::exec(db.get(), "BEGIN"));
            const char *tail = c.fill;
            while (*tail) {
                sqlite3_stmt *raw = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(db.get(), tail, -1, &raw, &tail), SQLITE_OK);
                SqliteStatement statement(raw);
                if (!raw)
                    break;
                const int parameters = sqlite3_bind_parameter_count(raw);
                for (int k = 1; k <= parameters; ++k)
                    sqlite3_bind_int64(raw, k, std::array<qint64, 3>{c.oldRows, now - 30 * pruneDay, now - 60}[size_t(k - 1)]);
                ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE) << qPrintable(Sqlite::errorMessage(db.get()));
            }
            ASSERT_TRUE(Sqlite::exec(db.get(), "COMMIT"));
        }

        clock.set(pruneStart);
        const auto at = [&](const char *name) { return folder.filePath(QLatin1String(name)); };
        auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            at("history.sqlite"), at("processes.sqlite"), std::nullopt, std::nullopt, *defaults, clock));
        store->pruneToRetention(clock.now());
        c.record(*store);
        // The quit: nothing on this thread queues the prune's next step meanwhile.
        EXPECT_TRUE(store->flushNow(std::chrono::steady_clock::now() + std::chrono::seconds(60) * TestSupport::slowdown));
        const QByteArray old = QByteArrayLiteral("SELECT COUNT(*) FROM ") + c.table + " WHERE ts < "
            + QByteArray::number(now - 7 * pruneDay);
        EXPECT_GT(queryInt(path, old.constData()).value_or(0), c.oldRows / 2) << "the write waited for the whole prune";
        EXPECT_EQ(queryInt(path, c.runs), c.recorded);
        store.reset();
        EXPECT_EQ(queryInt(path, c.runs), c.recorded);
    }
}
