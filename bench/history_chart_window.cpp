// A 7-day chart window over 7 days of stored history, averaged to 300 points,
// and the size of that history on disk.
#include "History/DatabaseFiles.h"
#include "History/HistoryWriter.h"
#include "History/SampleTable.h"
#include "Settings/UserDefaults.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "support/LoadedAfresh.h"
#include "fakes/FakeClock.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Orlicat;

namespace {

constexpr qint64 week = 7 * 86400;
const QDateTime end = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// What seven days of the 1-second heartbeat leave behind: one row per key
// every 10 s (the mean of its ten values) for all 27 metrics and three ping
// targets, inserted in one-minute transactions as the store writes them.
// With `secondRows`, "cpu" is also stored once a second, ten times the rows
// the store writes, to show the cost of the read at that density.
QString buildWeek(const QString &path, bool secondRows)
{
    auto opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema());
    sqlite3 *db = opened.db.get();
    QStringList keys;
    for (HistoryMetric metric : allCases<HistoryMetric>())
        keys.append(rawValue(metric));
    for (const char *host : {"1.1.1.1", "9.9.9.9", "example.org"})
        keys.append(QStringLiteral("latency:") + QLatin1String(host));

    QHash<QString, qint64> ids;
    const qint64 first = end.toSecsSinceEpoch() - week;
    for (qint64 minute = first; minute < end.toSecsSinceEpoch(); minute += 60) {
        Sqlite::exec(db, "BEGIN");
        SampleTable::Writer insert(db, ids);
        for (qint64 ts = minute; ts < minute + 60; ts += secondRows ? 1 : 10) {
            const bool flushTime = (ts - first) % 10 == 0;
            for (const QString &key : keys) {
                if (!flushTime && key != QLatin1String("cpu"))
                    continue;
                insert.insert(key, ts, double(ts % 977) / 9.77);
            }
        }
        Sqlite::exec(db, "COMMIT");
    }
    Sqlite::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    return path;
}

void chartWindow(benchmark::State &state, bool secondRows)
{
    QTemporaryDir dir;
    const QString path = buildWeek(dir.filePath(QStringLiteral("history.sqlite")), secondRows);
    FakeClock clock(end);
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    HistoryStore store(path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt, defaults,
                       clock);
    qsizetype points = 0;
    for (auto _ : state) {
        const QList<Sample> samples = Bench::loadedAfresh(
            store.reads(), [](HistoryReads &reads) { return reads.storedSeries(QStringLiteral("cpu"), TimeRange::week, 300); });
        points = samples.size();
        benchmark::DoNotOptimize(samples);
    }
    const double bytes = double(QFileInfo(path).size());
    state.counters["points"] = double(points);
    state.counters["db_MB_per_day"] = bytes / 7 / 1e6;
}

void BM_ChartWindowWeekAsStored(benchmark::State &state)
{
    chartWindow(state, false);
}
BENCHMARK(BM_ChartWindowWeekAsStored)->Unit(benchmark::kMillisecond);

void BM_ChartWindowWeekSecondRows(benchmark::State &state)
{
    chartWindow(state, true);
}
BENCHMARK(BM_ChartWindowWeekSecondRows)->Unit(benchmark::kMillisecond);

} // namespace
