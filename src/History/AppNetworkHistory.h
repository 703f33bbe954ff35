#pragma once

#include "Monitors/Processes/AppNetworkUsage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Orlicat {

class AbandonableQueue;
struct ProcessHistoryFile;

// The per-application daily network bytes of the process history: those
// counted since launch at once, the day's stored ones added once read, and
// the increments handed to the file at each flush. Main thread; its file
// work runs on the process history's queue.
class AppNetworkHistory final
{
public:
    AppNetworkHistory(AbandonableQueue &queue, std::shared_ptr<ProcessHistoryFile> file);

    // Today's per-application bytes.
    AppNetworkTotals &totals() { return m_totals; }
    // Reads the stored totals of `day` into today's; queued before any of
    // this run's bytes, so that none is counted twice.
    void readStored(const QString &day);
    // One heartbeat of per-application network bytes (see AppNetworkTotals).
    void record(const QList<AppNetworkTotals::Usage> &usages, const std::optional<QDateTime> &sessionStartedAt,
                const QDateTime &now);
    // Hands the increments counted since the last flush to the file.
    void flush();
    // Forgets what was counted; totals read for the deleted history are dropped on arrival.
    void clear();

private:
    // Adds today's totals read after counting began; dropped when the history
    // was deleted since the read was asked for.
    void addStored(const QList<AppNetworkTotals::Usage> &stored, const QString &day, int generation);

    AbandonableQueue &m_queue;
    std::shared_ptr<ProcessHistoryFile> m_file;
    AppNetworkTotals m_totals;
    int m_deletions = 0;
};

} // namespace Orlicat
