#pragma once

#include <algorithm>
#include <chrono>

namespace Orlicat {

// The one deadline of a quit: set when quitting begins, shared by the watchdog
// that ends the process at its end and by every step that writes what waits.
// The steps draw from it in the order of what a user would miss most; each
// may take what is left but a reserve for every step after it, so that a slow
// step early on cannot leave nothing to the ones behind it, and no step waits
// past its own time.
class QuitDeadline
{
public:
    using Clock = std::chrono::steady_clock;

    // Most missed first. `close`: the stores closing as they go, after the other steps.
    enum class Step { settings, speedTests, events, history, processHistory, widget, digest, close };

    // From the quit's beginning to the watchdog's end.
    static constexpr std::chrono::milliseconds length{2500};
    // Kept for each later step, and once more for the process's own end after the last.
    static constexpr std::chrono::milliseconds reserve{150};

    explicit QuitDeadline(Clock::time_point begun) : m_end(begun + length) {}

    Clock::time_point end() const { return m_end; }
    // When `step` must have ended.
    Clock::time_point by(Step step) const { return m_end - reserve * (int(Step::close) - int(step) + 1); }
    // What is left for `step` at `now`; nothing once its time has passed.
    std::chrono::milliseconds left(Step step, Clock::time_point now) const
    {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(by(step) - now),
                        std::chrono::milliseconds(0));
    }

private:
    Clock::time_point m_end;
};

} // namespace Orlicat
