#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/TimeSeries.h"
#include "History/AppNetworkHistory.h"
#include "History/Sqlite.h"
#include "History/StoredSeries.h"
#include "Monitors/Processes/AppNetworkUsage.h"
#include "Settings/SettingsEnums.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class ChartLoads;
class CollectedStep;
class Clock;
struct ProcessHistoryFile;
struct ProcessUsage;

// The history of the tracked processes in processes.sqlite: one averaged
// minute per process, served back as chart series and export rows, and the
// per-application daily network bytes. The heartbeat's figures are summed in
// memory, averaged every 60 s and written with the day's network bytes in one
// transaction every ten minutes (each costs the log's index a few pages
// whatever the rows; quit and sleep write at once); every statement runs on the store's queue
// ("me.orlicat.process-history"), whose first task opens the file: the main
// thread never waits for it, and writes made before are queued behind the
// open. Main thread unless said otherwise.
class ProcessHistory final
{
public:
    static constexpr int flushSeconds = 60;
    // How long closing waits for the last write before leaving it behind,
    // unless a quit's deadline says otherwise (closeBy).
    static constexpr std::chrono::milliseconds closeWait{2000};
    // Longer than any write to a file that answers takes, a locked one included.
    static constexpr std::chrono::milliseconds writeWait{10'000};

    // The seven measures of one process, as a sum or as an average.
    struct Values
    {
        double cpu = 0;
        double memory = 0;
        double networkIn = 0;
        double networkOut = 0;
        // Absent where Linux cannot tell (another user's disk I/O, energy): never stored as 0.
        std::optional<double> diskRead;
        std::optional<double> diskWrite;
        std::optional<double> energy;

        // Adds another process of the same tick: a figure absent from both stays absent.
        Values &operator+=(const Values &other);
        bool operator==(const Values &) const = default;
    };

    // Sums of measures with how many values each one had: an average leaves
    // absent figures out, and one of absent figures alone is absent.
    class Sums
    {
    public:
        void add(const Values &values);
        // `count` values of measure `measure` (in the order of Values) adding up to `sum`.
        void add(int measure, double sum, qint64 count);
        Values average() const;

    private:
        std::array<double, 7> m_sum{};
        std::array<qint64, 7> m_count{};
    };

    // The seven measures as chart series; an absent figure is left out of its series.
    struct Series
    {
        QList<Sample> cpu;
        QList<Sample> memory;
        QList<Sample> networkIn;
        QList<Sample> networkOut;
        QList<Sample> diskRead;
        QList<Sample> diskWrite;
        QList<Sample> energy;

        void append(const Values &values, int id, const QDateTime &date);
        bool operator==(const Series &) const = default;
    };

    using RowBody = std::function<void(const QString &key, const QString &name, const QDateTime &date,
                                       const Values &values)>;

    static QString fileName() { return QStringLiteral("processes.sqlite"); }
    // The default file in the data folder.
    static QString fileURL();
    static const char *schema();
    // The store the history store owns for `url`; its charts report to `loads`.
    static std::unique_ptr<ProcessHistory> create(const QString &url, ChartLoads &loads, const Clock &clock);

    ProcessHistory(const QString &url, ChartLoads &loads, const Clock &clock);
    ~ProcessHistory();

    ProcessHistory(const ProcessHistory &) = delete;
    ProcessHistory &operator=(const ProcessHistory &) = delete;

    // What the open found.
    struct Opened
    {
        bool open = false;
        // Where a damaged file was set aside.
        std::optional<QString> setAside;
        // The newest stored sample's time.
        std::optional<qint64> newestStamp;
    };

    QString url() const { return m_url; }
    // Called on the store's queue with the new path when a file found damaged
    // during the run was set aside (the store goes on in a new file).
    void setOnSetAside(QueueWork::OwnedCall<void(const QString &)> onSetAside);
    // Today's per-application bytes: those counted since launch at once, the
    // stored ones of the day added once the store has read them.
    AppNetworkHistory &network() { return m_network; }
    // Hands what the open found to `then` on the main thread, unless `context` is gone by then.
    void whenOpen(QObject *context, std::function<void(const Opened &)> then);

    // One heartbeat of the tracked processes' figures.
    void record(const QList<ProcessUsage> &tracked);
    // Closes the current minute (the flush step).
    void flush();
    // Writes everything pending and returns when it is written, or after
    // `wait` (a folder that stopped answering); whether it was written. A
    // write left behind ends by itself, and the destructor then waits for
    // nothing.
    bool flushNow(std::chrono::milliseconds wait = writeWait);
    // The same without waiting; `written` runs on the store's queue afterwards.
    void flushSoon(QueueWork::OwnedCall<void()> written);
    // The last write did not end in time (a quit's): closing waits for nothing.
    void leaveBehind() { m_stalled = true; }
    // Closing waits for the last write no later than `by` (a quit's deadline) rather than closeWait.
    void closeBy(std::chrono::steady_clock::time_point by) { m_closeBy = by; }

    // One process over a range, in at most about maxPoints buckets of at least
    // a minute, with a live point for the minute in progress; none before the
    // first load.
    std::optional<Series> series(const QString &key, TimeRange range, int maxPoints);

    // Deletes what is older than the retention before `now`, but never a row
    // newer than the newest stored row minus the retention.
    void prune(const QDateTime &now, qint64 retentionSeconds);
    void compact();
    void deleteAll();
    // Checks the whole file on the store's queue when a day has passed since
    // its last check; stopCheck() ends one that runs (any write that must not wait).
    void checkFile();
    void stopCheck();
    quint64 fileSizeBytes() const;
    // Deletes samples and per-app days after `limit` (seconds since 1970):
    // rows a clock running ahead wrote.
    void dropAfter(qint64 limit);

    // Every stored sample in [from, to] of the file at `url`, grouped by
    // process, through a read-only connection of its own, without a store;
    // the error text on failure.
    static std::optional<QString> forEachRow(const QString &url, const QDateTime &from, const QDateTime &to,
                                             const RowBody &body);

    static qint64 bucketSeconds(TimeRange range, int maxPoints);

private:
    // Tests hold the queue.
    friend struct ProcessHistoryQueue;

    // Prunes in steps, each its own item on the queue.
    void pruneSteps(qint64 cutoff, qint64 retentionSeconds);

    struct PendingEntry
    {
        QString name;
        Sums sums;
        int ticks = 0;
    };

    const Clock &m_clock;
    QString m_url;
    std::shared_ptr<ProcessHistoryFile> m_disk;
    AbandonableQueue m_queue;
    StoredSeriesCache<Series> m_stored;
    AppNetworkHistory m_network;

    // Main thread.
    QHash<QString, PendingEntry> m_pending;
    std::unique_ptr<CollectedStep> m_flushStep;
    // The last write waited for did not end in time.
    bool m_stalled = false;
    std::optional<std::chrono::steady_clock::time_point> m_closeBy;
};

} // namespace Orlicat
