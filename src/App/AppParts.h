#pragma once

#include "Alerts/Advice.h"

namespace Orlicat {

class AbstractHotkey;
class AbstractNotificationManager;
class AbstractProfileAutomation;
class AbstractSleepUnmounter;
class AbstractWidgetBridge;
class Clock;
class HistoryStore;
struct Monitors;
class PowerSaverSource;
class UserDefaults;

// The parts of the application its beat and its settings work with, made
// once by the application; all outlive whoever holds them.
struct AppParts
{
    const Clock *clock = nullptr;
    UserDefaults *defaults = nullptr;
    const Monitors *monitors = nullptr;
    HistoryStore *history = nullptr;
    AbstractNotificationManager *notifications = nullptr;
    AbstractWidgetBridge *widgetBridge = nullptr;
    AbstractHotkey *hotkey = nullptr;
    AbstractProfileAutomation *profileAutomation = nullptr;
    AbstractSleepUnmounter *sleepUnmounter = nullptr;
    // None: never in Power Saver.
    PowerSaverSource *powerSaver = nullptr;
    // Logical processors online.
    int processorCount = 1;
    // None: the system's own check.
    TerminationCheck canTerminate;
};

} // namespace Orlicat
