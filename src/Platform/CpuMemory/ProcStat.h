#pragma once

#include <QByteArrayView>
#include <QList>

#include <array>
#include <cstdint>
#include <optional>

namespace Orlicat {

// The cumulative tick counters of one /proc/stat "cpu" line, in the kernel's
// column order: user, nice, system, idle, iowait, irq, softirq, steal. Guest
// time is left out because the kernel already counts it inside user and nice.
struct CpuTicks
{
    enum Column { user, nice, system, idle, iowait, irq, softirq, steal, columnCount };
    std::array<std::uint64_t, columnCount> columns{};

    bool operator==(const CpuTicks &) const = default;
};

// The counters of one logical processor, with the number of its "cpuN" line.
struct CoreTicks
{
    int cpu = 0;
    CpuTicks ticks;

    bool operator==(const CoreTicks &) const = default;
};

// What one read of /proc/stat yields. Each half is none when it could not be
// read whole: a file cut short never passes for a machine with fewer processors.
struct CpuLoad
{
    std::optional<CpuTicks> machine;
    std::optional<QList<CoreTicks>> cores;
};

// The four processor states of the load figures, as tick differences.
struct CpuStateDeltas
{
    double user = 0;
    double system = 0;
    double idle = 0;
    double nice = 0;

    double sum() const { return user + system + idle + nice; }
    bool operator==(const CpuStateDeltas &) const = default;
};

CpuLoad parseProcStat(QByteArrayView text);

// Ticks elapsed between two readings of one counter. A counter that went
// backwards (a processor brought back online, the kernel's iowait
// bookkeeping) gives 0, never a negative or wrapped difference.
constexpr std::uint64_t tickDelta(std::uint64_t current, std::uint64_t previous)
{
    return current >= previous ? current - previous : 0;
}

// How Linux's columns fold into the four states, the one place this is decided:
//   user   = user
//   nice   = nice
//   system = system + irq + softirq (work the kernel does on the machine's behalf)
//   idle   = idle + iowait + steal  (waiting on devices, or time the hypervisor
//                                    gave to another guest: not load of ours)
// Each column is differenced on its own before summing, so one column that
// went backwards cannot cancel another's progress.
CpuStateDeltas cpuStatesBetween(const CpuTicks &current, const CpuTicks &previous);

} // namespace Orlicat
