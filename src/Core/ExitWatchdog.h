#pragma once

#include "Core/OwnedWork.h"

#include <chrono>
#include <memory>

namespace Orlicat {

// Ends the process at a deadline unless disarmed first: the last word when
// something the process waits for (a bus, a folder, a quit's step) has stopped
// answering. It runs on a bare thread (see BareThread), outside the queues, so
// that it depends on nothing else of the program; where no thread can be
// made, there is no watchdog, and the process relies on its own timeouts.
class ExitWatchdog final
{
public:
    using Clock = std::chrono::steady_clock;
    using End = QueueWork::OwnedCall<void()>;

    // `end` runs at `deadline` on the watchdog's thread and ends the process
    // (with _exit: nothing else of the program is to run then).
    ExitWatchdog(Clock::time_point deadline, End end);
    // Disarms it.
    ~ExitWatchdog();

    ExitWatchdog(const ExitWatchdog &) = delete;
    ExitWatchdog &operator=(const ExitWatchdog &) = delete;

    // One that nothing disarms, the process's own end included.
    static void armForGood(Clock::time_point deadline, End end);

private:
    struct State;
    static void watch(std::shared_ptr<State> state, Clock::time_point deadline, End end);

    std::shared_ptr<State> m_state;
};

} // namespace Orlicat
