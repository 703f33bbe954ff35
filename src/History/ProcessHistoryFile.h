#pragma once

#include "History/DatabaseReopen.h"
#include "History/ProcessHistory.h"
#include "History/Sqlite.h"
#include "History/StoreCheck.h"
#include "Monitors/Processes/AppNetworkUsage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

// What the process history's queue works on: the connection to
// processes.sqlite and the rows not yet written. Lives on the store's queue
// and is shared with the queued work, so that work left behind by a store
// that went away (a folder that stopped answering) still has it.
struct ProcessHistoryFile
{
    static constexpr int flushesPerWrite = 10;
    static constexpr qsizetype unwrittenCap = 50000;

    struct Row
    {
        QString key;
        QString name;
        qint64 timestamp = 0;
        ProcessHistory::Values values;
    };

    explicit ProcessHistoryFile(const QString &url)
        : url(url)
        , reopen(url, ProcessHistory::schema())
    {
    }

    // Opens the file; the error text when it could not.
    std::optional<QString> open();
    void writeUnwritten();
    void writeNetworkTotals();
    QList<AppNetworkTotals::Usage> readNetworkTotals(const QString &day);
    ProcessHistory::Series readSeries(const QString &key, qint64 from, qint64 bucket);
    void pruneNetworkTotals(const QString &cutoffDay);
    // The samples one prune step deletes at most (see HistoryWriter::pruneBatch).
    static constexpr int pruneBatch = 10000;
    // One step of a prune: deletes up to pruneBatch of the samples before
    // `cutoff`, but none newer than the newest stored one minus
    // `retentionSeconds`; whether some may be left. The last step drops the
    // processes without samples and the days before the cut.
    bool pruneStep(qint64 cutoff, qint64 retentionSeconds);
    // After a statement (a write or a read) failed with `failure`: a file the
    // quick check finds damaged is set aside, said, and a new one opened;
    // whether it was set aside.
    bool mendDamage(int failure);
    // Carries the rows that still read from a file set aside into the new
    // one, once it is open.
    void carryRows();
    // The day's check of the whole file (see StoreCheck): a damaged one is
    // set aside at once and its readable rows go into a new one.
    void checkIfDue(qint64 now);

    const QString url;
    DatabaseReopen reopen;
    SqliteConnection db;
    std::function<void(const QString &)> onSetAside;
    std::optional<QString> setAside;
    // A file set aside whose rows wait for the new one.
    std::optional<QString> carryFrom;
    QList<Row> unwritten;
    int flushesSinceWrite = 0;
    // Stopped from the main thread too.
    StoreCheck check;
    QHash<AppNetworkTotals::DailyKey, AppNetworkTotals::Usage> unwrittenNetwork;
};

} // namespace Orlicat
