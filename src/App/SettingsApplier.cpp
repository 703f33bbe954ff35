/*
 * Carries the stored settings over to the parts of the application that act on them. Change
 * signals are folded into one queued application, which reads the settings afresh instead of
 * tracking which key changed. The announced profiles, the retention and the sampling plan are
 * remembered from the last pass, so announcing, pruning and restarting monitors happen only when
 * they differ. A restart also renews the step that ticks the heartbeat on the monitors' beats.
 * stop() cancels a queued application and that step, while the monitors are stopped by
 * stopMonitors().
 */
#include "App/SettingsApplier.h"

#include "App/Heartbeat.h"
#include "App/Monitors.h"
#include "App/Seams/HotkeySeam.h"
#include "App/Seams/ProfileAutomationSeam.h"
#include "App/Seams/ResponsivenessSeam.h"
#include "App/Seams/SleepUnmounterSeam.h"
#include "App/Seams/StatusItemSeam.h"
#include "Core/Collector.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Platform/Power/PowerSaver.h"

#include "Core/Clock.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsEnums.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"
#include "History/HistoryStore.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"


namespace Orlicat {

// The clock, the defaults and the monitors are dereferenced here and must not be null. The power
// saver may be null, which isPowerSaver() allows for.
SettingsApplier::SettingsApplier(const AppParts &parts, Heartbeat &heartbeat, QObject *parent)
    : QObject(parent)
    , m_clock(*parts.clock)
    , m_defaults(*parts.defaults)
    , m_monitors(*parts.monitors)
    , m_historyStore(parts.history)
    , m_hotkey(parts.hotkey)
    , m_profileAutomation(parts.profileAutomation)
    , m_sleepUnmounter(parts.sleepUnmounter)
    , m_powerSaver(parts.powerSaver)
    , m_heartbeat(heartbeat)
{
}

void SettingsApplier::settingsChanged()
{
    // The store already signals once per burst of writes; a power-state change
    // in the same turn joins the same application.
    if (m_applyScheduled)
        return;
    // Three signals before the event loop gets to the queued call set this once and lead to one
    // application.
    m_applyScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before applying, so that a change signalled while applySettings() runs
            // queues another pass instead of being dropped.
            m_applyScheduled = false;
            // stop() may have come between the queuing and this call; applying then would start
            // the monitors again.
            if (!m_stopped)
                applySettings();
        },
        Qt::QueuedConnection);
}

void SettingsApplier::applySettings()
{
    m_hotkey->sync();
    // Comes before the rules are evaluated: they may activate another profile, and the current
    // values belong to the one active until now.
    ProfileStore::captureIntoActive(m_defaults);
    // Skipped while the hotspot state is unknown. What the evaluation writes to the defaults is
    // already seen by the reads further down in this pass.
    if (const std::optional<bool> hotspot = m_profileAutomation->hotspotActive())
        m_profileAutomation->evaluate(m_profileAutomation->runningApps(), *hotspot);
    QStringList profiles;
    for (const AlertProfile &profile : ProfileStore::profiles(m_defaults))
        profiles.append(UuidText::canonical(profile.id) + QLatin1Char(' ') + profile.name);
    // Each entry joins id and name, so a profile added, removed, renamed or moved is announced,
    // while a change to its other values is not.
    if (m_announcedProfiles != profiles) {
        m_announcedProfiles = profiles;
        m_profileAutomation->announceProfiles();
    }

    // An unfinished onboarding keeps the popover open while the user looks elsewhere.
    if (m_popover)
        m_popover->setTransient(m_defaults.boolValue(SettingsKey::hasCompletedOnboarding));

    const QStringList targets = SettingsDefault::currentPingTargets(m_defaults);
    m_monitors.network->pings().setTargets(targets);
    m_monitors.network->pings().setIPv6Twins(SettingsDefault::ipv6Twins(targets));
    m_monitors.network->pingSchedule().setPausesOnMetered(m_defaults.boolValue(SettingsKey::pauseOnMetered));
    applyWiFiName();
    m_monitors.network->detailsReader().setShowsPublicIP(m_defaults.boolValue(SettingsKey::showPublicIP));
    m_monitors.disk->externalVolumes().setWatches(m_defaults.boolValue(SettingsKey::externalDiskAlerts));
    m_sleepUnmounter->setEnabled(m_defaults.boolValue(SettingsKey::unmountOnSleep));

    // A missing or unknown stored value sorts by CPU.
    const ProcessSort sort =
        fromRaw<ProcessSort>(m_defaults.stringValue(SettingsKey::processSort).value_or(QString()))
            .value_or(ProcessSort::cpu);
    if (m_monitors.processes->rankings().sort() != sort)
        m_monitors.processes->rankings().setSort(sort);
    m_monitors.responsiveness->setEnabled(m_defaults.boolValue(SettingsKey::detectUnresponsiveApps));

    // A stored 0 or a negative number counts as 7 days.
    qint64 retention = m_defaults.intValue(SettingsKey::historyRetentionDays);
    if (retention < 1)
        retention = 7;
    if (m_activeRetention != int(retention)) {
        // The first pass has no earlier value and never counts as shorter. Going from 30 days to 7
        // does, and so compacts the store; going from 7 to 30 only prunes.
        const bool shorter = m_activeRetention && retention < *m_activeRetention;
        m_activeRetention = int(retention);
        applyRetention(shorter);
    }

    // The power-saver state is an input of the plan, so a switch of it can change the intervals
    // with no setting touched.
    const SamplingPlan plan(SettingsDefault::currentRefreshInterval(m_defaults),
                            SettingsDefault::currentLatencyInterval(m_defaults), isPowerSaver());
    // The signal interval is handled here on its own and left out of the comparison below, so a
    // change to it alone does not restart the monitors.
    if (m_monitors.network->wifi().interval() != plan.signal)
        m_monitors.network->wifi().setInterval(plan.signal);

    // Only the ping interval changed: the other timers keep their phase and
    // take no first samples again.
    const bool onlyPingsDiffer = m_activePlan && m_activePlan->metrics == plan.metrics
        && m_activePlan->processes == plan.processes && m_activePlan->network == plan.network
        && m_activePlan->battery == plan.battery && m_activePlan->thermal == plan.thermal;
    if (onlyPingsDiffer) {
        // An identical plan also lands in this branch; the equal interval then leaves the running
        // schedule untouched.
        if (plan.ping != m_monitors.network->pingSchedule().configuredInterval()) {
            m_monitors.network->pingSchedule().setConfiguredInterval(plan.ping);
            m_monitors.network->pingSchedule().schedule(true);
        }
    } else {
        restartMonitors(plan);
    }
    // Stored only after the comparison above, which needs the previous plan. On the first pass
    // there is none, and so all monitors are started.
    m_activePlan = plan;

    // Evaluates at once under the new settings instead of waiting for the next beat.
    m_heartbeat.tick();
    m_heartbeat.refreshDigest(true);
}

void SettingsApplier::applyWiFiName()
{
    m_monitors.network->wifi().setReadsName(m_defaults.boolValue(SettingsKey::showWiFiName));
}

// The heartbeat step is removed before the monitors stop and made again after they have all
// started, so it does not outlast the plan it was started with. On the first call there is no step
// yet, and deleting a null pointer does nothing.
void SettingsApplier::restartMonitors(const SamplingPlan &plan)
{
    // Everything on the beats starts anew, together.
    delete m_heartbeatStep;
    m_heartbeatStep = nullptr;
    stopMonitors();
    m_monitors.cpu->start(plan.metrics);
    m_monitors.memory->start(plan.metrics);
    m_monitors.disk->start(plan.metrics);
    m_monitors.gpu->start(plan.metrics);
    m_monitors.battery->start(plan.battery);
    m_monitors.processes->start(plan.processes);
    m_monitors.network->start(plan.network, plan.ping);
    m_monitors.thermal->start(plan.thermal);

    // On the monitors' beats, after their readings of the beat are in: the
    // heartbeat evaluates this beat's pass, never the one before.
    m_heartbeatStep = new CollectedStep(this);
    m_heartbeatStep->start(plan.metrics, [this] { m_heartbeat.tick(); });
}

// Leaves the heartbeat step alone: restartMonitors() has deleted it beforehand, and stop() deletes
// it separately.
void SettingsApplier::stopMonitors()
{
    m_monitors.cpu->stop();
    m_monitors.memory->stop();
    m_monitors.disk->stop();
    m_monitors.network->stop();
    // Also forgets the per-process network counters.
    m_monitors.processes->stop();
    m_monitors.gpu->stop();
    m_monitors.battery->stop();
    m_monitors.thermal->stop();
}

void SettingsApplier::stop()
{
    // Read by the queued call in settingsChanged(), which may still be waiting in the event loop.
    m_stopped = true;
    delete m_heartbeatStep;
    m_heartbeatStep = nullptr;
}

void SettingsApplier::applyRetention(bool shorter)
{
    // Runs for each change of the retention, the first pass included, so entries that aged out
    // while the program was not running go at launch.
    m_historyStore->pruneToRetention(m_clock.now());
    if (shorter)
        m_historyStore->compact();
}

bool SettingsApplier::isPowerSaver() const
{
    // Without a power-state source the normal intervals apply.
    return m_powerSaver && m_powerSaver->isPowerSaver();
}

} // namespace Orlicat
