/*
 * Builds one total per owner in two passes that share the groupOf lookup: first the live rows for
 * CPU, memory, disk and energy, then the network rates, which are keyed by pid and must be turned
 * into process keys. Groups stand in the order in which their owners are first met.
 */
#include "Monitors/Processes/ProcessGroups.h"

#include "Core/SpareRoom.h"

namespace Orlicat {

namespace {

// Keeps "no reading" apart from zero: none and 5 give 5, while a sum stays empty if no member had
// a value.
void addOptional(std::optional<double> &sum, const std::optional<double> &value)
{
    if (value)
        sum = sum.value_or(0) + *value;
}

} // namespace

const std::vector<ProcessCycleFigures> &ProcessGroups::group(const LiveProcesses &live,
                                                        const QHash<ProcessKey, ProcessKey> &owners,
                                                        const QHash<qint32, NetworkUsage::Rate> &rates)
{
    // Most processes are their own group: their slot is found by their place
    // in the live list, other owners by a lookup.
    const std::vector<LiveProcess> &entries = live.entries();
    m_grouped.clear();
    reserveAnew(m_grouped, qsizetype(entries.size()));
    reserveAnew(m_groupOfLive, qsizetype(entries.size()));
    m_groupOfLive.assign(entries.size(), -1);
    QHash<ProcessKey, qsizetype> otherGroups;
    // With A at live index 0 and its helper B at 1, A opens group 0 and B, resolved to A, finds
    // slot 0 filled and adds to the same row.
    auto groupOf = [&](const ProcessKey &key) -> ProcessCycleFigures & {
        const auto owned = owners.constFind(key);
        const ProcessKey owner = owned == owners.cend() ? key : *owned;
        const LiveProcess *entry = live.entry(owner);
        qsizetype *slot = nullptr;
        if (entry) {
            slot = &m_groupOfLive[size_t(entry - entries.data())];
        } else {
            auto it = otherGroups.find(owner);
            if (it == otherGroups.end())
                it = otherGroups.insert(owner, -1);
            slot = &*it;
        }
        // Slots hold indices because emplace_back may move the rows; for the same reason a
        // returned reference is good only until the next groupOf call.
        if (*slot < 0) {
            *slot = qsizetype(m_grouped.size());
            m_grouped.emplace_back().key = owner;
        }
        return m_grouped[size_t(*slot)];
    };
    for (const LiveProcess &entry : entries) {
        if (!entry.hasRow)
            continue;
        const LiveFigures &row = entry.row;
        ProcessCycleFigures &group = groupOf(entry.key);
        group.cpuPercent += row.cpuPercent;
        group.memoryBytes += row.memoryBytes;
        addOptional(group.diskRead, row.diskRead);
        addOptional(group.diskWrite, row.diskWrite);
        addOptional(group.energyWatts, row.energyWatts);
    }
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        // A process that is gone by now has no row to carry its traffic.
        const auto key = live.keyOf(it.key());
        if (!key)
            continue;
        // A live process skipped above for having no row can still open a group here, with network
        // figures alone.
        ProcessCycleFigures &group = groupOf(*key);
        group.networkIn += it->bytesIn;
        group.networkOut += it->bytesOut;
    }
    return m_grouped;
}

} // namespace Orlicat
