/*
 * On each wake, tells the alert engine's transitions the current time, then remounts drives, then
 * refreshes the thermal state, skipping whichever was not supplied.
 */
#include "App/WakeHandler.h"

#include "Alerts/AlertEngine.h"
#include "Core/Clock.h"
#include "Monitors/System/ThermalMonitor.h"

namespace Orlicat {

WakeHandler::WakeHandler(SleepWatcher &watcher, const Clock &clock, AlertEngine *engine,
                         std::function<void()> remountDrives, ThermalMonitor *thermal, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_engine(engine)
    , m_remountDrives(std::move(remountDrives))
    , m_thermal(thermal)
{
    // Qt drops this connection when either the watcher or this handler is destroyed, so nothing
    // disconnects it by hand.
    connect(&watcher, &SleepWatcher::didWake, this, &WakeHandler::systemDidWake);
}

void WakeHandler::systemDidWake()
{
    if (m_engine)
        m_engine->transitions().systemDidWake(m_clock.now());
    // Drives come back even when the rest of the program is going away.
    if (m_remountDrives)
        m_remountDrives();
    if (m_thermal)
        m_thermal->state().refresh();
}

} // namespace Orlicat
