/*
 * Answers questions about the stored samples, mostly through caches. A public method builds a
 * cache key, takes the time and its other inputs by value on the calling thread, and queues a
 * static function ending in OnQueue, which reads SQLite through the shared writer and returns the
 * result for the entry. Being static, those functions cannot reach the members, so what they need
 * has to be passed in. The window method stands apart: it cuts an in-memory series, keeps its own
 * cache and touches no database. The typicalDrain method bypasses the caches and answers through a
 * callback.
 */
#include "History/HistoryReads.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "History/EventStore.h"
#include "History/HistoryWriter.h"
#include "History/RetentionSetting.h"
#include "History/SampleRecorder.h"

#include <algorithm>

namespace Orlicat {
namespace {

// Each stored row is the mean of a rate over one flush period; this many
// seconds turn a sum of rows into an amount.
constexpr double rowSeconds = SampleRecorder::flushSeconds;

// Cached series not read for this long are dropped when marked for reload.
constexpr double unusedAfter = 600;

// The date in local time, because the daily totals are split at local midnight and not at UTC
// midnight.
QDate localToday(const Clock &clock)
{
    return clock.now().toLocalTime().date();
}

} // namespace

// The caches take their ChartLoads by reference, so the header has to declare m_loads before
// m_stored and m_summaryLoads before m_summaries: members are built in declaration order, whatever
// this list says.
HistoryReads::HistoryReads(const Clock &clock, const UserDefaults &defaults, AbandonableQueue &queue,
                           std::shared_ptr<HistoryWriter> writer, EventStore &events)
    : m_clock(clock)
    , m_defaults(defaults)
    , m_queue(queue)
    , m_writer(std::move(writer))
    , m_events(events)
    , m_loads(clock)
    , m_stored(QList<Sample>{}, m_loads, clock)
    , m_summaryLoads(clock)
    , m_summaries(WeeklySummary::empty(), m_summaryLoads, clock)
{
}

// Leaves m_windows alone, as those series come from memory and do not depend on what is stored.
void HistoryReads::invalidateStored()
{
    m_stored.invalidate(unusedAfter);
}

void HistoryReads::invalidateSummaries()
{
    m_summaries.invalidate(unusedAfter);
}

void HistoryReads::removeAll()
{
    m_stored.removeAll();
    m_summaries.removeAll();
}

// The day-based series hand this stamp to the cache, where the others pass 0; it changes when the
// local date does, which a lifetime alone would not notice.
qint64 HistoryReads::startOfTodayStamp() const
{
    return Sqlite::seconds(localToday(m_clock).startOfDay());
}

// Runs a query that yields at most one row of interest. The SQL must take the metric name, the
// start and the end as parameters 1 to 3; `row` is called once or not at all, so callers set their
// result for "nothing found" beforehand.
void HistoryReads::queryOnQueue(HistoryWriter &writer, const char *sql, const QString &metric, const QDateTime &from,
                                const QDateTime &to, const std::function<void(sqlite3_stmt *)> &row)
{
    auto statement = Sqlite::prepare(writer.connection(), sql);
    if (!statement)
        return;
    sqlite3_stmt *s = statement.get();
    Sqlite::bindText(s, 1, metric);
    sqlite3_bind_int64(s, 2, Sqlite::seconds(from));
    sqlite3_bind_int64(s, 3, Sqlite::seconds(to));
    const int step = sqlite3_step(s);
    // SUM over no rows still returns a row, holding NULL; skipping it leaves the caller's starting
    // value in place.
    if (step == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        row(s);
    // Damage a read finds goes aside as a write's does.
    writer.mendAfterRead(statement, step);
}

QList<Sample> HistoryReads::window(const QString &name, const TimeSeries &memory, TimeRange range, double scale,
                                   int maxPoints)
{
    // The cached samples are already thinned and scaled, so the point limit and the scale belong
    // in the key along with the name and range.
    const QString key = name + QLatin1Char('|') + rawValue(range) + QLatin1Char('|') + QString::number(maxPoints)
        + QLatin1Char('|') + QString::number(scale);
    const QDateTime now = m_clock.now();
    const qint64 currentQuantum = quantum(range, now);
    // An empty series has no latest id, and two missing ids compare equal, so an empty window is
    // reused as well.
    const std::optional<int> latest =
        memory.isEmpty() ? std::nullopt : std::optional(memory.samples().constLast().id);

    // Within one quantum the cached window holds if no sample was added, or if samples come faster
    // than the bucket: at one sample a second and a 10-second bucket, a new one is not worth a
    // recomputation. A series slower than its bucket, or without a known interval, is recomputed
    // as soon as its latest id changes.
    if (const auto cached = m_windows.constFind(key); cached != m_windows.cend() && cached->quantum == currentQuantum) {
        const std::optional<double> interval = memory.lastInterval();
        if (cached->latest == latest || (interval && *interval < bucket(range)))
            return cached->samples;
    }

    QList<Sample> samples = memory.window(span(range), maxPoints, now);
    for (Sample &sample : samples)
        sample.value *= scale;
    // Replaces the previous window under this key, so a key holds one window at a time.
    m_windows.insert(key, Window{currentQuantum, latest, samples});
    return samples;
}

StoredSeriesCache<QList<Sample>>::Entry HistoryReads::dailyTotals(HistoryMetric metric, int days)
{
    const QString key = QStringLiteral("daily|") + rawValue(metric) + QLatin1Char('|') + QString::number(days);
    // The date is fixed here and passed along, so that the queued read works out its days from the
    // same clock reading however late it runs.
    return m_stored.series(
        key, 60, startOfTodayStamp(), m_queue,
        [](const std::shared_ptr<HistoryWriter> &writer, HistoryMetric metric, int days, const auto &today) {
            return dailyTotalsOnQueue(*writer, metric, days, today);
        },
        m_writer, metric, days, localToday(m_clock));
}

// One prepared statement serves all the days, reset after each. A failed step ends the loop, and
// the days gathered so far are returned.
QList<Sample> HistoryReads::dailyTotalsOnQueue(HistoryWriter &writer, HistoryMetric metric, int days, const QDate &today)
{
    QList<Sample> samples;
    if (days <= 0)
        return samples;
    auto statement = Sqlite::prepare(writer.connection(), "SELECT SUM(value) FROM samples\n"
                                                          "WHERE metric = (SELECT id FROM metrics WHERE name = ?) "
                                                          "AND ts >= ? AND ts < ?");
    if (!statement)
        return samples;
    sqlite3_stmt *s = statement.get();
    int id = 0;
    // For days = 7, k runs from -6 to 0 and the ids from 1 to 7, so today comes last.
    for (int k = -(days - 1); k <= 0; ++k) {
        // Counted before the validity check, so a skipped day leaves a gap and the later days keep
        // their ids.
        ++id;
        // Calendar days: a daylight-saving day has its real 23 or 25 hours.
        const QDate day = today.addDays(k);
        const QDateTime start = day.startOfDay();
        const QDateTime next = day.addDays(1).startOfDay();
        if (!start.isValid() || !next.isValid())
            continue;
        Sqlite::bindText(s, 1, rawValue(metric));
        sqlite3_bind_int64(s, 2, Sqlite::seconds(start));
        sqlite3_bind_int64(s, 3, Sqlite::seconds(next));
        // A SUM without GROUP BY gives a row even for a day without samples, so any other result
        // is an error and not an empty day. The NULL sum of such a day reads as 0.
        if (const int step = sqlite3_step(s); step != SQLITE_ROW) {
            writer.mendAfterRead(statement, step);
            break;
        }
        // Today's amount counts what waits for the next write as well.
        const double sum = sqlite3_column_double(s, 0)
            + writer.unwrittenSum(rawValue(metric), Sqlite::seconds(start), Sqlite::seconds(next));
        // With a flush period of 10 seconds, rows of 100 and 300 bytes per second would add up to
        // 400 and make 4000 bytes.
        samples.append(Sample{id, start.toUTC(), sum * rowSeconds});
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next day depends on this.
        sqlite3_reset(s);
    }
    return samples;
}

std::pair<double, double> HistoryReads::dataToday()
{
    const auto last = [this](HistoryMetric metric) {
        // A one-day series has today as its only element; before its first load the list is empty
        // and counts as 0.
        const QList<Sample> &days = dailyTotals(metric, 1)->value();
        return days.isEmpty() ? 0.0 : days.constLast().value;
    };
    return {last(HistoryMetric::networkDown), last(HistoryMetric::networkUp)};
}

// Adds the stored rows and those still waiting to be written. Both sums are in rate units, so both
// are multiplied by the row length.
double HistoryReads::totalOnQueue(HistoryWriter &writer, HistoryMetric metric, const QDateTime &from, const QDateTime &to)
{
    double total = 0;
    queryOnQueue(writer,
                 "SELECT SUM(value) FROM samples\n"
                 "WHERE metric = (SELECT id FROM metrics WHERE name = ?1) AND ts >= ?2 AND ts < ?3",
                 rawValue(metric), from, to, [&](sqlite3_stmt *s) { total = sqlite3_column_double(s, 0) * rowSeconds; });
    return total + writer.unwrittenSum(rawValue(metric), Sqlite::seconds(from), Sqlite::seconds(to)) * rowSeconds;
}

// Picks the row at position count / 2 in ascending order: of 5 rows the third, of 4 rows also the
// third, with no averaging of the middle pair. Without rows nothing is returned, which the summary
// uses to fall back to another metric. The numbered parameters let the inner count reuse the same
// bindings, so both selects cover the same rows.
std::optional<double> HistoryReads::medianOnQueue(HistoryWriter &writer, const QString &metric, const QDateTime &from,
                                                  const QDateTime &to)
{
    std::optional<double> median;
    queryOnQueue(writer,
                 "SELECT value FROM samples\n"
                 "WHERE metric = (SELECT id FROM metrics WHERE name = ?1) AND ts >= ?2 AND ts < ?3 ORDER BY value\n"
                 "LIMIT 1 OFFSET (SELECT COUNT(*) / 2 FROM samples\n"
                 "WHERE metric = (SELECT id FROM metrics WHERE name = ?1) AND ts >= ?2 AND ts < ?3)",
                 metric, from, to, [&](sqlite3_stmt *s) { median = sqlite3_column_double(s, 0); });
    return median;
}

// Selects the constant 1, which is not NULL and so passes the check in queryOnQueue; LIMIT 1 stops
// at the first match.
bool HistoryReads::hasSamplesOnQueue(HistoryWriter &writer, HistoryMetric metric, const QDateTime &from,
                                     const QDateTime &to)
{
    bool found = false;
    queryOnQueue(writer,
                 "SELECT 1 FROM samples\n"
                 "WHERE metric = (SELECT id FROM metrics WHERE name = ?1) AND ts >= ?2 AND ts < ?3 LIMIT 1",
                 rawValue(metric), from, to, [&](sqlite3_stmt *) { found = true; });
    return found;
}

void HistoryReads::typicalDrain(QObject *context, int days, const QDateTime &now, double dischargeThreshold,
                                qint64 minimumRows, std::function<void(std::optional<double>)> done)
{
    m_queue.async(
        context, m_writer,
        [](HistoryWriter &writer, int days, const QDateTime &now, double dischargeThreshold, qint64 minimumRows) {
            return typicalDrainOnQueue(writer, days, now, dischargeThreshold, minimumRows);
        },
        std::move(done), days, now, dischargeThreshold, minimumRows);
}

// Discharge is stored as negative watts, so rows below the threshold are the draining ones and the
// result is negated. The window is a number of 24-hour days back from `now`, not calendar days.
// Too few rows, or a statement that fails, give no value.
std::optional<double> HistoryReads::typicalDrainOnQueue(HistoryWriter &writer, int days, const QDateTime &now,
                                                        double dischargeThreshold, qint64 minimumRows)
{
    // The threshold and the offset are bound like every other value: written
    // into the text they would follow the locale's decimal separator.
    const QDateTime from = now.addSecs(-qint64(days) * RetentionPolicy::daySeconds);
    const QString metric = rawValue(HistoryMetric::batteryWatts);
    sqlite3 *db = writer.connection();
    // Both statements must filter by the same four values, or the offset taken from the count
    // would point to the wrong row in the second.
    const auto bindWindow = [&](sqlite3_stmt *s) {
        Sqlite::bindText(s, 1, metric);
        sqlite3_bind_int64(s, 2, Sqlite::seconds(from));
        sqlite3_bind_int64(s, 3, Sqlite::seconds(now));
        sqlite3_bind_double(s, 4, dischargeThreshold);
    };
    auto count = Sqlite::prepare(
        db, "SELECT COUNT(*) FROM samples\n"
            "WHERE metric = (SELECT id FROM metrics WHERE name = ?1) AND ts >= ?2 AND ts < ?3 AND value < ?4");
    if (!count)
        return std::nullopt;
    bindWindow(count.get());
    const qint64 rows = sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0;
    // The test for 0 matters when minimumRows is 0 or less, where the first comparison would let
    // an empty window through.
    if (rows < minimumRows || rows == 0)
        return std::nullopt;
    auto middle = Sqlite::prepare(db, "SELECT value FROM samples\n"
                                      "WHERE metric = (SELECT id FROM metrics WHERE name = ?1) AND ts >= ?2 AND ts < ?3 "
                                      "AND value < ?4 ORDER BY value DESC LIMIT 1 OFFSET ?5");
    if (!middle)
        return std::nullopt;
    bindWindow(middle.get());
    // Descending order puts the smallest drain first: of -4, -6, -8, -10 and -12 the offset is 5 /
    // 2 = 2, which finds -8 and returns 8 watts.
    sqlite3_bind_int64(middle.get(), 5, rows / 2);
    if (sqlite3_step(middle.get()) == SQLITE_ROW)
        return -sqlite3_column_double(middle.get(), 0);
    return std::nullopt;
}

StoredSeriesCache<QList<Sample>>::Entry HistoryReads::batteryHealthHistory()
{
    // Kept for an hour, against a minute for the daily totals, as there is one value per day to
    // show.
    return m_stored.series(QStringLiteral("batteryHealthDaily"), 3600, startOfTodayStamp(), m_queue,
                           [](const std::shared_ptr<HistoryWriter> &writer) {
                               QList<Sample> samples;
                               for (const BatteryHealthDay &day : batteryHealthOnQueue(*writer)) {
                                   // A row whose day does not convert to a date is left out of the
                                   // chart.
                                   if (const auto date = day.date())
                                       samples.append(Sample{int(Sqlite::seconds(*date)), *date, day.healthPercent});
                               }
                               return samples;
                           },
                           m_writer);
}

// Returns the days in the order of their stored text; a row without a day is skipped, and a
// failure midway keeps the rows read before it.
QList<BatteryHealthDay> HistoryReads::batteryHealthOnQueue(HistoryWriter &writer)
{
    QList<BatteryHealthDay> days;
    auto statement = Sqlite::prepare(
        writer.connection(), "SELECT day, health_percent, cycle_count, design_capacity FROM battery_health_daily ORDER BY day");
    if (!statement)
        return days;
    sqlite3_stmt *s = statement.get();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const auto day = Sqlite::columnOptionalText(s, 0);
        if (!day)
            continue;
        std::optional<double> design;
        // SQLite reads NULL as 0.0, so without this check an unknown design capacity would look
        // like a capacity of zero.
        if (sqlite3_column_type(s, 3) != SQLITE_NULL)
            design = sqlite3_column_double(s, 3);
        days.append({*day, sqlite3_column_double(s, 1), sqlite3_column_int64(s, 2), design});
    }
    writer.mendAfterRead(statement, step);
    return days;
}

StoredSeriesCache<WeeklySummary>::Entry HistoryReads::weeklySummary(double lifetime)
{
    // Taken here, on the main thread: the read holds copies and shares only,
    // as a store that goes away may leave it running.
    return m_summaries.series(QStringLiteral("week"), lifetime, 0, m_queue,
                              [](const std::shared_ptr<HistoryWriter> &writer, const EventStore::Share &events,
                                 const auto &ongoing, const QDateTime &now, bool twoWeeks) {
                                  return summaryOnQueue(*writer, events, ongoing, now, twoWeeks);
                              },
                              m_writer, m_events.share(), m_events.problems().ongoingSnapshot(), m_clock.now(),
                              keepsTwoWeeks());
}

// Comparing two weeks takes 2 * 7 = 14 days of kept history.
bool HistoryReads::keepsTwoWeeks() const
{
    return RetentionSetting::days(m_defaults) >= 14;
}

// Gathers the figures of this week and the one before, then leaves the evaluation to
// WeeklySummary::compute.
WeeklySummary HistoryReads::summaryOnQueue(HistoryWriter &writer, const EventStore::Share &events,
                                           const QList<ProblemEvent> &ongoing, const QDateTime &now, bool twoWeeks)
{
    WeeklySummary::Inputs in;
    in.now = now;
    const QDateTime weekStart = WeeklySummary::weekStart(now);
    // Applying weekStart to the start of this week gives the start of the one before.
    const QDateTime previousStart = WeeklySummary::weekStart(weekStart);
    // The sample queries exclude their end, so one second is added to take in rows stamped in the
    // current second.
    const QDateTime end = now.addSecs(1);

    in.events = events.readEvents(previousStart, end);
    for (const ProblemEvent &open : ongoing) {
        // An open event may already be in the log; matching by id keeps it from being counted
        // twice.
        const bool stored = std::any_of(in.events.cbegin(), in.events.cend(),
                                        [&](const ProblemEvent &event) { return event.id == open.id; });
        if (!stored)
            in.events.append(open);
    }

    const auto data = [&](const QDateTime &from, const QDateTime &to) {
        return totalOnQueue(writer, HistoryMetric::networkDown, from, to)
            + totalOnQueue(writer, HistoryMetric::networkUp, from, to);
    };
    // The first target's plain keys; TCP only where ICMP measured nothing.
    const auto latency = [&](const QDateTime &from, const QDateTime &to) {
        if (auto median = medianOnQueue(writer, rawValue(HistoryMetric::latency), from, to))
            return median;
        return medianOnQueue(writer, rawValue(HistoryMetric::latencyTCP), from, to);
    };
    in.dataBytes = data(weekStart, end);
    // The earlier week ends where this one starts; as ranges include their start and exclude their
    // end, a row stamped exactly at weekStart counts for this week only.
    in.previousDataBytes = data(previousStart, weekStart);
    in.latencyMs = latency(weekStart, end);
    in.previousLatencyMs = latency(previousStart, weekStart);
    // Long enough retention alone is not enough: at least one cpu row must be stored in the
    // earlier week. With shorter retention that query is not run.
    in.hasPrevious = twoWeeks && hasSamplesOnQueue(writer, HistoryMetric::cpu, previousStart, weekStart);
    in.logStart = events.readLogStart();
    return WeeklySummary::compute(in);
}

StoredSeriesCache<QList<Sample>>::Entry HistoryReads::storedSeries(const QString &metric, TimeRange range,
                                                                    int maxPoints)
{
    const QString key = metric + QLatin1Char('|') + rawValue(range) + QLatin1Char('|') + QString::number(maxPoints);
    // Repeats the bucket formula of samplesOnQueue, here only to derive the lifetime; change the
    // two together. The inner max avoids a division by zero.
    const qint64 bucket = std::max<qint64>(span(range) / std::max(maxPoints, 1), 10);
    // An entry lives for an eighth of a bucket, but at least a minute. A span of 604800 seconds in
    // 300 points has buckets of 2016 seconds and lives 252; one of 86400 seconds has buckets of
    // 288, whose 36 is raised to 60.
    const double lifetime = std::max(double(bucket) / 8.0, 60.0);
    return m_stored.series(key, lifetime, 0, m_queue,
                           [](const std::shared_ptr<HistoryWriter> &writer, const QString &metric, const QDateTime &now,
                              TimeRange range, int maxPoints) {
                               return samplesOnQueue(*writer, metric, now, range, maxPoints);
                           },
                           m_writer, metric, m_clock.now(), range, maxPoints);
}

// Averages the rows by bucket. Buckets start at multiples of their length and not at the window's
// start, so points keep their place from one read to the next: with a length of 288, a row at 1000
// falls into the bucket at 864. The first point can thus lie before the window, and there can be
// one more than maxPoints. A bucket without rows gives no point, leaving a gap.
QList<Sample> HistoryReads::samplesOnQueue(HistoryWriter &writer, const QString &metric, const QDateTime &date,
                                           TimeRange range, int maxPoints)
{
    QList<Sample> samples;
    const qint64 spanSeconds = span(range);
    const qint64 now = Sqlite::seconds(date);
    // At least 10 seconds: a span of 600 seconds in 300 points would otherwise ask for buckets of
    // 2.
    const qint64 bucket = std::max<qint64>(spanSeconds / std::max(maxPoints, 1), 10);
    // A chart shows the periods closed up to now, not those of the last write.
    auto statement = Sqlite::prepare(writer.readConnection(), "SELECT (ts / ?) * ?, AVG(value) FROM samples\n"
                                                 "WHERE metric = (SELECT id FROM metrics WHERE name = ?)\n"
                                                 "AND ts >= ? AND ts <= ?\n"
                                                 "GROUP BY ts / ? ORDER BY 1");
    if (!statement)
        return samples;
    sqlite3_stmt *s = statement.get();
    // Unnumbered parameters are counted from left to right, so the bucket is bound at 1, 2 and 6.
    // It has to be an integer: a floating-point value would make ts / ? fractional and break the
    // grouping.
    sqlite3_bind_int64(s, 1, bucket);
    sqlite3_bind_int64(s, 2, bucket);
    Sqlite::bindText(s, 3, metric);
    sqlite3_bind_int64(s, 4, now - spanSeconds);
    sqlite3_bind_int64(s, 5, now);
    sqlite3_bind_int64(s, 6, bucket);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const qint64 start = sqlite3_column_int64(s, 0);
        samples.append(Sample{int(start), Sqlite::date(start), sqlite3_column_double(s, 1)});
    }
    // Receives the step that ended the loop, which tells a normal end from an error; the points
    // read until then are returned either way.
    writer.mendAfterRead(statement, step);
    return samples;
}

} // namespace Orlicat
