#pragma once

#include "Core/AbandonableQueue.h"
#include "Monitors/System/SSDHealth.h"

#include <QObject>

#include <functional>
#include <optional>

namespace Orlicat {

class Clock;

// The internal SSD's health, read once an hour on a queue of its own (the read
// blocks while the drive answers); the result comes back on the main thread.
class SSDHealthWatch final : public QObject
{
    Q_OBJECT
public:
    using Reader = QueueWork::OwnedCall<std::optional<SSDHealth>()>;

    // Period of the reads, in seconds.
    static constexpr double healthPeriod = 3599.5;

    // `read` runs on the health queue.
    SSDHealthWatch(const Clock &clock, Reader read, QObject *parent = nullptr);
    ~SSDHealthWatch() override;

    const std::optional<SSDHealth> &health() const { return m_health; }
    // Reads the health when its period has passed.
    void refreshIfDue();

private:
    const Clock &m_clock;
    Reader m_read;
    std::optional<SSDHealth> m_health;
    std::optional<double> m_lastRead; // the clock's monotonic seconds
    AbandonableQueue m_queue;
};

} // namespace Orlicat
