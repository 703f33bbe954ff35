#pragma once

#include <QString>
#include <QStringList>

// The names of the settings in the store (UserDefaults).
namespace Orlicat::SettingsKey {

// Keys a reset removes, in the order of `all()`.
inline const QString pingTargets = QStringLiteral("pingTargets");
inline const QString refreshInterval = QStringLiteral("refreshInterval");
inline const QString latencyInterval = QStringLiteral("latencyInterval");
inline const QString timeRange = QStringLiteral("timeRange");
inline const QString cpuLimit = QStringLiteral("cpuLimit");
inline const QString memoryLimit = QStringLiteral("memoryLimit");
inline const QString swapLimit = QStringLiteral("swapLimit");
inline const QString latencyLimit = QStringLiteral("latencyLimit");
inline const QString lossLimit = QStringLiteral("lossLimit");
inline const QString diskFreeLimit = QStringLiteral("diskFreeLimit");
inline const QString batteryLowLimit = QStringLiteral("batteryLowLimit");
inline const QString gpuLimit = QStringLiteral("gpuLimit");
inline const QString uiMode = QStringLiteral("uiMode");
inline const QString quietMenuBar = QStringLiteral("quietMenuBar");
inline const QString notificationsEnabled = QStringLiteral("notificationsEnabled");
inline const QString notifyRecovery = QStringLiteral("notifyRecovery");
inline const QString notifyOnlyCritical = QStringLiteral("notifyOnlyCritical");
inline const QString remindersEnabled = QStringLiteral("remindersEnabled");
inline const QString reminderHours = QStringLiteral("reminderHours");
inline const QString alertDelay = QStringLiteral("alertDelay");
inline const QString dataLimit = QStringLiteral("dataLimit");
inline const QString meteredDataLimit = QStringLiteral("meteredDataLimit");
inline const QString wifiSignalLimit = QStringLiteral("wifiSignalLimit");
inline const QString pauseOnMetered = QStringLiteral("pauseOnMetered");
inline const QString showWiFiName = QStringLiteral("showWiFiName");
inline const QString showPublicIP = QStringLiteral("showPublicIP");
inline const QString speedTestConsent = QStringLiteral("speedTestConsent");
inline const QString speedTestEngine = QStringLiteral("speedTestEngine");
inline const QString appleSpeedTestConsent = QStringLiteral("appleSpeedTestConsent");
inline const QString notificationsSnoozedUntil = QStringLiteral("notificationsSnoozedUntil");
inline const QString quietHoursEnabled = QStringLiteral("quietHoursEnabled");
inline const QString quietHoursStart = QStringLiteral("quietHoursStart");
inline const QString quietHoursEnd = QStringLiteral("quietHoursEnd");
inline const QString batteryHealthLimit = QStringLiteral("batteryHealthLimit");
inline const QString batteryTips = QStringLiteral("batteryTips");
inline const QString externalDiskAlerts = QStringLiteral("externalDiskAlerts");
inline const QString externalDiskFreeLimit = QStringLiteral("externalDiskFreeLimit");
inline const QString peripheralTips = QStringLiteral("peripheralTips");
inline const QString mutedUSBDrives = QStringLiteral("mutedUSBDrives");
inline const QString unmountOnSleep = QStringLiteral("unmountOnSleep");
inline const QString weeklyDigestEnabled = QStringLiteral("weeklyDigestEnabled");
inline const QString weeklyDigestWeekday = QStringLiteral("weeklyDigestWeekday");
inline const QString weeklyDigestMinutes = QStringLiteral("weeklyDigestMinutes");
inline const QString historyRetentionDays = QStringLiteral("historyRetentionDays");
inline const QString processSort = QStringLiteral("processSort");
inline const QString alertProfiles = QStringLiteral("alertProfiles");
inline const QString activeProfileID = QStringLiteral("activeProfileID");
inline const QString menuBarStyle = QStringLiteral("menuBarStyle");
inline const QString simpleTrends = QStringLiteral("simpleTrends");
inline const QString advancedSectionOrder = QStringLiteral("advancedSectionOrder");
inline const QString advancedHiddenSections = QStringLiteral("advancedHiddenSections");
inline const QString detectUnresponsiveApps = QStringLiteral("detectUnresponsiveApps");
inline const QString popoverHotkeyKeyCode = QStringLiteral("popoverHotkeyKeyCode");
inline const QString popoverHotkeyModifiers = QStringLiteral("popoverHotkeyModifiers");
inline const QString popoverHotkeyFormat = QStringLiteral("popoverHotkeyFormat");
inline const QString warnOnVPNDrop = QStringLiteral("warnOnVPNDrop");
inline const QString cpuTempLimit = QStringLiteral("cpuTempLimit");
inline const QString alertShortcutName = QStringLiteral("alertShortcutName");
inline const QString autoRevealAlertMetric = QStringLiteral("autoRevealAlertMetric");
inline const QString showConnectionBadgeInMenuBar = QStringLiteral("showConnectionBadgeInMenuBar");
inline const QString profileRules = QStringLiteral("profileRules");
inline const QString menuBarSlot1 = QStringLiteral("menuBarSlot1");
inline const QString menuBarSlot2 = QStringLiteral("menuBarSlot2");
inline const QString menuBarSlot3 = QStringLiteral("menuBarSlot3");

// Registered, but kept by a reset.
inline const QString hasCompletedOnboarding = QStringLiteral("hasCompletedOnboarding");

// Not registered. A reset removes the automation state, never the language.
inline const QString profileAutomationState = QStringLiteral("profileAutomationState");
// What a Do Not Disturb filter has done (the profile it put in place and the
// one it replaced); a reset keeps it, as it keeps the filter's own settings.
inline const QString focusFilterState = QStringLiteral("focusFilterState");
// While the desktop's Do Not Disturb is on: the profile to use (a profile's
// UUID; empty or missing: the profile stays) and whether to mute notifications.
inline const QString doNotDisturbProfileID = QStringLiteral("doNotDisturbProfileID");
inline const QString doNotDisturbMutes = QStringLiteral("doNotDisturbMutes");
// The interface language for the next launch: a list of language codes, the
// first one counting. Missing means the system's language.
inline const QString languages = QStringLiteral("languages");

// Earlier versions' keys, migrated away at registration.
inline const QString legacyMenuBarMetric = QStringLiteral("menuBarMetric");
inline const QString legacyPingTarget = QStringLiteral("pingTarget");

// The 63 keys a reset removes: the settings in table order, then the
// three menu-bar slots. Built once.
const QStringList &all();

} // namespace Orlicat::SettingsKey
