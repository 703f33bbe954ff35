#pragma once

#include "Platform/CpuMemory/MemInfo.h"

#include <QByteArrayView>
#include <QFlags>

#include <optional>

namespace Orlicat {

// How hard the machine is pressed for memory.
enum class MemoryPressure { normal, warning, critical };

// One kind of memory-pressure event; events arrive as a set of these.
enum class MemoryPressureEvent { normal = 0x1, warning = 0x2, critical = 0x4 };
using MemoryPressureEvents = QFlags<MemoryPressureEvent>;

// One line of a pressure-stall file: the share of time (percent) that tasks
// were stalled, averaged over 10, 60 and 300 seconds.
struct PsiLine
{
    double avg10 = 0;
    double avg60 = 0;
    double avg300 = 0;

    bool operator==(const PsiLine &) const = default;
};

// /proc/pressure/memory: "some" task stalled, and "full": all of them at once.
struct MemoryPsi
{
    PsiLine some;
    PsiLine full;

    bool operator==(const MemoryPsi &) const = default;
};

// None unless both lines are there and whole.
std::optional<MemoryPsi> parseMemoryPsi(QByteArrayView text);

// The pressure levels from pressure-stall information (10-second averages):
//
//   level     when              why
//   critical  full ≥ 10 %       every runnable task waited for memory a tenth
//                               of the time: the machine as a whole thrashes
//   warning   some ≥ 10 %       some task waits for memory (reclaim,
//                               swap-in, refaults) a tenth of the time: work
//                               visibly slows down
//   normal    otherwise         stalls are rare and short
//
// The pressure events between samples use the same thresholds (see
// psiTriggers), so an event and the next sample mostly agree.
MemoryPressure pressureFromPsi(const MemoryPsi &psi);

// Without pressure-stall information (kernels before 4.20, or psi=0), the
// level comes from MemAvailable as a share of MemTotal:
//
//   level     when              why
//   critical  available < 5 %   the kernel is about to reclaim hard or kill
//   warning   available < 10 %  the file cache is nearly spent; swapping starts
//   normal    otherwise
MemoryPressure pressureFromAvailable(const MemInfo &info);

// Trigger lines written to /proc/pressure/memory (stall µs within a window
// µs; a 2 s window is the shortest that unprivileged processes may use).
struct PsiTrigger
{
    const char *line;
    MemoryPressureEvent event;
};
inline constexpr PsiTrigger psiTriggers[] = {
    {"some 200000 2000000", MemoryPressureEvent::warning},
    {"full 200000 2000000", MemoryPressureEvent::critical},
};

} // namespace Orlicat
