#pragma once

#include "Core/TimeSeries.h"
#include "History/BatteryHealthDay.h"
#include "History/ChartLoads.h"
#include "History/EventStore.h"
#include "History/HistoryMetric.h"
#include "History/Sqlite.h"
#include "History/StoredSeries.h"
#include "History/WeeklySummary.h"
#include "Settings/SettingsEnums.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Orlicat {

class Clock;
class HistoryWriter;
class AbandonableQueue;
class UserDefaults;
struct ProblemEvent;

// The read side of the stored history: the charts' cached series, daily
// totals and the weekly summary. Main thread; the cached entries and the
// typical drain load on the store's queue.
class HistoryReads final
{
public:
    HistoryReads(const Clock &clock, const UserDefaults &defaults, AbandonableQueue &queue,
                 std::shared_ptr<HistoryWriter> writer, EventStore &events);

    // The first loads of the charts in flight (the process history's too).
    ChartLoads &loads() { return m_loads; }

    // Charts: the metric over the range, averaged in SQL into at most about
    // maxPoints buckets; cached and loaded on the queue.
    StoredSeriesCache<QList<Sample>>::Entry storedSeries(const QString &metric, TimeRange range, int maxPoints);

    // An in-memory series cut to the range and scaled, recomputed at most
    // once per range bucket for series sampled faster than the bucket.
    QList<Sample> window(const QString &name, const TimeSeries &memory, TimeRange range, double scale,
                         int maxPoints);
    // One sample per local day, oldest first, today last: the metric's
    // amount over the day (bytes for the network metrics). Cached; observe
    // the entry's value.
    StoredSeriesCache<QList<Sample>>::Entry dailyTotals(HistoryMetric metric, int days);
    // Today's stored network bytes; (0, 0) until the day's totals have loaded.
    std::pair<double, double> dataToday();
    // The median battery drain in watts (positive) over the last days, from
    // rows below the threshold (none with fewer than minimumRows such rows),
    // read on the queue: `done` has it on the main thread unless `context`
    // is gone by then.
    void typicalDrain(QObject *context, int days, const QDateTime &now, double dischargeThreshold, qint64 minimumRows,
                      std::function<void(std::optional<double>)> done);
    // Battery health by day, cached; observe the entry's value.
    StoredSeriesCache<QList<Sample>>::Entry batteryHealthHistory();

    // The summary of the last seven days, cached under "week"; the open
    // events are taken now, on the main thread, and the read runs on the
    // queue. Observe the entry's value.
    StoredSeriesCache<WeeklySummary>::Entry weeklySummary(double lifetime);

    // Marks the cached series (or the summaries) for reload: what is stored changed.
    void invalidateStored();
    void invalidateSummaries();
    // Empties every cached entry.
    void removeAll();

private:
    struct Window
    {
        qint64 quantum = 0;
        std::optional<int> latest;
        QList<Sample> samples;
    };

    // The reads the cached entries queue: they hold the writer they read from,
    // as a store that goes away may leave them running.
    static QList<Sample> samplesOnQueue(HistoryWriter &writer, const QString &metric, const QDateTime &now,
                                        TimeRange range, int maxPoints);
    static QList<Sample> dailyTotalsOnQueue(HistoryWriter &writer, HistoryMetric metric, int days, const QDate &today);
    static QList<BatteryHealthDay> batteryHealthOnQueue(HistoryWriter &writer);
    static std::optional<double> typicalDrainOnQueue(HistoryWriter &writer, int days, const QDateTime &now,
                                                     double dischargeThreshold, qint64 minimumRows);
    static WeeklySummary summaryOnQueue(HistoryWriter &writer, const EventStore::Share &events,
                                        const QList<ProblemEvent> &ongoing, const QDateTime &now, bool twoWeeks);
    static double totalOnQueue(HistoryWriter &writer, HistoryMetric metric, const QDateTime &from, const QDateTime &to);
    static std::optional<double> medianOnQueue(HistoryWriter &writer, const QString &metric, const QDateTime &from,
                                               const QDateTime &to);
    static bool hasSamplesOnQueue(HistoryWriter &writer, HistoryMetric metric, const QDateTime &from, const QDateTime &to);
    static void queryOnQueue(HistoryWriter &writer, const char *sql, const QString &metric, const QDateTime &from,
                             const QDateTime &to, const std::function<void(sqlite3_stmt *)> &row);
    qint64 startOfTodayStamp() const;
    // Whether the history is kept long enough to compare a week with the one before.
    bool keepsTwoWeeks() const;

    const Clock &m_clock;
    const UserDefaults &m_defaults;
    AbandonableQueue &m_queue;
    const std::shared_ptr<HistoryWriter> m_writer;
    EventStore &m_events;
    ChartLoads m_loads;
    StoredSeriesCache<QList<Sample>> m_stored;
    // The summary has loads of its own, so that it never holds the charts back.
    ChartLoads m_summaryLoads;
    StoredSeriesCache<WeeklySummary> m_summaries;
    QHash<QString, Window> m_windows;
};

} // namespace Orlicat
