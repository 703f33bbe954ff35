// Applying settings: every setting takes effect through `applySettings`,
// which also builds the sampling plan and (re)starts the monitors.

#include "App/AppDelegate.h"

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

#include <QTimer>

namespace Orlicat {

void AppDelegate::settingsChanged()
{
    // The store already signals once per burst of writes; a power-state change
    // in the same turn joins the same application.
    if (m_applyScheduled)
        return;
    m_applyScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_applyScheduled = false;
            if (!m_terminated)
                applySettings();
        },
        Qt::QueuedConnection);
}

void AppDelegate::applySettings()
{
    m_platform.hotkey->sync();
    ProfileStore::captureIntoActive(m_defaults);
    if (const std::optional<bool> hotspot = m_profileAutomation->hotspotActive())
        m_profileAutomation->evaluate(m_profileAutomation->runningApps(), *hotspot);
    QStringList profiles;
    for (const AlertProfile &profile : ProfileStore::profiles(m_defaults))
        profiles.append(UuidText::canonical(profile.id) + QLatin1Char(' ') + profile.name);
    if (m_announcedProfiles != profiles) {
        m_announcedProfiles = profiles;
        m_profileAutomation->announceProfiles();
    }

    // An unfinished onboarding keeps the popover open while the user looks elsewhere.
    if (m_popover)
        m_popover->setTransient(m_defaults.boolValue(SettingsKey::hasCompletedOnboarding));

    m_networkMonitor->setTargets(SettingsDefault::currentPingTargets(m_defaults));
    m_networkMonitor->setPausesOnMetered(m_defaults.boolValue(SettingsKey::pauseOnMetered));
    applyWiFiName();
    m_networkMonitor->setShowsPublicIP(m_defaults.boolValue(SettingsKey::showPublicIP));
    m_diskMonitor->setWatchesExternalVolumes(m_defaults.boolValue(SettingsKey::externalDiskAlerts));
    m_platform.sleepUnmounter->setEnabled(m_defaults.boolValue(SettingsKey::unmountOnSleep));

    const ProcessSort sort =
        fromRaw<ProcessSort>(m_defaults.stringValue(SettingsKey::processSort).value_or(QString()))
            .value_or(ProcessSort::cpu);
    if (m_processMonitor->sort() != sort)
        m_processMonitor->setSort(sort);
    m_responsiveness->setEnabled(m_defaults.boolValue(SettingsKey::detectUnresponsiveApps));

    qint64 retention = m_defaults.intValue(SettingsKey::historyRetentionDays);
    if (retention < 1)
        retention = 7;
    if (m_activeRetention != int(retention)) {
        const bool shorter = m_activeRetention && retention < *m_activeRetention;
        m_activeRetention = int(retention);
        applyRetention(shorter);
    }

    const SamplingPlan plan(SettingsDefault::currentRefreshInterval(m_defaults),
                            SettingsDefault::currentLatencyInterval(m_defaults), isPowerSaver());
    if (m_networkMonitor->signalInterval() != plan.signal)
        m_networkMonitor->setSignalInterval(plan.signal);

    // Only the ping interval changed: the other timers keep their phase and
    // take no first samples again.
    const bool onlyPingsDiffer = m_activePlan && m_activePlan->metrics == plan.metrics
        && m_activePlan->processes == plan.processes && m_activePlan->network == plan.network
        && m_activePlan->battery == plan.battery && m_activePlan->thermal == plan.thermal;
    if (onlyPingsDiffer) {
        if (plan.ping != m_networkMonitor->configuredPingInterval()) {
            m_networkMonitor->setConfiguredPingInterval(plan.ping);
            m_networkMonitor->schedulePings(true);
        }
    } else {
        restartMonitors(plan);
    }
    m_activePlan = plan;

    tick();
    refreshDigest(true);
}

void AppDelegate::applyWiFiName()
{
    m_networkMonitor->setReadsWiFiName(m_defaults.boolValue(SettingsKey::showWiFiName));
}

void AppDelegate::restartMonitors(const SamplingPlan &plan)
{
    stopMonitors();
    m_cpuMonitor->start(plan.metrics);
    m_memoryMonitor->start(plan.metrics);
    m_diskMonitor->start(plan.metrics);
    m_gpuMonitor->start(plan.metrics);
    m_batteryMonitor->start(plan.battery);
    m_processMonitor->start(plan.processes);
    m_networkMonitor->start(plan.network, plan.ping);
    m_thermalMonitor->start(plan.thermal);

    delete m_statusTimer;
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(int(plan.metrics * 1000));
    // A tenth of the interval is tolerated: a coarse timer.
    m_statusTimer->setTimerType(Qt::CoarseTimer);
    connect(m_statusTimer, &QTimer::timeout, this, &AppDelegate::tick);
    m_statusTimer->start();
}

void AppDelegate::stopMonitors()
{
    m_cpuMonitor->stop();
    m_memoryMonitor->stop();
    m_diskMonitor->stop();
    m_networkMonitor->stop();
    // Also forgets the per-process network counters.
    m_processMonitor->stop();
    m_gpuMonitor->stop();
    m_batteryMonitor->stop();
    m_thermalMonitor->stop();
}

void AppDelegate::applyRetention(bool shorter)
{
    m_historyStore->pruneToRetention(m_clock.now());
    if (shorter)
        m_historyStore->compact();
}

} // namespace Orlicat
