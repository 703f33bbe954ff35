#pragma once

#include "History/ProcessHistory.h"
#include "History/Sqlite.h"
#include "History/StoreFile.h"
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

    explicit ProcessHistoryFile(const QString &url);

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
    // Deletes samples after `limit` and the per-app days after `lastDay`.
    void dropAfter(qint64 limit, const QString &lastDay);
    // The newest stored sample's time; damage the read finds is mended.
    std::optional<qint64> newestStamp();
    void compact();
    // Empties the file and forgets the rows waiting.
    void deleteAll();
    sqlite3 *db() const { return store.connection(); }

    const QString url;
    // The file, its damage mended and its reopen; each connection is brought
    // to the current layout first.
    StoreFile store;
    QList<Row> unwritten;
    int flushesSinceWrite = 0;
    QHash<AppNetworkTotals::DailyKey, AppNetworkTotals::Usage> unwrittenNetwork;
};

} // namespace Orlicat
