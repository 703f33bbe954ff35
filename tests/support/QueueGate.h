#pragma once

#include "Core/AbandonableQueue.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Orlicat::TestSupport {

// Holds whatever thread enters it, as a folder whose server stopped answering
// holds a read: until released, or at most `limit`, so that a wait for it
// shows as a failed check rather than a test that never ends. Copies share
// the gate, so that work left behind may keep it.
class QueueGate
{
public:
    explicit QueueGate(std::chrono::seconds limit = std::chrono::seconds(10))
        : m_state(std::make_shared<State>())
    {
        m_state->limit = limit;
    }

    // Holds the calling thread.
    void hold() const { hold(*m_state); }
    // Holds `queue` with its next item; returns once the item is held.
    void holdOn(AbandonableQueue &queue) const
    {
        queue.async(m_state, [](State &state) { hold(state); });
        waitUntilHeld();
    }
    void waitUntilHeld() const
    {
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait(lock, [&] { return m_state->held; });
    }
    void release() const
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    // Whether a hold ended by the limit, not by release(): someone waited for it.
    bool heldToTheLimit() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->timedOut;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::chrono::seconds limit{10};
        bool held = false;
        bool open = false;
        bool timedOut = false;
    };

    static void hold(State &state)
    {
        std::unique_lock lock(state.mutex);
        state.held = true;
        state.changed.notify_all();
        if (!state.changed.wait_for(lock, state.limit, [&] { return state.open; }))
            state.timedOut = true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace Orlicat::TestSupport
