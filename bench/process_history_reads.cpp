// Seven days of per-process history read back as a "7d" chart of 180 points,
// and a week of daily network totals, each against a database of the size a
// week of use leaves behind.
#include "Core/Clock.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "History/ProcessHistory.h"
#include "History/ProcessHistoryFile.h"
#include "History/SampleTable.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/LoadedAfresh.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Orlicat;

namespace {

// Times two reads of stored history, each against a database filled beforehand with direct
// inserts, so the timed loops hold only the reading. The process benchmark asks the history file
// itself for one app's series; the daily one goes through a store opened over the finished file.
// The rows of both cover the same fixed week up to `end`, and the reads are anchored there too, so
// the result doesn't depend on the day of the run.
constexpr qint64 week = 7 * 86400;
// A multiple of 60, so the rows fall on whole minutes. It is 08:00 UTC, so the week before it
// touches eight UTC dates, the first and last only in part.
const QDateTime end = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// 40 tracked processes, one row each per minute for seven days.
void buildProcessWeek(const QString &path)
{
    auto opened = DatabaseFiles::openDatabase(path, ProcessHistory::schema());
    sqlite3 *db = opened.db.get();
    auto process = Sqlite::prepare(db, "INSERT INTO processes(id, key, name) VALUES (?, ?, ?)");
    for (int p = 1; p <= 40; ++p) {
        sqlite3_bind_int(process.get(), 1, p);
        Sqlite::bindText(process.get(), 2, QStringLiteral("app.%1").arg(p));
        Sqlite::bindText(process.get(), 3, QStringLiteral("App %1").arg(p));
        sqlite3_step(process.get());
        // SQLite refuses new bindings on a statement that was stepped and not reset, so each row
        // ends with a reset.
        sqlite3_reset(process.get());
    }
    auto sample = Sqlite::prepare(db, "INSERT INTO samples(process, ts, cpu, memory, net_in, net_out, disk_read,"
                                        " disk_write, energy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // One transaction for all 403,200 rows (10,080 minutes times 40 processes); without it each
    // insert would be a commit of its own.
    Sqlite::exec(db, "BEGIN");
    // `end` itself is left out: the last row lies 60 s before it.
    for (qint64 ts = end.toSecsSinceEpoch() - week; ts < end.toSecsSinceEpoch(); ts += 60) {
        for (int p = 1; p <= 40; ++p) {
            sqlite3_bind_int(sample.get(), 1, p);
            sqlite3_bind_int64(sample.get(), 2, ts);
            // Parameters 3 to 9 are the seven value columns, cpu to energy. Where ts % 97 is 5,
            // cpu gets 8, memory 9 and energy 14.
            for (int c = 3; c <= 9; ++c)
                sqlite3_bind_double(sample.get(), c, double((ts + c) % 97));
            sqlite3_step(sample.get());
            sqlite3_reset(sample.get());
        }
    }
    Sqlite::exec(db, "COMMIT");
}

void BM_ProcessHistoryWeek(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("processes.sqlite"));
    buildProcessWeek(path);
    // The read a chart's load runs on the store's queue, here without the queue.
    ProcessHistoryFile file(path);
    file.open();
    const qint64 bucket = ProcessHistory::bucketSeconds(TimeRange::week, 180);
    const qint64 from = end.toSecsSinceEpoch() - span(TimeRange::week);
    // Checked once before timing, so a failed build is reported instead of a fast read of nothing.
    // The limit is below the 180 points asked for, which leaves room for a few missing ones.
    if (file.readSeries(QStringLiteral("app.17"), from, bucket).cpu.size() < 170) {
        state.SkipWithError("the week was not stored");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(file.readSeries(QStringLiteral("app.17"), from, bucket));
}
BENCHMARK(BM_ProcessHistoryWeek)->Unit(benchmark::kMillisecond);

// 27 metrics every 10 s for seven days, as the history store writes them.
void BM_DailyTotalsWeek(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    {
        // The connection belongs to this block and is gone before the store below opens the same
        // file.
        auto opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema());
        sqlite3 *db = opened.db.get();
        QHash<QString, qint64> ids;
        Sqlite::exec(db, "BEGIN");
        {
            SampleTable::Writer insert(db, ids);
            // 60,480 steps of 10 s, each with a row per metric, all inside the one transaction.
            for (qint64 ts = end.toSecsSinceEpoch() - week; ts < end.toSecsSinceEpoch(); ts += 10) {
                for (HistoryMetric metric : allCases<HistoryMetric>())
                    insert.insert(rawValue(metric), ts, double(ts % 977));
            }
        }
        Sqlite::exec(db, "COMMIT");
    }
    // The store's clock stands where the rows stop. With the real time, the last 7 days could be
    // days without any rows.
    FakeClock clock(end);
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    HistoryStore store(path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt, defaults,
                       clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(Bench::loadedAfresh(
            store.reads(), [](HistoryReads &reads) { return reads.dailyTotals(HistoryMetric::networkDown, 7); }));
}
BENCHMARK(BM_DailyTotalsWeek)->Unit(benchmark::kMillisecond);

} // namespace
