#pragma once

#include "Platform/CpuMemory/MemoryPressure.h"
#include "Platform/SysRoot.h"
#include "Core/UniqueFd.h"

#include <QObject>

#include <vector>

class QSocketNotifier;

namespace Orlicat {

// Delivers memory-pressure events on the thread it lives on, as they happen.
class MemoryPressureEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void pressureEvent(Orlicat::MemoryPressureEvents events);
};

// Pressure-stall triggers on /proc/pressure/memory, watched by socket
// notifiers on the owner's event loop. Inert where the kernel has no
// pressure-stall information or refuses triggers; never writes a trigger into
// anything but procfs, so a fixture tree stays untouched.
class PsiPressureEventSource final : public MemoryPressureEventSource
{
    Q_OBJECT
public:
    explicit PsiPressureEventSource(const SysRoot &root = SysRoot::system(), QObject *parent = nullptr);
    ~PsiPressureEventSource() override;

    // Whether at least one trigger is armed.
    bool isArmed() const { return !m_triggers.empty(); }

private:
    struct Trigger
    {
        UniqueFd fd;
        QSocketNotifier *notifier = nullptr;
    };
    std::vector<Trigger> m_triggers;
};

} // namespace Orlicat
