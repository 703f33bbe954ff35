#pragma once

#include <chrono>
#include <functional>

namespace Orlicat {

// The program's last steps, run once and strictly in order whatever ended it
// (the menu's Quit, SIGTERM, SIGINT, SIGHUP, the session's end). The only waits are
// the bounded wait for the weekly digest to be planned and the steps' own
// synchronous drains; nothing waits for work queued to the main thread.
//
// How to wire: the application fills the steps from its components and calls
// `run()` from `QCoreApplication::aboutToQuit` (the signal handlers and the
// menu's Quit all end in `quit()`). Steps left empty are skipped.
class OrderedShutdown
{
public:
    struct Steps
    {
        std::function<void()> releaseHotkey;
        std::function<void()> stopStatusTimer;
        std::function<void()> stopMonitors;
        std::function<bool()> digestEnabled;
        // Plans the weekly digest; calls `done` (from any thread) when planned.
        std::function<void(std::function<void()> done)> planDigest;
        std::function<void()> writeFinalWidgetSnapshot;
        std::function<void()> flushHistory;
        // Cancels a running speed test so that its late result is ignored, then finishes.
        std::function<void()> finishSpeedTests;
        // Returns once the speed-test store has written what was queued before.
        std::function<void()> drainSpeedTestStore;
    };

    // What happened, for the log and the tests.
    struct Outcome
    {
        bool ran = false;
        bool digestPlanned = false;
        bool digestConfirmed = false; // the planning finished within the wait
    };

    static constexpr std::chrono::milliseconds digestWait{500};

    explicit OrderedShutdown(Steps steps, std::chrono::milliseconds wait = digestWait);

    // Runs the steps the first time; later calls do nothing.
    Outcome run();
    bool hasRun() const { return m_ran; }

private:
    Steps m_steps;
    std::chrono::milliseconds m_wait;
    bool m_ran = false;
};

} // namespace Orlicat
