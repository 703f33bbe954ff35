#pragma once

#include "Platform/SysRoot.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace Orlicat {

// How the machine's processors are laid out: logical processors, physical
// cores, and the split into performance and efficiency cores where the
// hardware has two kinds.
struct CpuLayout
{
    int logicalProcessors = 0;
    int physicalCores = 0;
    // Both none when all cores are of one kind (or the kernel does not tell).
    std::optional<int> performanceCores;
    std::optional<int> efficiencyCores;

    bool operator==(const CpuLayout &) const = default;
};

// A kernel CPU list such as "0-3,8,10-11"; empty when malformed.
QList<int> parseCpuList(QByteArrayView text);

// Reads /sys/devices/system/cpu under `root`. Cores sharing a thread-sibling
// list count once. Two kinds of core are recognised from Intel's hybrid PMU
// folders (/sys/devices/cpu_core and cpu_atom) or, elsewhere, from differing
// cpu_capacity values: the cores of the lowest capacity are the efficiency
// cores, all others performance cores.
CpuLayout readCpuLayout(const SysRoot &root);

} // namespace Orlicat
