#pragma once

#include "Monitors/Processes/LiveProcesses.h"
#include "Readings/ProcessRecords.h"
#include "Settings/SettingsEnums.h"

#include <QList>
#include <QObject>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace Orlicat {

// Turns a process's figures into its row, with the texts the views show.
using CompleteRow = std::function<ProcessUsage(const ProcessCycleFigures &)>;

// The positions of the first `count` rows of a ranking: filtered and ordered by
// the sort's key, descending; equal keys keep their input order, as a stable
// sort would. Keys and positions are ordered, not rows.
template <typename Rows>
std::vector<qsizetype> rankedIndices(const Rows &rows, ProcessSort sort, qsizetype count)
{
    auto key = [sort](const auto &row) -> double {
        switch (sort) {
        case ProcessSort::cpu: return row.cpuPercent;
        case ProcessSort::memory: return double(row.memoryBytes);
        case ProcessSort::network: return row.networkTotal();
        case ProcessSort::disk: return row.diskTotal();
        case ProcessSort::energy: return row.energyWatts.value_or(0);
        }
        return 0;
    };
    struct Ranked
    {
        double key;
        qsizetype index;
    };
    std::vector<Ranked> order;
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const double value = key(rows[size_t(i)]);
        if (sort == ProcessSort::cpu || sort == ProcessSort::memory || value > 0)
            order.push_back({value, i});
    }
    const auto before = [](const Ranked &a, const Ranked &b) {
        return a.key > b.key || (!(b.key > a.key) && a.index < b.index);
    };
    const auto kept = order.begin() + std::clamp<qsizetype>(count, 0, qsizetype(order.size()));
    if (kept == order.end())
        std::sort(order.begin(), order.end(), before);
    else
        std::partial_sort(order.begin(), kept, order.end(), before);
    std::vector<qsizetype> result;
    result.reserve(size_t(kept - order.begin()));
    for (auto it = order.begin(); it != kept; ++it)
        result.push_back(it->index);
    return result;
}

// What each process cycle ranks and publishes: the main list in the user's
// sort and length, the lists by network, disk and energy, the heaviest
// process per resource and the processor use of the visible processes.
// Main thread.
class ProcessRankings final : public QObject
{
    Q_OBJECT
public:
    explicit ProcessRankings(QObject *parent = nullptr);

    // Publishes the rankings of a cycle's rows (one per application or process).
    void publish(const std::vector<ProcessCycleFigures> &rows, const CompleteRow &complete);
    void setVisibleCPUSum(std::optional<double> sum);

    const QList<ProcessUsage> &topProcesses() const { return m_topProcesses; }
    const std::optional<ProcessUsage> &heaviestCPU() const { return m_heaviestCPU; }
    const std::optional<ProcessUsage> &heaviestMemory() const { return m_heaviestMemory; }
    const std::optional<ProcessUsage> &heaviestNetwork() const { return m_heaviestNetwork; }
    const std::optional<ProcessUsage> &heaviestEnergy() const { return m_heaviestEnergy; }
    std::optional<double> visibleCPUSum() const { return m_visibleCPUSum; }
    const QList<ProcessUsage> &topNetwork() const { return m_topNetwork; }
    const QList<ProcessUsage> &topDisk() const { return m_topDisk; }
    const QList<ProcessUsage> &topEnergy() const { return m_topEnergy; }

    ProcessSort sort() const { return m_sort; }
    void setSort(ProcessSort sort);
    int limit() const { return m_limit; }
    void setLimit(int limit);

private:
    QList<ProcessUsage> m_topProcesses;
    std::optional<ProcessUsage> m_heaviestCPU;
    std::optional<ProcessUsage> m_heaviestMemory;
    std::optional<ProcessUsage> m_heaviestNetwork;
    std::optional<ProcessUsage> m_heaviestEnergy;
    std::optional<double> m_visibleCPUSum;
    QList<ProcessUsage> m_topNetwork;
    QList<ProcessUsage> m_topDisk;
    QList<ProcessUsage> m_topEnergy;
    ProcessSort m_sort = ProcessSort::cpu;
    int m_limit = 5;
};

} // namespace Orlicat
