#pragma once

#include "History/Sqlite.h"
#include "History/StoreFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

namespace Orlicat {

class HistoryStatus;
class RewriteSchedule;

// history.sqlite's connection and the samples that wait for it: the averages
// of each flush are kept until a write puts them in one transaction, and
// every statement that changes the file runs here. Lives on the store's
// queue: every member runs there; what the main thread must know is posted
// to the status and the rewrite schedule.
class HistoryWriter final
{
public:
    // Each key's rows sit inside a clustered table, so a transaction rewrites a
    // page or two per key however few rows it adds (the log's index stays in
    // memory): about 60 KB reach the disk at each write,
    // written every ten minutes. A crash or a power cut loses at most this much.
    static constexpr int flushesPerWrite = 60;
    // Seconds between writes when set (tests that read the file while the
    // program runs); rounded up to whole flushes.
    static constexpr const char *writeSecondsVariable = "ORLICAT_HISTORY_WRITE_SECONDS";
    // The flushes per write that `writeSeconds` (the variable's value) asks
    // for; flushesPerWrite when it is empty or no positive number.
    static int flushesPerWriteFor(const QByteArray &writeSeconds);
    static constexpr qsizetype unwrittenCap = 200000;

    // history.sqlite's schema: the samples and the daily battery health.
    static const char *schema();

    // A metric's values summed over the current period.
    struct Pending
    {
        double sum = 0;
        qint64 count = 0;
    };
    // What the open of history.sqlite found.
    struct Opened
    {
        std::optional<qint64> newest;
        bool earlierLayout = false;
        std::optional<QString> setAside;
        std::optional<QString> error;
        std::optional<std::pair<qint64, qint64>> rewriteRows;
    };

    HistoryWriter(const QString &url, HistoryStatus &status, RewriteSchedule &rewrite);

    Opened open();
    // Opens the file again once its rewrite has finished, and writes what waited.
    void reopenAfterRewrite();
    // Closes a period: one averaged row per metric, written at every
    // flushesPerWrite-th period.
    void addPeriod(const QHash<QString, Pending> &taken, qint64 timestamp);
    void writeUnwritten();
    // At quit: what waits is written (or kept in the file while it waits for
    // its rewrite) and the connection closes.
    void close();
    // After a statement failed with `failure`: a file found damaged is set
    // aside and a new one opened. None when nothing was set aside; else the
    // new file's open error, empty when it opened.
    std::optional<QString> mendDamage(int failure);
    // The same after a read whose last step answered `step`.
    void mendAfterRead(SqliteStatement &statement, int step);
    // The day's check of the whole file (see StoreCheck): a damaged one is
    // set aside at once and its readable rows go into a new one.
    void checkIfDue(qint64 now);
    // The one member the main thread may use too, to stop a check.
    StoreCheck &check() { return m_file.check(); }
    sqlite3 *connection() const { return m_file.connection(); }
    // The connection for a read that must see every closed period: what is
    // pending is written first.
    sqlite3 *readConnection();
    // The sum of the pending rows of `metric` in [from, to).
    double unwrittenSum(const QString &metric, qint64 from, qint64 to) const;

    void writeBatteryHealth(const QString &day, double healthPercent, qint64 cycleCount,
                            std::optional<double> designCapacity);
    // Deletes the samples stamped after `limit`.
    void dropAfter(qint64 limit);
    // The samples one prune step deletes at most: a step takes a fraction
    // of a second, so that a write queued meanwhile (the quit's) runs soon.
    static constexpr int pruneBatch = 10000;
    // One step of a prune: deletes up to pruneBatch of the samples before
    // `cutoff`, but none newer than the newest stored sample minus
    // `retentionSeconds`; whether some may be left. Once none is, the names
    // without samples go and the log is checkpointed.
    bool pruneStep(qint64 cutoff, qint64 retentionSeconds);
    void compact();
    void deleteAll();

private:
    struct Row
    {
        QString key;
        qint64 timestamp = 0;
        double value = 0;
    };

    // The unwritten rows in one transaction of `m_db`.
    std::optional<QString> writeRows(int *failure = nullptr);
    // Drops the oldest unwritten rows beyond the cap, and says so.
    void capUnwritten();
    // Readies a connection made during the run: one whose samples wait for
    // their rewrite is refused, and the rewrite asked for.
    std::optional<QString> prepareReopened(sqlite3 *db);
    // After a connection was made during the run.
    void reopened();
    // At quit while the file waits for its rewrite: the unwritten rows go into
    // a table of their own in the file, which the rewrite leaves alone.
    void keepWaitingRows();
    // Moves the rows a run kept that way among the samples.
    void adoptWaitingRows();
    // Notes a failed sync of the file, once.
    void noteSyncFailure();

    QString m_url;
    QPointer<HistoryStatus> m_status;
    QPointer<RewriteSchedule> m_rewrite;
    StoreFile m_file;
    QHash<QString, qint64> m_metricIds;
    QList<Row> m_unwritten;
    const int m_flushesPerWrite = flushesPerWriteFor(qgetenv(writeSecondsVariable));
    int m_flushesSinceWrite = 0;
    // The file waits for (or is in) its rewrite: not opened here meanwhile.
    bool m_rewritePending = false;
};

} // namespace Orlicat
