/*
 * Reduces a cycle's rows to ordered lists and single heaviest rows, which readers fetch through
 * the getters. Positions are ranked first, so only rows that get published go through complete().
 * A new sort or limit shows at the next publish().
 */
#include "Monitors/Processes/ProcessRankings.h"

namespace Orlicat {

ProcessRankings::ProcessRankings(QObject *parent)
    : QObject(parent)
{
}

void ProcessRankings::setSort(ProcessSort sort)
{
    m_sort = sort;
}

void ProcessRankings::setLimit(int limit)
{
    // A negative limit counts as 0, which leaves the main list empty.
    m_limit = std::max(0, limit);
}

void ProcessRankings::setVisibleCPUSum(std::optional<double> sum)
{
    m_visibleCPUSum = sum;
}

void ProcessRankings::publish(const std::vector<ProcessCycleFigures> &rows, const CompleteRow &complete)
{
    auto topOf = [&](ProcessSort sort, qsizetype count) {
        QList<ProcessUsage> list;
        for (const qsizetype index : rankedIndices(rows, sort, count))
            list.append(complete(rows[size_t(index)]));
        return list;
    };
    m_topProcesses = topOf(m_sort, m_limit);

    // The strict comparison keeps the earliest row on a tie: of 7, 9, 9 the second wins. No rows
    // give nullopt.
    auto heaviest = [&](auto greater) -> std::optional<ProcessUsage> {
        const ProcessCycleFigures *best = nullptr;
        for (const ProcessCycleFigures &row : rows)
            if (!best || greater(row, *best))
                best = &row;
        return best ? std::optional<ProcessUsage>(complete(*best)) : std::nullopt;
    };
    m_heaviestCPU =
        heaviest([](const ProcessCycleFigures &a, const ProcessCycleFigures &b) { return a.cpuPercent > b.cpuPercent; });
    m_heaviestMemory =
        heaviest([](const ProcessCycleFigures &a, const ProcessCycleFigures &b) { return a.memoryBytes > b.memoryBytes; });

    // rankedIndices drops rows without a value above zero here, so these lists, and the heaviest
    // taken from their first entries, may be empty.
    m_topNetwork = topOf(ProcessSort::network, 5);
    m_topDisk = topOf(ProcessSort::disk, 5);
    m_topEnergy = topOf(ProcessSort::energy, 5);
    m_heaviestNetwork = m_topNetwork.isEmpty() ? std::nullopt : std::optional<ProcessUsage>(m_topNetwork.first());
    m_heaviestEnergy = m_topEnergy.isEmpty() ? std::nullopt : std::optional<ProcessUsage>(m_topEnergy.first());
}

} // namespace Orlicat
