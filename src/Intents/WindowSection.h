#pragma once

#include "Alerts/Pillar.h"
#include "Readings/ProcessRecords.h"

#include <QHashFunctions>

#include <optional>
#include <utility>

namespace Orlicat {

// A place in the main window that a notification, a deep link or a menu opens.
struct WindowSection
{
    // In this order: hashing feeds the position.
    enum class Kind { overview, pillar, processes, process, machine, devices, events, summary, preferences };

    Kind kind = Kind::overview;
    std::optional<Pillar> pillar;     // for `pillar`
    std::optional<ProcessRef> process; // for `process`

    // Equal kinds with equal payloads: a process's pid, start time, name and
    // history key all count.
    bool operator==(const WindowSection &) const = default;

    static WindowSection of(Kind kind) { return {kind, {}, {}}; }
    static WindowSection ofPillar(Pillar pillar) { return {Kind::pillar, pillar, {}}; }
    static WindowSection ofProcess(ProcessRef process) { return {Kind::process, {}, std::move(process)}; }
    // The page of a ranked process, as the tables and the pillar pages open it.
    static WindowSection ofProcess(const ProcessUsage &usage)
    {
        return ofProcess(ProcessRef{usage.id, usage.startTime, usage.name, usage.historyKey});
    }
};

// The kind's position, then the payload: a pillar's raw value or the process reference.
inline size_t qHash(const WindowSection &section, size_t seed = 0) noexcept
{
    seed = qHashMulti(seed, int(section.kind));
    if (section.kind == WindowSection::Kind::pillar && section.pillar)
        return qHashMulti(seed, rawValue(*section.pillar));
    if (section.kind == WindowSection::Kind::process && section.process)
        return qHash(*section.process, seed);
    return seed;
}

} // namespace Orlicat
