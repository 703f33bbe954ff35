#pragma once

#include "Monitors/Processes/LiveProcesses.h"
#include "Monitors/Processes/Observed.h"
#include "Monitors/Processes/ProcessRankings.h"
#include "Readings/ProcessRecords.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>
#include <vector>

namespace Orlicat {

class Clock;

// The processes worth following and their traces: the first dozen of every
// ranking and the process the user pinned, which is followed until it ends.
// Main thread.
class ProcessTracking final : public QObject
{
    Q_OBJECT
public:
    ProcessTracking(const ProcessRankings &rankings, const Clock &clock, QObject *parent = nullptr);

    // Follows a cycle's rows (one per application or process); traces of ended processes go.
    void track(const std::vector<ProcessCycleFigures> &rows, const LiveProcesses &live, const CompleteRow &complete);
    void pin(std::optional<ProcessKey> process);

    const QList<ProcessUsage> &tracked() const { return m_tracked; }
    const QHash<ProcessKey, ProcessTrace> &traces() const { return m_traces.get(); }
    std::optional<ProcessKey> pinnedPID() const { return m_pinnedPID.get(); }
    const std::optional<ProcessUsage> &pinned() const { return m_pinned.get(); }
    bool pinnedEnded() const { return m_pinnedEnded.get(); }

Q_SIGNALS:
    void tracesChanged();
    void pinnedPIDChanged();
    void pinnedChanged();
    void pinnedEndedChanged();

private:
    void followPinned(const LiveProcesses &live);

    const ProcessRankings &m_rankings;
    const Clock &m_clock;
    QList<ProcessUsage> m_tracked;
    Observed<QHash<ProcessKey, ProcessTrace>, NotifyPolicy::Always> m_traces;
    Observed<std::optional<ProcessKey>, NotifyPolicy::OnChange> m_pinnedPID;
    Observed<std::optional<ProcessUsage>, NotifyPolicy::Always> m_pinned;
    Observed<bool, NotifyPolicy::OnChange> m_pinnedEnded;
};

} // namespace Orlicat
