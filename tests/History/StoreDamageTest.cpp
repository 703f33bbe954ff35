// What reaches the stores from outside after they were written: damage SQLite
// finds only while writing, a journal that is not the database's, a run that
// quits while history waits for its rewrite.
#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"
#include "History/EventStore.h"
#include "History/HistoryWriter.h"
#include "History/JournalCheck.h"
#include "History/ProcessHistoryFile.h"
#include "History/RewriteSchedule.h"
#include "Alerts/PillarStatus.h"
#include "Readings/ProcessRecords.h"
#include "HistoryTestSupport.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/HistoryStoreQueue.h"
#include "support/QueueGate.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace Orlicat;
using HistoryTest::queryInt;

namespace {

const QDateTime damageStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

class StoreDamage : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{damageStart};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};

    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    std::unique_ptr<HistoryStore> launch()
    {
        return HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            file("history.sqlite"), file("processes.sqlite"), std::nullopt, std::nullopt, defaults, clock));
    }
    // `periods` closed periods of three metrics, written.
    void record(HistoryStore &store, int periods)
    {
        for (int p = 0; p < periods; ++p) {
            for (const char *metric : {"cpu", "memoryUsed", "networkIn"})
                store.recorder().record(QLatin1String(metric), p);
            clock.advance(10);
            store.recorder().flush();
        }
        store.flushNow();
    }
    QStringList setAside() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.bad-*")}, QDir::Files);
    }
};

// Writes `byte` over the file from `offset` to its end, as a stray write or a
// failing disk would, leaving the pages before it whole.
void spoil(const QString &path, qint64 offset, char byte)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, offset);
    file.seek(offset);
    file.write(QByteArray(size - offset, byte));
}

// The files of a database as a process killed now would leave them: the
// database and its write-ahead log, copied while the connection is open.
void copyAsKilled(const QString &from, const QString &to)
{
    for (const char *suffix : {"", "-wal"}) {
        QFile::remove(to + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(from + QLatin1String(suffix), to + QLatin1String(suffix))) << suffix;
    }
}

// A connection of the test's own that never checkpoints, so its writes stay in the log.
SqliteConnection logOnly(const QString &path, const char *schema)
{
    auto opened = DatabaseFiles::openDatabase(path, schema);
    EXPECT_TRUE(opened.db) << qPrintable(opened.error);
    Sqlite::exec(opened.db.get(), "PRAGMA wal_autocheckpoint = 0");
    return std::move(opened.db);
}

void addSamples(sqlite3 *db, qint64 from, int count)
{
    Sqlite::exec(db, "BEGIN");
    QHash<QString, qint64> ids;
    SampleTable::Writer writer(db, ids);
    for (int i = 0; i < count; ++i)
        writer.insert(QStringLiteral("cpu"), from + 10 * i, i);
    Sqlite::exec(db, "COMMIT");
}

} // namespace

// A file whose page only a write reads (the index of the metrics' names:
// the open reads the newest samples through the metrics table) was
// overwritten; the first write finds the damage, the file goes aside with its
// journals (the Settings row names it) and the samples waiting go into a new
// file with the rows that still read, and so do the next ones.
TEST_F(StoreDamage, DamageFoundByAWriteIsSetAsideAndTheSamplesGoToANewFile)
{
    {
        auto store = launch();
        record(*store, 300);
    }
    ASSERT_EQ(queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples"), 900);
    const std::optional<qint64> namesPage =
        queryInt(file("history.sqlite"), "SELECT pageno FROM dbstat WHERE name = 'sqlite_autoindex_metrics_1'");
    ASSERT_TRUE(namesPage);
    {
        QFile spoiled(file("history.sqlite"));
        ASSERT_TRUE(spoiled.open(QIODevice::ReadWrite));
        spoiled.seek((*namesPage - 1) * 1024); // Sqlite::pageSizePragma
        spoiled.write(QByteArray(1024, '\x5a'));
    }

    auto store = launch();
    EXPECT_TRUE(store->status().setAsideFiles().isEmpty()) << "the open reached the damage";
    QStringList announced;
    QObject::connect(&store->status(), &HistoryStatus::lastErrorChanged, [&] { announced = store->status().setAsideFiles(); });
    record(*store, 12);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !announced.isEmpty(); }));
    EXPECT_FALSE(store->status().lastError()) << qPrintable(*store->status().lastError());
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.first().startsWith(file("history.sqlite.bad-"))) << qPrintable(announced.first());
    for (const QString &name : setAside())
        EXPECT_TRUE(dir.filePath(name).startsWith(announced.first())) << "only the file and its journals: " << qPrintable(name);
    EXPECT_EQ(queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples"), 900 + 36);
    record(*store, 2);
    EXPECT_EQ(queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples"), 900 + 42);
}

// The same for the per-process history: the minutes waiting go into a new file.
TEST_F(StoreDamage, DamageInTheProcessHistoryIsSetAsideToo)
{
    const auto minutes = [&](HistoryStore &store, int count) {
        for (int minute = 0; minute < count; ++minute) {
            for (int tick = 0; tick < 60; ++tick) {
                QList<ProcessUsage> tracked;
                for (int p = 0; p < 8; ++p) {
                    ProcessUsage usage;
                    usage.historyKey = QStringLiteral("app%1").arg(p);
                    usage.name = usage.historyKey;
                    usage.cpuPercent = 5 + p;
                    tracked.append(usage);
                }
                store.processes().record(tracked);
                clock.advance(1);
            }
            store.processes().flush();
        }
        store.processes().flushNow();
    };
    {
        auto store = launch();
        minutes(*store, 120);
    }
    ASSERT_EQ(queryInt(file("processes.sqlite"), "SELECT COUNT(*) FROM samples"), 960);
    spoil(file("processes.sqlite"), 1024, '\x5a');

    // Found by the launch's first read or by the first write.
    auto store = launch();
    minutes(*store, 3);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().setAsideFiles().isEmpty(); }));
    const QStringList announced = store->status().setAsideFiles();
    EXPECT_TRUE(announced.first().startsWith(file("processes.sqlite.bad-"))) << qPrintable(announced.first());
    EXPECT_EQ(queryInt(file("processes.sqlite"), "SELECT COUNT(*) FROM samples"), 24);
}

// And for the event log: the event the damage held back is in the new file.
TEST_F(StoreDamage, DamageInTheEventLogIsSetAsideToo)
{
    {
        auto db = DatabaseFiles::openDatabase(file("events.sqlite"), EventLogFile::schema()).db;
        ASSERT_TRUE(db);
        auto insert = Sqlite::prepare(db.get(), "INSERT INTO events(pillar, level, started, ended, seen, title, message) "
                                                "VALUES ('cpu', 1, ?1, ?1 + 60, ?1 + 60, 'Busy', ?2)");
        Sqlite::exec(db.get(), "BEGIN");
        for (int i = 0; i < 70; ++i) {
            sqlite3_reset(insert.get());
            sqlite3_bind_int64(insert.get(), 1, damageStart.toSecsSinceEpoch() - 3600 * (i + 1));
            Sqlite::bindText(insert.get(), 2, QString(200, QLatin1Char('m')));
            ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
        }
        Sqlite::exec(db.get(), "COMMIT");
    }
    ASSERT_EQ(queryInt(file("events.sqlite"), "SELECT COUNT(*) FROM events"), 70);
    spoil(file("events.sqlite"), 1024, '\x5a');

    // Found by the open's read or by the first write.
    auto store = launch();
    PillarStatus busy;
    busy.pillar = Pillar::cpu;
    busy.level = AlertLevel::warning;
    busy.title = QStringLiteral("Busy");
    busy.message = QStringLiteral("Busy message");
    store->events().problems().note(busy, ProblemPhase::began(clock.now().addSecs(-60), false), clock.now());
    clock.advance(120);
    busy.level = AlertLevel::normal;
    store->events().problems().note(busy, ProblemPhase::ended(), clock.now());
    store->events().flushNow(clock.now());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().setAsideFiles().isEmpty(); }));
    const QStringList announced = store->status().setAsideFiles();
    EXPECT_TRUE(announced.first().startsWith(file("events.sqlite.bad-"))) << qPrintable(announced.first());
    EXPECT_EQ(queryInt(file("events.sqlite"), "SELECT COUNT(*) FROM events"), 1) << "the event held back is lost";
}

// A file that could not be opened at launch (a folder stood in its place)
// and proves to be no database when a write opens it during the run is set
// aside and said, as at launch, and what waited goes into a new file: for
// each of the three stores.
TEST_F(StoreDamage, AFileSetAsideWhenOpenedDuringTheRunIsSaid)
{
    for (const char *name : {"history.sqlite", "processes.sqlite", "events.sqlite"}) {
        SCOPED_TRACE(name);
        QTemporaryDir own;
        const auto path = [&](const char *file) { return own.filePath(QLatin1String(file)); };
        ASSERT_TRUE(QDir().mkpath(path(name)));
        auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            path("history.sqlite"), path("processes.sqlite"), std::nullopt, std::nullopt, defaults, clock));
        ASSERT_TRUE(store->status().setAsideFiles().isEmpty());

        ASSERT_TRUE(QDir().rmdir(path(name)));
        QFile stray(path(name));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write(QByteArray(4096, 'x'));
        stray.close();
        ProcessUsage usage;
        usage.historyKey = QStringLiteral("app");
        usage.name = usage.historyKey;
        usage.cpuPercent = 5;
        store->processes().record({usage});
        store->recorder().record(QStringLiteral("cpu"), 1);
        clock.advance(60);
        store->recorder().flush();
        store->processes().flush();
        ASSERT_TRUE(store->flushNow());

        ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().setAsideFiles().isEmpty(); }))
            << "the file set aside is not said";
        const QStringList announced = store->status().setAsideFiles();
        ASSERT_EQ(announced.size(), 1) << qPrintable(announced.join(QLatin1Char(' ')));
        EXPECT_TRUE(announced.first().startsWith(path(name) + QLatin1String(".bad-"))) << qPrintable(announced.first());
        EXPECT_TRUE(QFileInfo::exists(announced.first())) << "kept, never deleted";
        EXPECT_EQ(queryInt(path("history.sqlite"), "SELECT COUNT(*) FROM samples"), 1);
        EXPECT_EQ(queryInt(path("processes.sqlite"), "SELECT COUNT(*) FROM samples"), 1);
        EXPECT_TRUE(queryInt(path("events.sqlite"), "SELECT COUNT(*) FROM meta WHERE key = 'since'") == 1)
            << "the event log is not open";
    }
}

namespace {

// The leaf page in the middle of `table`'s pages (numbered from 1).
std::optional<qint64> middleLeaf(const QString &path, const char *table)
{
    auto db = HistoryTest::openForReading(path);
    auto statement = Sqlite::prepare(db.get(), "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'\n"
                                               "ORDER BY pageno LIMIT 1 OFFSET\n"
                                               "(SELECT COUNT(*) / 2 FROM dbstat WHERE name = ?1 AND pagetype = 'leaf')");
    if (!statement)
        return std::nullopt;
    sqlite3_bind_text(statement.get(), 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

// Writes zeros over one page, as a failing disk would.
void zeroPage(const QString &path, qint64 page)
{
    constexpr qint64 pageSize = 1024; // Sqlite::pageSizePragma
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GE(file.size(), page * pageSize);
    file.seek((page - 1) * pageSize);
    file.write(QByteArray(pageSize, '\0'));
}

} // namespace

// A page in the middle of a store damaged (on the disk, or while it ran) is
// found by the first read that reaches it: the file goes aside as a write
// would set it, said in the status, and the store goes on in a new file
// with the rows that still read, for each of the three stores and whichever
// of its reads finds it.
TEST_F(StoreDamage, DamageFoundByAReadIsSetAside)
{
    const qint64 day = damageStart.toSecsSinceEpoch() - 86400;
    struct Case
    {
        const char *name;
        const char *schema;
        const char *table;
        const char *fill; // ?1: the first time
        std::function<void(HistoryStore &)> read;
        // The rows of `table` filled, and how many of them at least still read.
        qint64 filled = 0;
        qint64 stillRead = 0;
    };
    const char *history = "INSERT INTO metrics(id, name) VALUES (1, 'cpu');\n"
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 8000)\n"
                          "INSERT INTO samples(metric, ts, seq, value) SELECT 1, ?1 + 10 * i, 0, i FROM n";
    const char *events = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
                         "INSERT INTO events(pillar, level, started, ended, seen, title, message)\n"
                         "SELECT 'cpu', 1, ?1 + 60 * i, ?1 + 60 * i + 30, ?1 + 60 * i + 30, 'Busy', printf('%.200c', 'm') FROM n";
    const char *facts = "INSERT INTO meta(key, value) VALUES ('since', ?1), ('k', 7)";
    const Case cases[] = {
        {"history.sqlite", HistoryWriter::schema(), "samples", history,
         [](HistoryStore &store) { HistoryTest::storedSamples(store.reads(), QStringLiteral("cpu"), TimeRange::day, 100); }, 8001, 7900},
        {"history.sqlite", HistoryWriter::schema(), "samples", history,
         [](HistoryStore &store) { HistoryTest::dailyTotals(store.reads(), HistoryMetric::cpu, 3); }, 8001, 7900},
        {"processes.sqlite", ProcessHistory::schema(), "samples",
         "INSERT INTO processes(id, key, name) VALUES (1, 'app', 'app');\n"
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
         "INSERT INTO samples(process, ts, cpu, memory) SELECT 1, ?1 + 60 * i, i, i FROM n",
         [](HistoryStore &store) {
             EXPECT_TRUE(TestSupport::spinUntil(
                 [&] { return store.processes().series(QStringLiteral("app"), TimeRange::day, 60).has_value(); }));
         },
         1401, 1350},
        // Another day than the launch reads: only the read of that day reaches the page.
        {"processes.sqlite", ProcessHistory::schema(), "app_network_daily",
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
         "INSERT INTO app_network_daily(day, app_key, app_name, bytes_in, bytes_out)\n"
         "SELECT '2026-03-01', printf('app%05d', i), 'App', i, i FROM n",
         [](HistoryStore &store) { store.processes().network().readStored(QStringLiteral("2026-03-01")); }, 1401, 1350},
        // The weekly summary reads the week's events, then the log's start.
        {"events.sqlite", EventLogFile::schema(), "events", events,
         [](HistoryStore &store) { HistoryTest::weeklySummary(store.reads()); }, 1401, 1390},
        // The facts' table is one page, read through its key's index: the
        // open's own look at it passes over the damage.
        {"events.sqlite", EventLogFile::schema(), "meta", facts,
         [](HistoryStore &store) { HistoryTest::weeklySummary(store.reads()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", read " << (&c - cases));
        QTemporaryDir folder;
        const QString path = folder.filePath(QLatin1String(c.name));
        {
            auto db = DatabaseFiles::openDatabase(path, c.schema).db;
            ASSERT_TRUE(db);
            const char *tail = c.fill;
            while (tail && *tail) {
                sqlite3_stmt *raw = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(db.get(), tail, -1, &raw, &tail), SQLITE_OK) << qPrintable(Sqlite::errorMessage(db.get()));
                SqliteStatement statement(raw);
                if (!raw)
                    break;
                if (sqlite3_bind_parameter_count(raw) > 0)
                    sqlite3_bind_int64(raw, 1, day);
                ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE) << qPrintable(Sqlite::errorMessage(db.get()));
            }
        }
        const std::optional<qint64> page = middleLeaf(path, c.table);
        ASSERT_TRUE(page);
        zeroPage(path, *page);

        const auto at = [&](const char *name) { return folder.filePath(QLatin1String(name)); };
        auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(at("history.sqlite"), at("processes.sqlite"),
                                                                             at("events.sqlite"), std::nullopt, defaults, clock));
        c.read(*store);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().setAsideFiles().isEmpty(); }))
            << "the damage was found and left in place";
        const QString aside = store->status().setAsideFiles().first();
        EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".bad-"))) << qPrintable(aside);
        EXPECT_TRUE(QFileInfo::exists(aside));
        EXPECT_FALSE(store->status().lastError());
        if (c.filled == 0)
            continue;
        HistoryStoreQueue::of(*store).waitUntilIdle();
        EXPECT_TRUE(processHistorySettled(store->processes()));
        EventStoreQueue::of(store->events()).waitUntilIdle();
        const QByteArray count = QByteArrayLiteral("SELECT COUNT(*) FROM ") + c.table;
        const qint64 carried = queryInt(path, count.constData()).value_or(-1);
        EXPECT_GE(carried, c.stillRead) << "the rows that still read are in the new file";
        EXPECT_LT(carried, c.filled) << "the damaged page was read";
    }
}

// A log of another database beside the file (a copied folder, a restored
// backup) is set aside and the file's own rows stay; the log of this
// database's killed run is replayed.
TEST_F(StoreDamage, OnlyTheDatabasesOwnJournalIsReplayed)
{
    const QString history = file("history.sqlite");
    const qint64 t = damageStart.toSecsSinceEpoch();
    {
        auto db = logOnly(history, HistoryWriter::schema());
        addSamples(db.get(), t, 2880);
        ASSERT_TRUE(Sqlite::checkpoint(db.get()));
    }
    // Another store's database with its rows still in the log.
    QTemporaryDir other;
    const QString events = other.filePath(QStringLiteral("events.sqlite"));
    auto foreign = logOnly(events, EventLogFile::schema());
    Sqlite::exec(foreign.get(), "INSERT INTO events(pillar, level, started, ended, seen) VALUES ('cpu', 1, 1, 2, 2)");
    ASSERT_TRUE(QFile::copy(events + QStringLiteral("-wal"), history + QStringLiteral("-wal")));

    {
        auto opened = DatabaseFiles::openDatabase(history, HistoryWriter::schema());
        ASSERT_TRUE(opened.db) << qPrintable(opened.error);
        EXPECT_EQ(queryInt(opened.db.get(), "SELECT COUNT(*) FROM samples"), 2880);
        ASSERT_TRUE(opened.setAside);
        EXPECT_TRUE(opened.setAside->startsWith(history + QStringLiteral("-wal.bad-"))) << qPrintable(*opened.setAside);
        EXPECT_EQ(queryInt(opened.db.get(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'events'"), 0);
    }
    EXPECT_EQ(setAside().size(), 2) << "the log and its index: " << qPrintable(setAside().join(u' '));

    // This database's own log, as a killed run leaves it: replayed, every row kept.
    QTemporaryDir killed;
    const QString copy = killed.filePath(QStringLiteral("history.sqlite"));
    {
        auto db = logOnly(history, HistoryWriter::schema());
        addSamples(db.get(), t + 100'000, 480);
        copyAsKilled(history, copy);
    }
    EXPECT_FALSE(JournalCheck::foreignJournal(copy, HistoryWriter::schema()));
    auto opened = DatabaseFiles::openDatabase(copy, HistoryWriter::schema());
    ASSERT_TRUE(opened.db) << qPrintable(opened.error);
    EXPECT_FALSE(opened.setAside);
    EXPECT_EQ(queryInt(opened.db.get(), "SELECT COUNT(*) FROM samples"), 2880 + 480);
}

// A log another copy of the same store left (a synced folder, a file copied
// in beside the other machine's log) would replace every row: it goes aside,
// and the database opens untouched, for all three stores, whether the other
// copy is new or was checkpointed before its last writes.
TEST_F(StoreDamage, AJournalOfAnotherCopyOfTheStoreIsSetAside)
{
    struct Case
    {
        const char *name;
        const char *schema;
        const char *insert; // one row per bound number
        const char *count;
    };
    const Case cases[] = {
        {"history.sqlite", HistoryWriter::schema(),
         "INSERT INTO samples(metric, ts, seq, value) SELECT id, ?, 0, 1 FROM metrics WHERE name = 'cpu'",
         "SELECT COUNT(*) FROM samples"},
        {"processes.sqlite", ProcessHistory::schema(),
         "INSERT INTO samples(process, ts, cpu, memory) VALUES (1, ?, 1, 2)", "SELECT COUNT(*) FROM samples"},
        {"events.sqlite", EventLogFile::schema(),
         "INSERT INTO events(pillar, level, started, ended, seen) VALUES ('cpu', 1, ?1, ?1, ?1)",
         "SELECT COUNT(*) FROM events"},
    };
    const auto insert = [](sqlite3 *db, const char *sql, qint64 from, int count) {
        Sqlite::exec(db, "INSERT OR IGNORE INTO metrics(name) VALUES ('cpu')");
        Sqlite::exec(db, "BEGIN");
        auto statement = Sqlite::prepare(db, sql);
        ASSERT_TRUE(statement) << qPrintable(Sqlite::errorMessage(db));
        for (int i = 0; i < count; ++i) {
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, from + i);
            ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_DONE) << qPrintable(Sqlite::errorMessage(db));
        }
        Sqlite::exec(db, "COMMIT");
    };
    for (const Case &c : cases) {
        for (const bool otherCheckpointed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (otherCheckpointed ? ", checkpointed other" : ", new other"));
            QTemporaryDir here;
            QTemporaryDir there;
            const QString own = here.filePath(QLatin1String(c.name));
            const QString other = there.filePath(QLatin1String(c.name));
            {
                auto db = DatabaseFiles::openDatabase(own, c.schema).db;
                ASSERT_TRUE(db);
                insert(db.get(), c.insert, 0, 2000);
            }
            ASSERT_FALSE(QFileInfo::exists(own + QStringLiteral("-wal")));
            const QByteArray before = [&] {
                QFile f(own);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            auto db = logOnly(other, c.schema);
            if (otherCheckpointed) {
                insert(db.get(), c.insert, 0, 50);
                ASSERT_TRUE(Sqlite::checkpoint(db.get()));
            }
            insert(db.get(), c.insert, 100'000, 300);
            ASSERT_TRUE(QFile::copy(other + QStringLiteral("-wal"), own + QStringLiteral("-wal")));

            const std::optional<QString> foreign = JournalCheck::foreignJournal(own, c.schema);
            ASSERT_TRUE(foreign);
            EXPECT_TRUE(foreign->contains(QLatin1String("another copy"))) << qPrintable(*foreign);
            {
                QFile f(own);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), before) << "the check writes nothing";
            }
            auto opened = DatabaseFiles::openDatabase(own, c.schema);
            ASSERT_TRUE(opened.db) << qPrintable(opened.error);
            EXPECT_EQ(queryInt(opened.db.get(), c.count), 2000);
            ASSERT_TRUE(opened.setAside);
            EXPECT_TRUE(opened.setAside->startsWith(own + QStringLiteral("-wal.bad-"))) << qPrintable(*opened.setAside);
            QFile aside(*opened.setAside);
            QFile original(other + QStringLiteral("-wal"));
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), original.readAll()) << "kept as it came";
        }
    }
}

namespace {

// The history's warnings said while it lives.
class HistoryLog
{
public:
    HistoryLog()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&HistoryLog::handle);
    }
    ~HistoryLog() { qInstallMessageHandler(s_previous); }
    HistoryLog(const HistoryLog &) = delete;
    HistoryLog &operator=(const HistoryLog &) = delete;
    QString text() const { return s_lines.join(u'\n'); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && QByteArrayView(context.category) == "com.ketterby.Orlicat.history")
            s_lines.append(message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A store copied whole (a synced folder, a restored backup) becomes a store of
// its own once opened: each copy writes on, and a log of one copy put beside
// the other is set aside as it came, said in the log, and the other's rows
// stay, for each store and either copy.
TEST_F(StoreDamage, ACopiedStoreTellsTheOtherCopysJournalApart)
{
    struct Case
    {
        const char *name;
        const char *schema;
        const char *insert; // one row per bound number
        const char *count;
    };
    const Case cases[] = {
        {"history.sqlite", HistoryWriter::schema(),
         "INSERT INTO samples(metric, ts, seq, value) SELECT id, ?, 0, 1 FROM metrics WHERE name = 'cpu'",
         "SELECT COUNT(*) FROM samples"},
        {"processes.sqlite", ProcessHistory::schema(),
         "INSERT INTO samples(process, ts, cpu, memory) VALUES (1, ?, 1, 2)", "SELECT COUNT(*) FROM samples"},
        {"events.sqlite", EventLogFile::schema(),
         "INSERT INTO events(pillar, level, started, ended, seen) VALUES ('cpu', 1, ?1, ?1, ?1)",
         "SELECT COUNT(*) FROM events"},
    };
    const auto insert = [](sqlite3 *db, const char *sql, qint64 from, int count) {
        Sqlite::exec(db, "INSERT OR IGNORE INTO metrics(name) VALUES ('cpu')");
        Sqlite::exec(db, "BEGIN");
        auto statement = Sqlite::prepare(db, sql);
        ASSERT_TRUE(statement) << qPrintable(Sqlite::errorMessage(db));
        for (int i = 0; i < count; ++i) {
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, from + i);
            ASSERT_EQ(sqlite3_step(statement.get()), SQLITE_DONE) << qPrintable(Sqlite::errorMessage(db));
        }
        Sqlite::exec(db, "COMMIT");
    };
    for (const Case &c : cases) {
        for (const bool copysJournal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (copysJournal ? ", the copy's log beside the original" : ", the original's log beside the copy"));
            QTemporaryDir original;
            QTemporaryDir copied;
            const QString a = original.filePath(QLatin1String(c.name));
            const QString b = copied.filePath(QLatin1String(c.name));
            {
                auto db = DatabaseFiles::openDatabase(a, c.schema).db;
                ASSERT_TRUE(db);
                insert(db.get(), c.insert, 0, 400);
            }
            ASSERT_FALSE(QFileInfo::exists(a + QStringLiteral("-wal")));
            QProcess copy;
            copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), a, b});
            ASSERT_TRUE(copy.waitForFinished() && copy.exitCode() == 0);

            // Each copy runs on; the one whose log is moved is killed with its last rows in the log.
            const QString &writer = copysJournal ? b : a;
            const QString &reader = copysJournal ? a : b;
            {
                auto db = DatabaseFiles::openDatabase(reader, c.schema).db;
                ASSERT_TRUE(db);
                insert(db.get(), c.insert, 10'000, 250);
            }
            auto killed = logOnly(writer, c.schema);
            insert(killed.get(), c.insert, 20'000, 300);
            const QString journal = writer + QStringLiteral("-wal");
            const QByteArray journalBytes = contents(journal);
            ASSERT_FALSE(journalBytes.isEmpty());
            ASSERT_TRUE(QFile::copy(journal, reader + QStringLiteral("-wal")));

            const HistoryLog log;
            auto opened = DatabaseFiles::openDatabase(reader, c.schema);
            ASSERT_TRUE(opened.db) << qPrintable(opened.error);
            EXPECT_EQ(queryInt(opened.db.get(), c.count), 650) << "the rows this copy wrote, and none of the other's";
            EXPECT_TRUE(Sqlite::passesQuickCheck(opened.db.get()));
            ASSERT_TRUE(opened.setAside);
            EXPECT_TRUE(opened.setAside->startsWith(reader + QStringLiteral("-wal.bad-"))) << qPrintable(*opened.setAside);
            EXPECT_EQ(contents(*opened.setAside), journalBytes) << "kept as it came";
            EXPECT_TRUE(log.text().contains(QLatin1String("another copy"))) << qPrintable(log.text());
        }
    }
}

// A backup restored over a log the database wrote after a checkpoint (the
// backup older than the log's start) would be damaged by the replay: the log
// goes aside and the backup opens as it was.
TEST_F(StoreDamage, ALogOlderThanARestoredBackupIsNotReplayed)
{
    const QString history = file("history.sqlite");
    const qint64 t = damageStart.toSecsSinceEpoch();
    QTemporaryDir saved;
    const QString backup = saved.filePath(QStringLiteral("history.sqlite"));
    QTemporaryDir killed;
    const QString live = killed.filePath(QStringLiteral("history.sqlite"));
    {
        auto db = logOnly(history, HistoryWriter::schema());
        addSamples(db.get(), t, 500);
        ASSERT_TRUE(Sqlite::checkpoint(db.get()));
        ASSERT_TRUE(QFile::copy(history, backup));
        for (int batch = 1; batch <= 6; ++batch) {
            Sqlite::exec(db.get(), "DELETE FROM samples WHERE ts % 20 = 0");
            addSamples(db.get(), t + batch * 100'000, 3000);
        }
        ASSERT_TRUE(Sqlite::checkpoint(db.get()));
        addSamples(db.get(), t + 900'000, 3000);
        copyAsKilled(history, live);
    }
    // The backup in the database's place, the log left where it was.
    ASSERT_TRUE(QFile::remove(live));
    ASSERT_TRUE(QFile::copy(backup, live));

    auto opened = DatabaseFiles::openDatabase(live, HistoryWriter::schema());
    ASSERT_TRUE(opened.db) << qPrintable(opened.error);
    ASSERT_TRUE(opened.setAside);
    EXPECT_TRUE(opened.setAside->contains(QStringLiteral("-wal.bad-"))) << qPrintable(*opened.setAside);
    EXPECT_TRUE(Sqlite::passesQuickCheck(opened.db.get()));
    EXPECT_EQ(queryInt(opened.db.get(), "SELECT COUNT(*) FROM samples"), 500);
}

// Run in a child with the failing-calls library preloaded: writes enough for
// SQLite's own checkpoint, with file syncs failing from then on.
TEST_F(StoreDamage, DISABLED_ChildWhoseCheckpointCannotSync)
{
    auto store = launch();
    record(*store, 1);
    // The log exists now; the next file sync asked for is the checkpoint's.
    qputenv("ORLICAT_FAIL_CALL", "sync");
    for (int write = 0; write < 12 && !store->status().notes().syncFailed; ++write) {
        for (int p = 0; p < HistoryWriter::flushesPerWrite; ++p) {
            for (int metric = 0; metric < 300; ++metric)
                store->recorder().record(QStringLiteral("metric%1").arg(metric), p);
            clock.advance(10);
            store->recorder().flush();
        }
        store->flushNow();
        QCoreApplication::processEvents();
    }
    TestSupport::spinUntil([&] { return store->status().notes().syncFailed; });
    std::printf("sync failure noted: %d\n", int(store->status().notes().syncFailed));
    std::fflush(stdout);
}

// A checkpoint whose sync fails (the commit before it succeeded) is noted for
// the Settings row and said once in the log.
TEST(StoreSyncFailure, AFailedCheckpointSyncIsNoted)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORLICAT_FAILING_CALLS_LIBRARY));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
    environment.remove(QStringLiteral("ORLICAT_FAIL_CALL"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=StoreDamage.DISABLED_ChildWhoseCheckpointCannotSync")});
    ASSERT_TRUE(child.waitForFinished(60'000 * TestSupport::slowdown));
    const QByteArray output = child.readAllStandardOutput();
    const QByteArray errors = child.readAllStandardError();
    EXPECT_TRUE(errors.contains("failing-calls: sync failed")) << errors.constData();
    EXPECT_TRUE(output.contains("sync failure noted: 1")) << output.constData() << errors.constData();
    EXPECT_EQ(errors.count("could not sync history.sqlite"), 1) << errors.constData();
}

namespace {

// Fills a new store file at `path` with `schema` and the statements of `fill` (?1: `first`).
void fillStore(const QString &path, const char *schema, const char *fill, qint64 first)
{
    auto db = DatabaseFiles::openDatabase(path, schema).db;
    ASSERT_TRUE(db);
    const char *tail = fill;
    while (tail && *tail) {
        sqlite3_stmt *raw = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), tail, -1, &raw, &tail), SQLITE_OK) << qPrintable(Sqlite::errorMessage(db.get()));
        SqliteStatement statement(raw);
        if (!raw)
            break;
        if (sqlite3_bind_parameter_count(raw) > 0)
            sqlite3_bind_int64(raw, 1, first);
        ASSERT_EQ(sqlite3_step(raw), SQLITE_DONE) << qPrintable(Sqlite::errorMessage(db.get()));
    }
}

// The leaf pages of `table` with the rows each holds, in page order.
QList<std::pair<qint64, qint64>> leaves(const QString &path, const char *table)
{
    QList<std::pair<qint64, qint64>> found;
    auto db = HistoryTest::openForReading(path);
    auto statement = Sqlite::prepare(db.get(), "SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno");
    if (!statement)
        return found;
    sqlite3_bind_text(statement.get(), 1, table, -1, SQLITE_STATIC);
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        found.append({sqlite3_column_int64(statement.get(), 0), sqlite3_column_int64(statement.get(), 1)});
    return found;
}

} // namespace

// Damage that no read reaches (days-old rows the charts never ask for) is
// found by the day's check of each store: the file goes aside, said in the
// status, and the rows that still read go into the new file. A file checked
// is not checked again within the day.
TEST_F(StoreDamage, TheDaysCheckFindsDamageNoReadReachesAndKeepsTheRowsThatRead)
{
    const qint64 first = damageStart.toSecsSinceEpoch() - 3 * 86400;
    struct Case
    {
        const char *name;
        const char *schema;
        const char *table;
        const char *fill; // ?1: the first time
        qint64 filled;
        qint64 stillRead; // at least
        const char *damaged = nullptr; // the index damaged, when not the table
    };
    const Case cases[] = {
        {"history.sqlite", HistoryWriter::schema(), "samples",
         "INSERT INTO metrics(id, name) VALUES (1, 'cpu');\n"
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 8000)\n"
         "INSERT INTO samples(metric, ts, seq, value) SELECT 1, ?1 + 10 * i, 0, i FROM n",
         8001, 7900},
        // The open reads every sample for the newest time: a day of the apps' totals is read by nobody.
        {"processes.sqlite", ProcessHistory::schema(), "app_network_daily",
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
         "INSERT INTO app_network_daily(day, app_key, app_name, bytes_in, bytes_out)\n"
         "SELECT '2026-03-01', printf('app%05d', i), 'App', i, i FROM n",
         1401, 1350},
        // The open reads every event for the newest time, and only the newest
        // end of their index by start: a page in its middle loses no row.
        {"events.sqlite", EventLogFile::schema(), "events",
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
         "INSERT INTO events(pillar, level, started, ended, seen, title, message)\n"
         "SELECT 'cpu', 1, ?1 + 60 * i, ?1 + 60 * i + 30, ?1 + 60 * i + 30, 'Busy', printf('%.200c', 'm') FROM n",
         1401, 1401, "events_started"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QLatin1String(c.name));
        fillStore(path, c.schema, c.fill, first);
        const QList<std::pair<qint64, qint64>> pages = leaves(path, c.damaged ? c.damaged : c.table);
        ASSERT_GT(pages.size(), 4);
        zeroPage(path, pages.at(pages.size() / 2).first);

        const auto at = [&](const char *name) { return folder.filePath(QLatin1String(name)); };
        auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(at("history.sqlite"), at("processes.sqlite"),
                                                                             at("events.sqlite"), std::nullopt, defaults, clock));
        const auto idle = [&] {
            HistoryStoreQueue::of(*store).waitUntilIdle();
            EXPECT_TRUE(processHistorySettled(store->processes()));
            EventStoreQueue::of(store->events()).waitUntilIdle();
            QCoreApplication::processEvents();
        };
        idle();
        ASSERT_TRUE(store->status().setAsideFiles().isEmpty()) << "the open reached the damage";

        store->checkStores();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().setAsideFiles().isEmpty(); }))
            << "the check left the damage in place";
        const QString aside = store->status().setAsideFiles().first();
        EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".bad-"))) << qPrintable(aside);
        EXPECT_FALSE(store->status().lastError());
        idle();
        const QByteArray count = QByteArrayLiteral("SELECT COUNT(*) FROM ") + c.table;
        const qint64 carried = queryInt(path, count.constData()).value_or(-1);
        EXPECT_GE(carried, c.stillRead);
        if (!c.damaged) {
            EXPECT_LT(carried, c.filled);
        }

        // The new file passes; checked once a day at most.
        const auto checked = [&] {
            idle();
            return queryInt(path, "SELECT at FROM store_checks");
        };
        store->checkStores();
        const std::optional<qint64> passed = checked();
        EXPECT_EQ(passed, clock.now().toSecsSinceEpoch());
        clock.advance(23 * 3600);
        store->checkStores();
        EXPECT_EQ(checked(), passed);
        clock.advance(3600);
        store->checkStores();
        EXPECT_EQ(checked(), clock.now().toSecsSinceEpoch());
        EXPECT_EQ(store->status().setAsideFiles().size(), 1);
    }
}

// Twelve damaged leaf pages spread over a history of fourteen thousand rows
// lose only the rows on them: every other row is in the new file.
TEST_F(StoreDamage, ManyDamagedPagesLoseOnlyTheirOwnRows)
{
    const qint64 first = damageStart.toSecsSinceEpoch() - 3 * 86400;
    const QString path = file("history.sqlite");
    // Six metrics, a row a minute each for a little over forty hours: 14 424 rows.
    fillStore(path, HistoryWriter::schema(),
              "INSERT INTO metrics(id, name) VALUES (1, 'cpu'), (2, 'memoryUsed'), (3, 'networkIn'), (4, 'networkOut'),"
              " (5, 'diskRead'), (6, 'diskWrite');\n"
              "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 14423)\n"
              "INSERT INTO samples(metric, ts, seq, value) SELECT 1 + i % 6, ?1 + 60 * (i / 6), 0, i % 10 FROM n",
              first);
    const QList<std::pair<qint64, qint64>> pages = leaves(path, "samples");
    ASSERT_GT(pages.size(), 24);
    qint64 onDamaged = 0;
    for (int k = 0; k < 12; ++k) {
        const std::pair<qint64, qint64> page = pages.at((k + 1) * pages.size() / 13);
        onDamaged += page.second;
        zeroPage(path, page.first);
    }
    const qint64 total = 14424;

    auto store = launch();
    store->checkStores();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().setAsideFiles().isEmpty(); }));
    HistoryStoreQueue::of(*store).waitUntilIdle();
    const qint64 carried = queryInt(path, "SELECT COUNT(*) FROM samples").value_or(-1);
    std::printf("%lld of %lld rows carried over; %lld on the 12 damaged of %lld leaf pages\n", (long long)carried,
                (long long)total, (long long)onDamaged, (long long)pages.size());
    std::fflush(stdout);
    EXPECT_EQ(carried, total - onDamaged);
}

// A quit or a write before sleep never waits for the day's check: one queued
// before the write does not run, and the next chance checks the file.
TEST_F(StoreDamage, AWriteThatMustNotWaitStopsTheDaysCheck)
{
    auto store = launch();
    record(*store, 3);
    const auto checked = [&] { return queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM store_checks"); };
    ASSERT_EQ(checked(), 0);

    const TestSupport::QueueGate gate;
    gate.holdOn(HistoryStoreQueue::of(*store));
    store->checkStores();
    for (const char *metric : {"cpu", "memoryUsed"})
        store->recorder().record(QLatin1String(metric), 1);
    clock.advance(10);
    store->recorder().flush();
    bool written = false;
    store->flushSoon(store.get(), [&] { written = true; });
    gate.release();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return written; }));
    EXPECT_EQ(checked(), 0) << "the check ran before the write";
    EXPECT_EQ(queryInt(file("history.sqlite"), "SELECT COUNT(*) FROM samples"), 9 + 2);

    store->checkStores();
    HistoryStoreQueue::of(*store).waitUntilIdle();
    EXPECT_EQ(checked(), 1);
}

namespace {

// The leaf page that holds the last rows of `table` in key order (numbered from 1).
std::optional<qint64> lastLeaf(const QString &path, const char *table)
{
    auto db = HistoryTest::openForReading(path);
    // A page's path names the child taken at each level, in three hex digits: its order is the tree's.
    auto statement = Sqlite::prepare(db.get(), "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                                               "ORDER BY path DESC LIMIT 1");
    if (!statement)
        return std::nullopt;
    sqlite3_bind_text(statement.get(), 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

// A layer over the file layer every store opens its files with, in place
// while it lives: the next read of one page of one database fails with an
// I/O error, as a disk that fails a moment answers. Stores opened while it
// lives must be gone before it.
class FailingPageRead
{
public:
    FailingPageRead()
    {
        s_below = sqlite3_vfs_find(Sqlite::fileLayer);
        s_layer = *s_below;
        s_layer.pNext = nullptr;
        s_layer.xOpen = &FailingPageRead::open;
        // Found by its name before the layer below, which comes later in SQLite's list.
        sqlite3_vfs_register(&s_layer, 0);
    }
    ~FailingPageRead()
    {
        sqlite3_vfs_unregister(&s_layer);
        s_failing.reset();
    }
    FailingPageRead(const FailingPageRead &) = delete;
    FailingPageRead &operator=(const FailingPageRead &) = delete;

    void failNextRead(const QString &path, qint64 page) { s_failing = {QFile::encodeName(path), page}; }
    bool failed() const { return s_failed; }

private:
    struct Failing
    {
        QByteArray path;
        qint64 page = 0;
    };
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        const int result = s_below->xOpen(s_below, name, file, flags, outFlags);
        if (result != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB) || !name)
            return result;
        // Every database file of the layer below shares one table of calls.
        s_belowMethods = file->pMethods;
        s_methods = *file->pMethods;
        s_methods.xRead = &FailingPageRead::read;
        s_methods.xClose = &FailingPageRead::close;
        file->pMethods = &s_methods;
        s_names.insert(file, QByteArray(name));
        return result;
    }
    static int close(sqlite3_file *file)
    {
        s_names.remove(file);
        return s_belowMethods->xClose(file);
    }
    static int read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
    {
        constexpr qint64 pageSize = 1024; // Sqlite::pageSizePragma
        if (s_failing && s_names.value(file) == s_failing->path && offset == (s_failing->page - 1) * pageSize) {
            s_failing.reset();
            s_failed = true;
            return SQLITE_IOERR_READ;
        }
        return s_belowMethods->xRead(file, buffer, amount, offset);
    }

    static inline sqlite3_vfs *s_below = nullptr;
    static inline sqlite3_vfs s_layer{};
    static inline const sqlite3_io_methods *s_belowMethods = nullptr;
    static inline sqlite3_io_methods s_methods{};
    static inline QHash<sqlite3_file *, QByteArray> s_names;
    static inline std::optional<Failing> s_failing;
    static inline bool s_failed = false;
};

} // namespace

// The reads of the newest time stored, at each store's open and at its
// prune, are reads as any other: a damaged page they meet sets the file
// aside and the store goes on in a new one, with the newest time read from
// it (a prune bounded by it, never emptying the store); an I/O error a
// moment long sets nothing aside and prunes nothing by a time unknown.
TEST_F(StoreDamage, TheReadsOfTheNewestTimeMendDamageAndWaitOutAnIOError)
{
    const qint64 first = damageStart.toSecsSinceEpoch() - 2 * 86400;
    // The cut a clock far ahead asks for, and the time kept: half of what is stored.
    const qint64 farAhead = first + 30 * 86400;
    constexpr qint64 keep = 12 * 3600;
    const char *history = "INSERT INTO metrics(id, name) VALUES (1, 'cpu');\n"
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 8000)\n"
                          "INSERT INTO samples(metric, ts, seq, value) SELECT 1, ?1 + 10 * i, 0, i FROM n";
    const char *processes = "INSERT INTO processes(id, key, name) VALUES (1, 'app', 'app');\n"
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
                            "INSERT INTO samples(process, ts, cpu, memory) SELECT 1, ?1 + 60 * i, i, i FROM n";
    const char *events = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1400)\n"
                         "INSERT INTO events(pillar, level, started, ended, seen, title, message)\n"
                         "SELECT 'cpu', 1, ?1 + 60 * i, ?1 + 60 * i + 30, ?1 + 60 * i + 30, 'Busy', printf('%.200c', 'm') FROM n";
    const char *samplesTime = "ts";
    const char *eventsTime = "COALESCE(ended, seen)";
    // `act` opens the store and reads as it does, calling `damage` where the
    // damage comes; the newest time the open took, none for a prune.
    using Act = std::function<std::optional<qint64>(const QString &path, const std::function<void(sqlite3 *)> &damage)>;
    struct Case
    {
        const char *what;
        const char *name;
        const char *schema;
        const char *table;
        const char *fill;
        const char *time; // of a row
        bool lastPage;    // the damage on the newest rows' page, else on a middle one
        bool prunes;
        Act act;
    };
    const Act openHistory = [&](const QString &path, const std::function<void(sqlite3 *)> &damage) {
        damage(nullptr);
        HistoryStatus status;
        RewriteSchedule rewrite(path, clock, status);
        HistoryWriter writer(path, status, rewrite);
        return writer.open().newest;
    };
    const Act openProcesses = [&](const QString &path, const std::function<void(sqlite3 *)> &damage) {
        damage(nullptr);
        ProcessHistoryFile file(path);
        file.open();
        return file.newestStamp();
    };
    const Act pruneProcesses = [&](const QString &path, const std::function<void(sqlite3 *)> &damage) {
        ProcessHistoryFile file(path);
        file.open();
        damage(file.db());
        while (file.pruneStep(farAhead, keep)) {
        }
        return std::optional<qint64>();
    };
    const Act openEvents = [&](const QString &path, const std::function<void(sqlite3 *)> &damage) {
        damage(nullptr);
        EventLogFile file(path, clock);
        return file.open(clock.now()).newestStamp;
    };
    const Act pruneEvents = [&](const QString &path, const std::function<void(sqlite3 *)> &damage) {
        EventLogFile file(path, clock);
        file.open(clock.now());
        damage(file.db());
        file.prune(farAhead, keep);
        return std::optional<qint64>();
    };
    const Case cases[] = {
        {"history's open", "history.sqlite", HistoryWriter::schema(), "samples", history, samplesTime, true, false,
         openHistory},
        {"process history's open", "processes.sqlite", ProcessHistory::schema(), "samples", processes, samplesTime,
         false, false, openProcesses},
        {"process history's prune", "processes.sqlite", ProcessHistory::schema(), "samples", processes, samplesTime,
         false, true, pruneProcesses},
        // The open's readings of the newest event and of the largest id pass over a middle page.
        {"event log's open", "events.sqlite", EventLogFile::schema(), "events", events, eventsTime, false, false,
         openEvents},
        {"event log's prune", "events.sqlite", EventLogFile::schema(), "events", events, eventsTime, false, true,
         pruneEvents},
    };
    for (const Case &c : cases) {
        for (const bool corrupt : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (corrupt ? ", a damaged page" : ", an I/O error"));
            QTemporaryDir folder;
            const QString path = folder.filePath(QLatin1String(c.name));
            fillStore(path, c.schema, c.fill, first);
            const QByteArray count = QByteArrayLiteral("SELECT COUNT(*) FROM ") + c.table;
            const qint64 filled = queryInt(path, count.constData()).value_or(-1);
            const std::optional<qint64> page = c.lastPage ? lastLeaf(path, c.table) : middleLeaf(path, c.table);
            ASSERT_TRUE(page);

            FailingPageRead layer;
            const std::optional<qint64> taken = c.act(path, [&](sqlite3 *open) {
                if (corrupt)
                    zeroPage(path, *page);
                else
                    layer.failNextRead(path, *page);
                // A store already open reads the page from the disk again.
                if (open)
                    sqlite3_db_release_memory(open);
            });
            QStringList aside = QDir(folder.path()).entryList({QStringLiteral("*.bad-*")}, QDir::Files);
            // The journals go with the file.
            aside.removeIf([](const QString &name) { return name.endsWith(u"-wal") || name.endsWith(u"-shm"); });
            const qint64 left = queryInt(path, count.constData()).value_or(-1);
            if (!corrupt) {
                EXPECT_TRUE(layer.failed()) << "the read never came";
                EXPECT_TRUE(aside.isEmpty()) << qPrintable(aside.join(u' '));
                EXPECT_EQ(left, filled) << "pruned by a time unknown, or rows lost";
                continue;
            }
            EXPECT_EQ(aside.size(), 1) << "the damage was met and left in place: " << qPrintable(aside.join(u' '));
            if (aside.size() != 1)
                continue;
            EXPECT_TRUE(folder.filePath(aside.first()).startsWith(path + QStringLiteral(".bad-")));
            EXPECT_GT(left, 0) << "the rows that still read are not in the new file";
            const QByteArray times =
                QByteArrayLiteral("SELECT MIN(") + c.time + "), MAX(" + c.time + ") FROM " + c.table;
            auto db = HistoryTest::openForReading(path);
            auto range = Sqlite::prepare(db.get(), times.constData());
            ASSERT_TRUE(range && sqlite3_step(range.get()) == SQLITE_ROW) << qPrintable(Sqlite::errorMessage(db.get()));
            const qint64 oldest = sqlite3_column_int64(range.get(), 0);
            const qint64 newest = sqlite3_column_int64(range.get(), 1);
            if (c.prunes) {
                EXPECT_LT(left, filled) << "nothing was pruned";
                EXPECT_GE(oldest, newest - keep) << "an older row is left";
                EXPECT_LT(oldest, newest - keep + 3600) << "the cut is not bounded by the newest row";
            } else {
                EXPECT_LT(left, filled) << "the damaged page was read";
                EXPECT_EQ(taken, newest) << "the newest time is not the new file's";
            }
        }
    }
}
