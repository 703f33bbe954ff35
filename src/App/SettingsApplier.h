#pragma once

#include "App/AppParts.h"
#include "Settings/SamplingPlan.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace Orlicat {

class AbstractHotkey;
class AbstractPopover;
class AbstractProfileAutomation;
class AbstractSleepUnmounter;
class Clock;
class CollectedStep;
class Heartbeat;
class HistoryStore;
struct Monitors;
class PowerSaverSource;
class UserDefaults;

// Makes every setting take effect: hands each to the component it concerns,
// builds the sampling plan from the intervals and Power Saver, (re)starts the
// monitors and the heartbeat's beats on it, and prunes history to the
// retention. A burst of changes in one turn of the event loop applies once.
class SettingsApplier final : public QObject
{
    Q_OBJECT

public:
    // Reaches the monitors, the history, the hotkey, the profile automation,
    // the sleep unmounter and Power Saver; beats `heartbeat` on the plan's
    // interval, and once after each application.
    SettingsApplier(const AppParts &parts, Heartbeat &heartbeat, QObject *parent = nullptr);

    // The popover whose transience follows the onboarding; none until the launch makes it.
    void setPopover(AbstractPopover *popover) { m_popover = popover; }

    void applySettings();
    // Schedules one `applySettings` on the event loop; a burst of changes in
    // one turn gives one application.
    void settingsChanged();
    void applyWiFiName();
    void restartMonitors(const SamplingPlan &plan);
    void stopMonitors();
    // The end: the heartbeat stops and nothing scheduled applies any more.
    void stop();

    std::optional<SamplingPlan> activePlan() const { return m_activePlan; }
    std::optional<int> activeRetention() const { return m_activeRetention; }
    // The heartbeat's place on the collector's beats; none once stopped.
    const CollectedStep *heartbeatStep() const { return m_heartbeatStep; }

private:
    // Prunes to the retention just set; compacts too when it became shorter.
    void applyRetention(bool shorter);
    bool isPowerSaver() const;

    const Clock &m_clock;
    UserDefaults &m_defaults;
    const Monitors &m_monitors;
    HistoryStore *m_historyStore;
    AbstractHotkey *m_hotkey;
    AbstractProfileAutomation *m_profileAutomation;
    AbstractSleepUnmounter *m_sleepUnmounter;
    PowerSaverSource *m_powerSaver;
    Heartbeat &m_heartbeat;
    AbstractPopover *m_popover = nullptr;

    CollectedStep *m_heartbeatStep = nullptr;
    std::optional<SamplingPlan> m_activePlan;
    std::optional<int> m_activeRetention;
    std::optional<QStringList> m_announcedProfiles;
    bool m_applyScheduled = false;
    bool m_stopped = false;
};

} // namespace Orlicat
