#include "Monitors/System/MemoryPressureState.h"

#include "Core/Observable.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"

namespace Orlicat {

MemoryPressureState::MemoryPressureState(std::unique_ptr<MemoryPressureEventSource> events, QObject *parent)
    : QObject(parent), m_events(std::move(events))
{
    // Same thread: events are applied as they are delivered.
    if (m_events)
        connect(m_events.get(), &MemoryPressureEventSource::pressureEvent, this, &MemoryPressureState::pressureDidChange);
}

MemoryPressureState::~MemoryPressureState() = default;

void MemoryPressureState::applyFirstLook(std::optional<MemoryPressure> level)
{
    // An event delivered meanwhile is newer than this look.
    if (!m_eventLevel)
        applyRead(level);
}

void MemoryPressureState::applyRead(std::optional<MemoryPressure> level)
{
    // A level that could not be read leaves the last event's level, or what
    // was shown: a passing glitch in /proc must not announce relief.
    setLevel(level ? *level : m_eventLevel.value_or(m_level));
}

void MemoryPressureState::pressureDidChange(MemoryPressureEvents events)
{
    MemoryPressure level = MemoryPressure::normal;
    if (events.testFlag(MemoryPressureEvent::critical))
        level = MemoryPressure::critical;
    else if (events.testFlag(MemoryPressureEvent::warning))
        level = MemoryPressure::warning;
    m_eventLevel = level;
    setLevel(level);
}

void MemoryPressureState::setLevel(MemoryPressure level)
{
    assignIfChanged(m_level, level, [&] { Q_EMIT levelChanged(); });
}

} // namespace Orlicat
