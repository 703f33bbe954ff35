#pragma once

#include "Platform/Power/SleepWatcher.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace Orlicat {

class AlertEngine;
class Clock;
class ThermalMonitor;

// What the program does when the machine wakes: restart the alert holds
// (network alerts stay quiet a moment), mount again the drives unmounted for
// sleep, and read the thermal state again.
//
// How to wire: at launch create it with a `LogindSleepWatcher`, the clock, the
// alert engine, the sleep unmounter's `systemDidWake(nullptr)` and the
// thermal monitor; it lives as long as the process.
class WakeHandler final : public QObject
{
    Q_OBJECT

public:
    WakeHandler(SleepWatcher &watcher, const Clock &clock, AlertEngine *engine,
                std::function<void()> remountDrives, ThermalMonitor *thermal, QObject *parent = nullptr);

    // The reaction to one wake, in order.
    void systemDidWake();

private:
    const Clock &m_clock;
    QPointer<AlertEngine> m_engine;
    std::function<void()> m_remountDrives;
    QPointer<ThermalMonitor> m_thermal;
};

} // namespace Orlicat
