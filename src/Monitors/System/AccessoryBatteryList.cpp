/*
 * Keeps the latest accessory readings and renews them through the queue, with one read under way
 * at a time.
 */
#include "Monitors/System/AccessoryBatteryList.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"

namespace Orlicat {

AccessoryBatteryList::AccessoryBatteryList(const Clock &clock, Reader read, AbandonableQueue &queue, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_read(std::move(read))
    , m_queue(queue)
{
}

void AccessoryBatteryList::refreshIfDue()
{
    const double uptime = m_clock.monotonicSeconds();
    if (m_reading || uptime - m_readAt < 60 || !m_read)
        return;
    m_reading = true;
    // Counted from the start of a read, failed ones included: after a start at 100 s the next is
    // due at 160 s.
    m_readAt = uptime;
    m_queue.async(
        this, [](const Reader &read) { return read(); },
        [this](const std::optional<QList<AccessoryBattery>> &list) {
            m_reading = false;
            if (list)
                m_batteries = *list;
        },
        m_read);
}

} // namespace Orlicat
