/*
 * Waits on a bare thread for a deadline and calls `end` there unless the destructor sets the
 * disarmed flag first; thread and owner share the state, so neither has to outlive the other.
 */
#include "Core/ExitWatchdog.h"

#include "Core/BareThread.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace Orlicat {

struct ExitWatchdog::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool disarmed = false;
};

ExitWatchdog::ExitWatchdog(Clock::time_point deadline, End end)
    : m_state(std::make_shared<State>())
{
    watch(m_state, deadline, std::move(end));
}

ExitWatchdog::~ExitWatchdog()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->disarmed = true;
    }
    m_state->changed.notify_all();
}

void ExitWatchdog::armForGood(Clock::time_point deadline, End end)
{
    watch(std::make_shared<State>(), deadline, std::move(end));
}

void ExitWatchdog::watch(std::shared_ptr<State> state, Clock::time_point deadline, End end)
{
    BareThread::run("exit-watchdog", [](const std::shared_ptr<State> &state, Clock::time_point deadline, const End &end) {
        std::unique_lock lock(state->mutex);
        // The predicate also catches a disarm that came before this wait began.
        if (state->changed.wait_until(lock, deadline, [&state] { return state->disarmed; }))
            return;
        // Runs with the mutex held: a destructor arriving now waits at its lock.
        end();
    }, std::move(state), deadline, std::move(end));
}

} // namespace Orlicat
