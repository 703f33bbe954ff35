#include "Monitors/System/SSDHealthWatch.h"

#include "Core/Clock.h"

namespace Orlicat {

SSDHealthWatch::SSDHealthWatch(const Clock &clock, Reader read, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_read(std::move(read))
    , m_queue(QStringLiteral("me.orlicat.ssd-health"), SerialQueue::Priority::Utility)
{
}

SSDHealthWatch::~SSDHealthWatch()
{
    // A read waiting on a stalled drive is left to end by itself; it owns what it uses.
    m_queue.abandon();
}

void SSDHealthWatch::refreshIfDue()
{
    const double uptime = m_clock.monotonicSeconds();
    if (m_lastRead && uptime - *m_lastRead < healthPeriod)
        return;
    m_lastRead = uptime;
    // The read blocks while the drive answers; the result comes back on the main thread.
    m_queue.async(
        this, [](const Reader &read) { return read(); },
        [this](std::optional<SSDHealth> health) {
            m_health = std::move(health);
        },
        m_read);
}

} // namespace Orlicat
