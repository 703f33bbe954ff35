#pragma once

#include "Core/SerialQueue.h"
#include "History/HistoryReads.h"
#include "History/SampleTable.h"
#include "History/Sqlite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <ctime>

#include <memory>
#include <optional>

namespace Orlicat::HistoryTest {

// Spins the event loop until `store` has opened its files (they open on its queues).
template <typename Store>
bool opened(Store &store)
{
    return TestSupport::spinUntil([&] { return store.isReady(); });
}

// `store` once it has opened its files.
template <typename Store>
std::unique_ptr<Store> whenOpened(std::unique_ptr<Store> store)
{
    EXPECT_TRUE(opened(*store));
    return store;
}

// What a cached read answers once it has loaded afresh, as a chart gets
// it: the entries are marked for reload first (as new rows mark them), and
// the value is taken once the load has landed on the main thread.
template <typename Ask>
auto loadedAfresh(HistoryReads &reads, Ask ask)
{
    reads.invalidateStored();
    reads.invalidateSummaries();
    const auto entry = ask(reads);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded() && !entry->isLoading(); })) << "never loaded";
    return entry->value();
}

// The weekly summary as the digest reads it, once loaded afresh.
inline WeeklySummary weeklySummary(HistoryReads &reads)
{
    return loadedAfresh(reads, [](HistoryReads &r) { return r.weeklySummary(60); });
}

// The cached reads the charts and the heartbeat make, once loaded afresh.
inline QList<Sample> storedSamples(HistoryReads &reads, const QString &metric, TimeRange range, int maxPoints)
{
    return loadedAfresh(reads, [&](HistoryReads &r) { return r.storedSeries(metric, range, maxPoints); });
}

inline QList<Sample> dailyTotals(HistoryReads &reads, HistoryMetric metric, int days)
{
    return loadedAfresh(reads, [&](HistoryReads &r) { return r.dailyTotals(metric, days); });
}

// The typical drain as the heartbeat reads it, once it has answered.
inline std::optional<double> typicalDrain(HistoryReads &reads, int days, const QDateTime &now, double threshold,
                                          qint64 minimumRows)
{
    std::optional<std::optional<double>> answer;
    QObject context;
    reads.typicalDrain(&context, days, now, threshold, minimumRows, [&](std::optional<double> drain) { answer = drain; });
    EXPECT_TRUE(TestSupport::spinUntil([&] { return answer.has_value(); })) << "never answered";
    return answer.value_or(std::nullopt);
}

// A connection of the test's own to a store's file, to look at what it wrote.
inline SqliteConnection openForReading(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return SqliteConnection(db);
}

// The first column of the first row of `sql`, or none.
inline std::optional<qint64> queryInt(sqlite3 *db, const char *sql)
{
    auto statement = Sqlite::prepare(db, sql);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

inline std::optional<qint64> queryInt(const QString &path, const char *sql)
{
    auto db = openForReading(path);
    return queryInt(db.get(), sql);
}

// Adds a sample row to a history database, as the store writes one.
inline bool addSample(sqlite3 *db, const QString &metric, qint64 ts, double value)
{
    QHash<QString, qint64> ids;
    return SampleTable::Writer(db, ids).insert(metric, ts, value);
}

// Runs one scope in another time zone, as the C library sees it.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone)
        : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

// While it lives, a wait for a queue on this thread ends the test program.
struct NoQueueWaits
{
    NoQueueWaits() { SerialQueue::forbidWaitsOnThisThread(true); }
    ~NoQueueWaits() { SerialQueue::forbidWaitsOnThisThread(false); }
    NoQueueWaits(const NoQueueWaits &) = delete;
    NoQueueWaits &operator=(const NoQueueWaits &) = delete;
};

} // namespace Orlicat::HistoryTest
