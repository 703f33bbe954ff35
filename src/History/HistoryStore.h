#pragma once

#include "Core/SerialQueue.h"
#include "Settings/SettingsEnums.h"
#include "Core/TimeSeries.h"
#include "History/BatteryHealthDay.h"
#include "History/ChartLoads.h"
#include "History/DatabaseReopen.h"
#include "History/EventStore.h"
#include "History/HistoryMetric.h"
#include "History/HistoryPause.h"
#include "History/ProcessHistory.h"
#include "History/SampleRewrite.h"
#include "History/SampleTable.h"
#include "History/SpeedTestStore.h"
#include "History/Sqlite.h"
#include "History/StoredSeries.h"
#include "History/WeeklySummary.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace Orlicat {

class Clock;
class UserDefaults;

// The root of the stored history: the metric samples and daily battery health
// in history.sqlite, and the companion stores (per-process history, problem
// events, speed-test results) it creates and drives. Values from the heartbeat
// are summed in memory, averaged into one row per metric every 10 s and
// written in one transaction every ten minutes (at quit and before sleep
// at once); charts read the rows still in memory beside the stored ones.
// Every statement runs on the store's queue
// ("me.orlicat.history"). Main thread unless said otherwise.
//
// The files are opened on the stores' queues, so that a data folder that does
// not answer never holds the launch: samples recorded meanwhile wait on the
// queue, and what needs the stored facts (the prune, the trusted time) waits
// for `ready`.
class HistoryStore final : public QObject
{
    Q_OBJECT

public:
    static constexpr int flushSeconds = 10;
    static constexpr int pruneSeconds = 3600;
    // Each key's rows sit inside a clustered table, so a transaction rewrites a
    // page or two per key however few rows it adds, and the log's index (the
    // -shm file) a few pages more: about 60 KB reach the disk at each write,
    // written every ten minutes. A crash or a power cut loses at most this much.
    static constexpr int flushesPerWrite = 60;
    // Seconds between writes when set (tests that read the file while the
    // program runs); rounded up to whole flushes.
    static constexpr const char *writeSecondsVariable = "ORLICAT_HISTORY_WRITE_SECONDS";
    // The flushes per write that `writeSeconds` (the variable's value) asks
    // for; flushesPerWrite when it is empty or no positive number.
    static int flushesPerWriteFor(const QByteArray &writeSeconds);
    static constexpr qsizetype unwrittenCap = 200000;
    static constexpr qint64 daySeconds = 86400;
    static constexpr int defaultRetentionDays = 7;
    static constexpr int eventRetentionFloorDays = 30;
    static constexpr double unusedAfter = 600;
    // How long an open or a write waits for another process's lock.
    static constexpr int busyTimeoutMs = 2000;
    // How long closing waits for the last write before it leaves it behind.
    static constexpr std::chrono::milliseconds closeWait{5000};

    // What a day of history takes on disk, from the size of a row as the
    // stores write it (a compact sample row with its share of the key's pages,
    // a per-process row) and the rows a day brings: every metric each flush,
    // and the usual two dozen tracked processes each minute.
    static constexpr qint64 bytesPerSample = 24;
    static constexpr qint64 bytesPerProcessSample = 75;
    static constexpr qint64 samplesPerDay = daySeconds / flushSeconds * 27;
    static constexpr qint64 processSamplesPerDay = daySeconds / 60 * 24;
    static constexpr qint64 estimatedBytesPerDay =
        samplesPerDay * bytesPerSample + processSamplesPerDay * bytesPerProcessSample;

    // The application's data folder, ~/.local/share/orlicat (not created here).
    static QString directory();
    static QString fileName() { return QStringLiteral("history.sqlite"); }
    static QString fileURL();
    static const char *schema();

    // What an open gives: a connection, or the error text when there is none;
    // and where a damaged file was set aside, when one was.
    struct DatabaseOpen
    {
        SqliteConnection db;
        QString error;
        std::optional<QString> setAside;
    };
    // Opens (creating) the database at `path` and runs `schema`; a file that is
    // corrupt or not a database is set aside as "<path>.bad-<UTC time>" with
    // its -wal and -shm files and a new one is made. Nothing is ever deleted:
    // a file that cannot be set aside is left as it is and not opened. Runs on
    // the caller's thread and keeps no state.
    static DatabaseOpen openDatabase(const QString &path, const char *schema);
    // After a statement failed with `failure`: when the code says the file is
    // damaged and SQLite's quick check agrees, the file and its journals are
    // set aside and `db` is closed; the new path. Queue of the connection only.
    static std::optional<QString> setAsideIfDamaged(SqliteConnection &db, const QString &path, int failure);
    // Why the file at `path` cannot serve as a database (a link, another
    // user's, a folder, a pipe, no read and write permission), in words.
    static QString unusableFileReason(const QString &path);
    // Opens history.sqlite with schema() and brings samples stored by an
    // earlier version into the current layout; a database that cannot be
    // brought there is not opened and is left as it was.
    static DatabaseOpen openHistory(const QString &path);

    // Absent companion locations are placed beside `url`.
    HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL = {},
                 std::optional<QString> speedTestsURL = {});
    HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL,
                 std::optional<QString> speedTestsURL, UserDefaults &defaults, const Clock &clock,
                 QObject *parent = nullptr);
    ~HistoryStore() override;

    // Whether every store has opened (or failed to) and the stored facts are read.
    bool isReady() const { return m_ready; }
    ProcessHistory &processes() { return *m_processes; }
    EventStore &events() { return *m_events; }
    SpeedTestStore &speedTests() { return *m_speedTests; }
    QString url() const { return m_url; }
    ChartLoads &loads() { return m_loads; }
    SerialQueue &queue() { return m_queue; }

    // The last open or write failure; absent while all is well.
    const std::optional<QString> &lastError() const { return m_lastError; }
    // Why samples are held back for now; absent while they are written.
    const std::optional<HistoryPause> &pause() const { return m_pause; }
    // What else the Settings row tells; `notesChanged` says when it changes.
    const HistoryNotes &notes() const { return m_notes; }
    // The damaged databases and foreign journals set aside, at the open or
    // later (full paths); a later one is announced by `lastErrorChanged`.
    const QStringList &setAsideFiles() const { return m_setAside; }
    // The wait before the rewrite is tried again after it stopped, doubled
    // at each further stop up to `cap`.
    void setRewriteBackoff(std::chrono::milliseconds first, std::chrono::milliseconds cap);

    // Adds one value of a metric key; values that are not finite are dropped.
    void record(const QString &metric, double value);
    // Closes the current 10-second period (the flush timer's step).
    void flush();
    // Writes the day's battery-health row, the first valid one of each local day.
    void recordBatteryHealth(double healthPercent, qint64 cycleCount, std::optional<double> designCapacity,
                             const QDateTime &now);

    // Applies the retention setting to every store, measured from a time the
    // clock cannot have invented: never on a run whose clock is ahead of all
    // that is stored by more than a day (until it has kept time for a day),
    // and never while the user's retention is unknown because the settings
    // file could not be read. A retention gone from readable settings gives
    // way to the one last applied (the notes say so) until the user chooses
    // again. Rows a clock ahead wrote are dropped once the clock is back.
    void pruneToRetention(const QDateTime &now);
    // Deletes what is older than `retentionSeconds` before `now`, in every
    // store, but never a row newer than the newest stored row minus the
    // retention: a clock running far ahead (before time sync at boot) must
    // not empty the stores.
    void prune(const QDateTime &now, qint64 retentionSeconds);
    void compact();
    void deleteAll();
    quint64 fileSizeBytes() const;
    // Writes everything pending, in all stores, and returns when it is written
    // or at `deadline`; whether it was written by then.
    bool flushNow(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    // Waits for `written` until `deadline` (none at the largest); whether it came.
    static bool writtenBy(std::future<void> &written, std::chrono::steady_clock::time_point deadline);
    // The same without waiting: `done` runs on the main thread once every
    // store has written, unless `context` is gone by then.
    void flushSoon(QObject *context, std::function<void()> done);

    // Charts: the metric over the range, averaged in SQL into at most about
    // maxPoints buckets; cached and loaded on the queue.
    StoredSeriesCache<QList<Sample>>::Entry storedSeries(const QString &metric, TimeRange range, int maxPoints);
    // The uncached read behind it; synchronous.
    QList<Sample> readSamples(const QString &metric, TimeRange range, int maxPoints);

    // Reads over the stored samples (HistoryReads.cpp). The read… operations
    // are synchronous, run on the queue (directly when already there) and
    // answer empty without a connection.

    // An in-memory series cut to the range and scaled, recomputed at most
    // once per range bucket for series sampled faster than the bucket.
    QList<Sample> window(const QString &name, const TimeSeries &memory, TimeRange range, double scale,
                         int maxPoints);
    // One sample per local day, oldest first, today last: the metric's
    // amount over the day (bytes for the network metrics). Cached; observe
    // the entry's value.
    StoredSeriesCache<QList<Sample>>::Entry dailyTotals(HistoryMetric metric, int days);
    QList<Sample> readDailyTotals(HistoryMetric metric, int days);
    // Today's stored network bytes; (0, 0) until the day's totals have loaded.
    std::pair<double, double> dataToday();
    double readTotal(HistoryMetric metric, const QDateTime &from, const QDateTime &to);
    std::optional<double> readMedian(const QString &metric, const QDateTime &from, const QDateTime &to);
    bool readHasSamples(HistoryMetric metric, const QDateTime &from, const QDateTime &to);
    // The median battery drain in watts (positive) over the last days, from
    // rows below the threshold; none with fewer than minimumRows such rows.
    std::optional<double> readTypicalDrain(int days, const QDateTime &now, double dischargeThreshold,
                                           qint64 minimumRows);
    // Battery health by day, cached; observe the entry's value.
    StoredSeriesCache<QList<Sample>>::Entry batteryHealthHistory();
    QList<BatteryHealthDay> readBatteryHealth();

    // The summary of the last seven days, cached under "week"; the open
    // events are taken now, on the main thread, and the read runs on the
    // queue. Observe the entry's value.
    StoredSeriesCache<WeeklySummary>::Entry weeklySummary(double lifetime);
    // The uncached computation behind it; synchronous.
    WeeklySummary readWeeklySummary(const QList<ProblemEvent> &ongoing, const QDateTime &now);

Q_SIGNALS:
    void ready();
    void lastErrorChanged();
    void pauseChanged();
    void notesChanged();

private:
    struct Pending
    {
        double sum = 0;
        qint64 count = 0;
    };
    struct Row
    {
        QString key;
        qint64 timestamp = 0;
        double value = 0;
    };

    // What the open of history.sqlite found. Queue, then main thread.
    struct Opened
    {
        std::optional<qint64> newest;
        bool earlierLayout = false;
        std::optional<QString> setAside;
        std::optional<QString> error;
        std::optional<std::pair<qint64, qint64>> rewriteRows;
    };
    Opened openOnQueue();
    void opened(const Opened &opened);
    void eventsOpened(const EventStore::Opened &opened);
    void noteNewest(std::optional<qint64> stamp);
    // One of the three opens has answered; the last makes the store ready.
    void partReady();

    void writeUnwritten();
    // After a statement failed with `failure`: a file found damaged is set
    // aside and a new one opened. None when nothing was set aside; else the
    // new file's open error, empty when it opened. Queue only.
    std::optional<QString> mendDamage(int failure);
    // The unwritten rows in one transaction of `m_db`. Queue only.
    std::optional<QString> writeRows(int *failure = nullptr);
    // Drops the oldest unwritten rows beyond the cap, and says so. Queue only.
    void capUnwritten();
    // At quit while the file waits for its rewrite: the unwritten rows go into
    // a table of their own in the file, which the rewrite leaves alone. Queue only.
    void keepWaitingRows();
    // Moves the rows a run kept that way among the samples. Queue only.
    void adoptWaitingRows();
    // Notes a failed sync of the file, once. Queue only.
    void noteSyncFailure();
    void addSetAside(const QString &file);
    void setNotes(const HistoryNotes &notes);
    // The connection for a read that must see every closed period: what is
    // pending is written first. Queue only.
    sqlite3 *readConnection();
    // The sum of the pending rows of `metric` in [from, to). Queue only.
    double unwrittenSum(const QString &metric, qint64 from, qint64 to) const;
    // Rewrites the samples of an earlier layout on a thread of their own.
    void startRewrite();
    void rewriteEnded(const SampleRewrite::Outcome &outcome);
    static QString rewriteError(const SampleRewrite::Outcome &outcome);
    void setPause(const std::optional<HistoryPause> &pause);
    // Whether the file is empty or starts as every SQLite database does.
    static bool hasDatabaseHeader(const QString &path);
    // Moves a damaged database and its journals aside; the new path.
    static std::optional<QString> setDatabaseAside(const QString &path);
    // Moves a write-ahead log that is not the database's (and its index) aside; the new path.
    static std::optional<QString> setJournalAside(const QString &path);
    // Now as far as it can be trusted: none while this run's clock is ahead of
    // everything stored and has not yet kept time for a day.
    std::optional<QDateTime> trustedNow(const QDateTime &now) const;
    // Whether `days` (none: the stored value cannot be read) is the user's retention.
    bool retentionKnown(std::optional<int> days);
    void noteTrustedTime(const QDateTime &now);
    QList<Sample> readSamplesOnQueue(const QString &metric, TimeRange range, int maxPoints);
    void setLastError(const std::optional<QString> &error);
    // The retention the user chose (below 1: the default); none when the
    // stored value cannot be read as a number of days.
    std::optional<int> retentionDays() const;
    qint64 startOfTodayStamp() const;
    void query(const char *sql, const QString &metric, const QDateTime &from, const QDateTime &to,
               const std::function<void(sqlite3_stmt *)> &row);

    const Clock &m_clock;
    UserDefaults &m_defaults;
    QString m_url;
    SerialQueue m_queue;
    ChartLoads m_loads;
    StoredSeriesCache<QList<Sample>> m_stored;
    // The summary has loads of its own, so that it never holds the charts back.
    ChartLoads m_summaryLoads;
    StoredSeriesCache<WeeklySummary> m_summaries;
    std::unique_ptr<ProcessHistory> m_processes;
    std::unique_ptr<EventStore> m_events;
    std::unique_ptr<SpeedTestStore> m_speedTests;
    // The rewrite of an earlier layout, abandoned (not awaited) with the store.
    SerialQueue m_rewriteQueue{QStringLiteral("me.orlicat.history-rewrite")};

    // Main thread.
    QHash<QString, Pending> m_pending;
    std::optional<QString> m_batteryHealthDay;
    std::optional<QString> m_lastError;
    std::optional<HistoryPause> m_pause;
    HistoryNotes m_notes;
    QStringList m_setAside;
    QTimer *m_rewriteTimer = nullptr;
    std::chrono::milliseconds m_firstRewriteDelay = std::chrono::minutes(5);
    std::chrono::milliseconds m_rewriteDelayCap = std::chrono::hours(4);
    std::chrono::milliseconds m_rewriteDelay = m_firstRewriteDelay;
    // Rows rewritten and left at the last count (at the open or a rewrite's end).
    std::optional<std::pair<qint64, qint64>> m_rewriteRows;
    QTimer *m_flushTimer = nullptr;
    QTimer *m_pruneTimer = nullptr;
    struct Window
    {
        qint64 quantum = 0;
        std::optional<int> latest;
        QList<Sample> samples;
    };
    QHash<QString, Window> m_windows;
    // The clock at this run's start and the newest time stored before it.
    QDateTime m_launchWall;
    double m_launchMonotonic = 0;
    std::optional<qint64> m_anchor;
    // Until ready: the newest stored time so far, the opens still awaited,
    // the facts the event log keeps, and what waits for them.
    std::optional<qint64> m_newestStored;
    int m_partsLeft = 3;
    bool m_ready = false;
    QHash<QString, qint64> m_facts;
    bool m_pruneDue = false;
    bool m_trustedTimeDue = false;
    // A write that did not end in time: closing leaves the queue behind.
    bool m_stalled = false;
    // The facts a prune reads, kept in memory once the event log has opened: only this
    // store writes them, and the hourly prune must not wait for the event log.
    std::optional<qint64> m_lastRetentionDays;
    bool m_retentionUnknown = false;
    bool m_futureChecked = false;
    bool m_saidUntrusted = false;
    bool m_saidUnknown = false;

    // Queue only.
    SqliteConnection m_db;
    DatabaseReopen m_reopen;
    QHash<QString, qint64> m_metricIds;
    QList<Row> m_unwritten;
    const int m_flushesPerWrite = flushesPerWriteFor(qgetenv(writeSecondsVariable));
    int m_flushesSinceWrite = 0;
    // The file waits for (or is in) its rewrite: not opened here meanwhile.
    bool m_rewritePending = false;
};

} // namespace Orlicat
