#pragma once

#include "Platform/CpuMemory/MemoryPressure.h"

#include <QObject>

#include <memory>
#include <optional>

namespace Orlicat {

class MemoryPressureEventSource;

// The memory pressure level: read with each sample, and set by the kernel's
// pressure events as they come between samples.
class MemoryPressureState final : public QObject
{
    Q_OBJECT
public:
    // Listens to `events` (may be null) from here on; they are applied as they are delivered.
    explicit MemoryPressureState(std::unique_ptr<MemoryPressureEventSource> events, QObject *parent = nullptr);
    ~MemoryPressureState() override;

    MemoryPressure level() const { return m_level; }

    // The level of the first look, unless an event came meanwhile (it is newer).
    void applyFirstLook(std::optional<MemoryPressure> level);
    // The level a sample read; none when it could not be read.
    void applyRead(std::optional<MemoryPressure> level);
    void pressureDidChange(MemoryPressureEvents events);

Q_SIGNALS:
    void levelChanged();

private:
    void setLevel(MemoryPressure level);

    MemoryPressure m_level = MemoryPressure::normal;
    std::optional<MemoryPressure> m_eventLevel; // the last event's
    std::unique_ptr<MemoryPressureEventSource> m_events;
};

} // namespace Orlicat
