/*
 * Each cycle track() gathers the leading rows of every ranking plus the pinned process, completes
 * them once and appends them to their traces. followPinned() then refreshes the pinned row from
 * that same list, so it has to run after m_tracked is replaced. pin() changes the pinned process
 * between cycles and fills its row from what is already published.
 */
#include "Monitors/Processes/ProcessTracking.h"

#include "Core/Clock.h"

namespace Orlicat {

ProcessTracking::ProcessTracking(const ProcessRankings &rankings, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_rankings(rankings)
    , m_clock(clock)
{
}

void ProcessTracking::track(const std::vector<ProcessCycleFigures> &rows, const LiveProcesses &live,
                            const CompleteRow &complete)
{
    std::vector<qsizetype> wanted;
    for (ProcessSort sort : allCases<ProcessSort>()) {
        const std::vector<qsizetype> top = rankedIndices(rows, sort, 12);
        wanted.insert(wanted.end(), top.begin(), top.end());
    }
    // Added even when it ranks nowhere; otherwise its trace would stop growing and followPinned()
    // would find no fresh row.
    if (const auto pinnedKey = m_pinnedPID.get()) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == *pinnedKey)
                wanted.push_back(qsizetype(i));
    }
    // In row order, each once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    QList<ProcessUsage> tracked;
    for (const qsizetype index : wanted)
        tracked.append(complete(rows[size_t(index)]));
    m_tracked = tracked;

    const QDateTime date = m_clock.now();
    const double uptime = m_clock.monotonicSeconds();
    // In place: a copy of every trace each cycle would cost more than the rest of the cycle.
    m_traces.modify(
        [&](QHash<ProcessKey, ProcessTrace> &traces) {
            for (const ProcessUsage &row : std::as_const(tracked)) {
                ProcessTrace &trace = traces[row.key()];
                trace.append(row, date);
                trace.lastSeen = uptime;
            }
            for (auto it = traces.begin(); it != traces.end();) {
                // A living process that drops out of the rankings keeps its trace for a while:
                // last seen at 1000, it stays at 1329 and goes at 1330. An ended one goes at once.
                const bool keep = live.isAlive(it.key()) && !it->cpu.isEmpty() && uptime - it->lastSeen < 330;
                it = keep ? std::next(it) : traces.erase(it);
            }
        },
        [this] { Q_EMIT tracesChanged(); });

    followPinned(live);
}

// The pinned process's row is this cycle's, until the process ends; then it stays ended.
void ProcessTracking::followPinned(const LiveProcesses &live)
{
    const auto pinnedKey = m_pinnedPID.get();
    if (!pinnedKey)
        return;
    // The earlier value is included so that the state holds until pin() resets it.
    const bool ended = !live.isAlive(*pinnedKey) || m_pinnedEnded.get();
    m_pinnedEnded.set(ended, [this] { Q_EMIT pinnedEndedChanged(); });
    if (ended) {
        if (m_pinned.get())
            m_pinned.set(std::nullopt, [this] { Q_EMIT pinnedChanged(); });
    } else {
        // Without a matching row this cycle, the previous pinned row stays.
        for (const ProcessUsage &row : m_tracked)
            if (row.key() == *pinnedKey) {
                m_pinned.set(row, [this] { Q_EMIT pinnedChanged(); });
                break;
            }
    }
}

void ProcessTracking::pin(std::optional<ProcessKey> process)
{
    m_pinnedPID.set(process, [this] { Q_EMIT pinnedPIDChanged(); });
    m_pinnedEnded.set(false, [this] { Q_EMIT pinnedEndedChanged(); });
    std::optional<ProcessUsage> row;
    if (process) {
        // The main list comes second because a limit above 12 can show rows that are not tracked.
        // Found in neither, the row stays empty until a later track().
        for (const QList<ProcessUsage> *list : {&tracked(), &m_rankings.topProcesses()}) {
            for (const ProcessUsage &candidate : *list)
                if (candidate.key() == *process) {
                    row = candidate;
                    break;
                }
            if (row)
                break;
        }
    }
    m_pinned.set(row, [this] { Q_EMIT pinnedChanged(); });
}

} // namespace Orlicat
