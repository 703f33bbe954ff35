#include "App/OrderedShutdown.h"

#include <QSemaphore>

#include <memory>

namespace Orlicat {

OrderedShutdown::OrderedShutdown(Steps steps, std::chrono::milliseconds wait)
    : m_steps(std::move(steps))
    , m_wait(wait)
{
}

OrderedShutdown::Outcome OrderedShutdown::run()
{
    Outcome outcome;
    if (m_ran)
        return outcome;
    m_ran = true;
    outcome.ran = true;

    const auto step = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    step(m_steps.releaseHotkey);
    step(m_steps.stopStatusTimer);
    step(m_steps.stopMonitors);

    if (m_steps.planDigest && m_steps.digestEnabled && m_steps.digestEnabled()) {
        outcome.digestPlanned = true;
        // Shared with the completion, which may come after we stopped waiting.
        auto planned = std::make_shared<QSemaphore>();
        m_steps.planDigest([planned] { planned->release(); });
        outcome.digestConfirmed = planned->tryAcquire(1, int(m_wait.count()));
    }

    step(m_steps.writeFinalWidgetSnapshot);
    step(m_steps.flushHistory);
    step(m_steps.finishSpeedTests);
    step(m_steps.drainSpeedTestStore);
    return outcome;
}

} // namespace Orlicat
