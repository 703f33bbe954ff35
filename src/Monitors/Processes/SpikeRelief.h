#pragma once

#include <QtGlobal>

#include <optional>

namespace Orlicat {

// When the memory a spike of processes left behind is worth handing back to
// the system: once their count has fallen far below its peak and the tables
// have shrunk to it (they take two cycles), and at most once a minute.
class SpikeRelief
{
public:
    enum class Step {
        none,
        fell,     // the count fell far below its peak: tables kept by process are to be read anew
        giveBack, // the heap's free pages are due to go back
    };

    // Takes a cycle's count of live processes, at `now` (monotonic seconds).
    Step next(qsizetype processes, double now);

    static constexpr int settleCycles = 2;
    static constexpr double minimumInterval = 60;

private:
    qsizetype m_peak = 0;
    int m_cyclesSinceFall = 0;
    std::optional<double> m_lastGiven;
};

} // namespace Orlicat
