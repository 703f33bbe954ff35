#pragma once

#include "Core/QuitDeadline.h"

#include <chrono>
#include <functional>

namespace Orlicat {

// The program's last steps, run once and strictly in order whatever ended it
// (the menu's Quit, SIGTERM, SIGINT, SIGHUP, the session's end). The only
// waits are the steps' own, each for at most what the quit's one deadline
// leaves it: the writes draw from it in the order of what a user would miss
// most (the settings, the speed-test results, the problem events, the history,
// the process history, the widget's last snapshot, the weekly digest), each
// leaving a reserve for those after it. Nothing waits for work queued to the
// main thread.
//
// How to wire: the application fills the steps from its components and calls
// `run()` from `QCoreApplication::aboutToQuit` (the signal handlers and the
// menu's Quit all end in `quit()`), with the deadline the watchdog has too.
// Steps left empty are skipped.
class OrderedShutdown
{
public:
    using Clock = QuitDeadline::Clock;
    // A step that waits, told for how long at most: what is left of the quit for it.
    using Wait = std::function<void(std::chrono::milliseconds left)>;

    struct Steps
    {
        std::function<void()> releaseHotkey;
        std::function<void()> stopStatusTimer;
        std::function<void()> stopMonitors;
        // Cancels a running speed test so that its late result is ignored, then finishes.
        std::function<void()> finishSpeedTests;
        // Hands every store its last write at once, so that they run side by
        // side while the earlier steps wait; the store steps below await them.
        std::function<void()> queueLastWrites;

        Wait saveSettings;
        // Returns once the speed-test store has written what was queued before.
        Wait drainSpeedTestStore;
        Wait flushEvents;
        Wait flushHistory;
        Wait flushProcessHistory;
        Wait writeFinalWidgetSnapshot;
        std::function<bool()> digestEnabled;
        // Plans the weekly digest; calls `done` (from any thread) when planned.
        std::function<void(std::function<void()> done)> planDigest;
    };

    // What happened, for the log and the tests.
    struct Outcome
    {
        bool ran = false;
        bool digestPlanned = false;
        bool digestConfirmed = false; // the planning finished within the wait
    };

    // The digest's planning never holds the quit longer than this, whatever is left.
    static constexpr std::chrono::milliseconds digestWait{500};

    // `now` reads the clock the deadline counts on (a test's own).
    OrderedShutdown(Steps steps, QuitDeadline quit, std::function<Clock::time_point()> now = Clock::now);

    // Runs the steps the first time; later calls do nothing.
    Outcome run();
    bool hasRun() const { return m_ran; }

private:
    Steps m_steps;
    QuitDeadline m_quit;
    std::function<Clock::time_point()> m_now;
    bool m_ran = false;
};

} // namespace Orlicat
