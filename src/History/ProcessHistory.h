#pragma once

#include "Monitors/Processes/AppNetworkUsage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace Orlicat {

class ChartLoads;
struct ProcessUsage;

// Where the heartbeat hands the process monitor's per-application network
// bytes, and what the history store asks of the per-process history
// (processes.sqlite): retention, compaction, deletion, size and the final
// flush. The per-process store fills it in; until then nothing is kept.
class ProcessHistory
{
public:
    virtual ~ProcessHistory() = default;
    virtual void recordNetworkUsage(const QList<AppNetworkTotals::Usage> &usages) = 0;
    // One heartbeat of the tracked processes' figures.
    virtual void record(const QList<ProcessUsage> &tracked) = 0;

    // Deletes what is older than the retention before `now`, but never a row
    // newer than the newest stored row minus the retention.
    virtual void prune(const QDateTime &now, qint64 retentionSeconds) = 0;
    virtual void compact() = 0;
    virtual void deleteAll() = 0;
    virtual quint64 fileSizeBytes() const = 0;
    // Writes everything pending synchronously.
    virtual void flushNow() = 0;

    static QString fileName() { return QStringLiteral("processes.sqlite"); }
    // The default file in the data folder.
    static QString fileURL();
    // The store the history store owns for `url`; its charts report to `loads`.
    static std::unique_ptr<ProcessHistory> create(const QString &url, ChartLoads &loads);
};

// Keeps nothing.
class NullProcessHistory final : public ProcessHistory
{
public:
    void recordNetworkUsage(const QList<AppNetworkTotals::Usage> &) override {}
    void record(const QList<ProcessUsage> &) override {}
    void prune(const QDateTime &, qint64) override {}
    void compact() override {}
    void deleteAll() override {}
    quint64 fileSizeBytes() const override { return 0; }
    void flushNow() override {}
};

} // namespace Orlicat
