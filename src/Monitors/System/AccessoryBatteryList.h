#pragma once

#include "Core/OwnedWork.h"
#include "Monitors/System/AccessoryBattery.h"

#include <QList>
#include <QObject>

#include <functional>
#include <limits>
#include <optional>

namespace Orlicat {

class Clock;
class AbandonableQueue;

// The accessories' batteries, read at most once a minute on the queue it is
// given; the results come back on the main thread.
class AccessoryBatteryList final : public QObject
{
    Q_OBJECT
public:
    using Reader = QueueWork::OwnedCall<std::optional<QList<AccessoryBattery>>()>;

    // `read` runs on `queue`, which outlives the list.
    AccessoryBatteryList(const Clock &clock, Reader read, AbandonableQueue &queue, QObject *parent = nullptr);

    const QList<AccessoryBattery> &batteries() const { return m_batteries; }
    // A read is under way.
    bool isReading() const { return m_reading; }
    // Reads the batteries when a minute has passed since the last read.
    void refreshIfDue();

private:
    const Clock &m_clock;
    Reader m_read;
    AbandonableQueue &m_queue;
    QList<AccessoryBattery> m_batteries;
    double m_readAt = -std::numeric_limits<double>::infinity(); // monotonic seconds
    bool m_reading = false;
};

} // namespace Orlicat
