/*
 * Runs the quit's steps one after another within a single call: first five plain steps, then six
 * that are each handed a time budget, then the planning of the weekly digest. Each budget is
 * worked out just before its step from the shared deadline and a fresh reading of the clock.
 */
#include "App/OrderedShutdown.h"

#include <QSemaphore>

#include <memory>

namespace Orlicat {

OrderedShutdown::OrderedShutdown(Steps steps, QuitDeadline quit, std::function<Clock::time_point()> now)
    : m_steps(std::move(steps))
    , m_quit(quit)
    , m_now(std::move(now))
{
}

OrderedShutdown::Outcome OrderedShutdown::run()
{
    Outcome outcome;
    if (m_ran)
        return outcome;
    // Set before any step runs, so a call made from inside a step returns at once with `ran`
    // false.
    m_ran = true;
    outcome.ran = true;

    const auto step = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    // Told what is left when it begins: a slow step before takes only its own share.
    const auto wait = [this](const Wait &f, QuitDeadline::Step share) {
        if (f)
            f(m_quit.left(share, m_now()));
    };
    using Step = QuitDeadline::Step;
    step(m_steps.releaseHotkey);
    step(m_steps.stopStatusTimer);
    step(m_steps.stopMonitors);
    step(m_steps.finishSpeedTests);
    step(m_steps.queueLastWrites);

    wait(m_steps.saveSettings, Step::settings);
    wait(m_steps.drainSpeedTestStore, Step::speedTests);
    wait(m_steps.flushEvents, Step::events);
    wait(m_steps.flushHistory, Step::history);
    wait(m_steps.flushProcessHistory, Step::processHistory);
    wait(m_steps.writeFinalWidgetSnapshot, Step::widget);

    if (m_steps.planDigest && m_steps.digestEnabled && m_steps.digestEnabled()) {
        outcome.digestPlanned = true;
        // Shared with the completion, which may come after we stopped waiting.
        auto planned = std::make_shared<QSemaphore>();
        m_steps.planDigest([planned] { planned->release(); });
        // The smaller of the two counts: with 2000 ms left the wait is 500 ms, with 120 ms left it
        // is 120 ms.
        const std::chrono::milliseconds left = std::min(m_quit.left(Step::digest, m_now()), digestWait);
        outcome.digestConfirmed = planned->tryAcquire(1, int(left.count()));
    }
    return outcome;
}

} // namespace Orlicat
