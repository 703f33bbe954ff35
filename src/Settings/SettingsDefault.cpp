/*
 * Fills the in-memory layer of defaults, moves values from old keys to their present ones, and
 * reads some settings back in validated form. registerDefaults() registers the table before it
 * migrates; reset() removes the stored keys, takes the same path again and then announces. The
 * readers of intervals and ping targets replace a value outside the permitted set by a fixed
 * fallback, so the monitors need no checks of their own.
 */
#include "Settings/SettingsDefault.h"

#include "Settings/ProfileStore.h"
#include "Settings/SettingsEnums.h"
#include "Settings/SettingsKey.h"

#include <QVariantMap>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

namespace Orlicat::SettingsDefault {

namespace {

// The swap limit depends on the computer, so the first call may query the memory size. The
// menu-bar slots and the speed test engine are added by registerDefaults().
QVariantMap defaultsTable()
{
    namespace K = SettingsKey;
    return {
        {K::pingTargets, defaultPingTargets()},
        {K::refreshInterval, 1.0},
        {K::latencyInterval, 0.0},
        {K::timeRange, rawValue(TimeRange::fiveMinutes)},
        {K::cpuLimit, 80.0},
        {K::memoryLimit, 85.0},
        {K::swapLimit, swapLimit()},
        {K::latencyLimit, 150.0},
        {K::lossLimit, 2.0},
        {K::diskFreeLimit, 10.0},
        {K::batteryLowLimit, 15.0},
        {K::gpuLimit, 90.0},
        {K::uiMode, rawValue(UIMode::simple)},
        {K::quietMenuBar, true},
        {K::notificationsEnabled, true},
        {K::notifyRecovery, false},
        {K::notifyOnlyCritical, false},
        {K::remindersEnabled, false},
        {K::reminderHours, 4.0},
        {K::alertDelay, 0.0},
        {K::dataLimit, 0.0},
        {K::meteredDataLimit, 0.0},
        {K::wifiSignalLimit, -75.0},
        {K::pauseOnMetered, true},
        {K::showWiFiName, false},
        {K::showPublicIP, false},
        {K::speedTestConsent, false},
        {K::appleSpeedTestConsent, false},
        {K::notificationsSnoozedUntil, 0.0},
        {K::quietHoursEnabled, false},
        {K::quietHoursStart, 1320.0},
        {K::quietHoursEnd, 420.0},
        {K::batteryHealthLimit, 80.0},
        {K::batteryTips, true},
        {K::externalDiskAlerts, true},
        {K::externalDiskFreeLimit, 5.0},
        {K::peripheralTips, true},
        {K::unmountOnSleep, false},
        {K::weeklyDigestEnabled, false},
        {K::weeklyDigestWeekday, 2},
        {K::weeklyDigestMinutes, 540},
        {K::historyRetentionDays, 7},
        {K::processSort, rawValue(ProcessSort::cpu)},
        {K::menuBarStyle, rawValue(MenuBarStyle::inline_)},
        {K::simpleTrends, true},
        {K::advancedSectionOrder, DashboardSections::defaultOrder()},
        {K::advancedHiddenSections, QString()},
        {K::detectUnresponsiveApps, false},
        {K::popoverHotkeyKeyCode, -1},
        {K::popoverHotkeyModifiers, 0},
        {K::popoverHotkeyFormat, 0},
        {K::warnOnVPNDrop, false},
        {K::cpuTempLimit, 0.0},
        {K::alertShortcutName, QString()},
        {K::autoRevealAlertMetric, false},
        {K::showConnectionBadgeInMenuBar, false},
        {K::profileRules, QByteArray()},
        {K::hasCompletedOnboarding, false},
    };
}

void migrateLegacyMenuBarMetric(UserDefaults &defaults)
{
    // The old single readout becomes slot 1, replacing what the slot held; a text that is no raw
    // value becomes none. With the old key removed, a later run returns at the check below.
    const auto legacy = defaults.stringValue(SettingsKey::legacyMenuBarMetric);
    if (!legacy)
        return;
    defaults.setValue(SettingsKey::menuBarSlot1, rawValue(menuBarMetric(*legacy)));
    defaults.remove(SettingsKey::legacyMenuBarMetric);
}

void migrateLegacyPingTarget(UserDefaults &defaults)
{
    const auto legacy = defaults.stringValue(SettingsKey::legacyPingTarget);
    if (!legacy)
        return;
    // The defaults registered just before already contain a ping list, so the persistent value is
    // what tells whether the user has one. Such a list wins over the old single target.
    const bool userHasList = defaults.persistentValue(SettingsKey::pingTargets).typeId() == QMetaType::QStringList;
    if (!userHasList && !legacy->isEmpty())
        defaults.setValue(SettingsKey::pingTargets, QStringList{*legacy});
    // Removed even when its value was empty or passed over, so that it is not considered again at
    // the next launch.
    defaults.remove(SettingsKey::legacyPingTarget);
}

bool isHostNameOrIPv4(const QString &entry)
{
    // A leading dash would read as an option to any tool the target is handed to.
    if (entry.isEmpty() || entry.size() > 253 || entry.startsWith(QLatin1Char('-')))
        return false;
    // ASCII ranges are spelled out because QChar::isLetter() would also accept letters of other
    // scripts.
    return std::all_of(entry.cbegin(), entry.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'_' || c == u'-';
    });
}

// A link-local address (fe80::/10) cannot be pinged without an interface
// scope, and a scope suffix is refused by the character check.
bool isPingableIPv6(const QString &entry)
{
    // The shortest address, "::", has 2 characters; the longest written form, with an IPv4 tail,
    // has 45.
    if (entry.size() < 2 || entry.size() > 45)
        return false;
    const bool charactersOk = std::all_of(entry.cbegin(), entry.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':'
            || c == u'.';
    });
    if (!charactersOk)
        return false;
    in6_addr address{};
    if (::inet_pton(AF_INET6, entry.toLatin1().constData(), &address) != 1)
        return false;
    // The prefix fixes ten bits: the whole first byte and the top two of the second. So febf:: is
    // refused (0xbf & 0xc0 is 0x80), while fec0:: passes this test.
    const bool linkLocal = address.s6_addr[0] == 0xfe && (address.s6_addr[1] & 0xc0) == 0x80;
    return !linkLocal;
}

} // namespace

QStringList defaultPingTargets()
{
    return {QString::fromLatin1(defaultPingTarget)};
}

QHash<QString, QString> ipv6Twins(const QStringList &targets)
{
    // The whole list must equal the default one: the default target with a second target beside it
    // gets no twin.
    if (targets != defaultPingTargets())
        return {};
    return {{QString::fromLatin1(defaultPingTarget), QString::fromLatin1(defaultPingTargetIPv6)}};
}

void registerDefaults(UserDefaults &defaults)
{
    QVariantMap table = defaultsTable();
    table.insert(SettingsKey::menuBarSlot1, rawValue(MenuBarMetric::cpu));
    table.insert(SettingsKey::menuBarSlot2, rawValue(MenuBarMetric::none));
    table.insert(SettingsKey::menuBarSlot3, rawValue(MenuBarMetric::none));
    // The system's network-quality tool does not exist here, so M-Lab is the
    // only engine a user can have, whatever the consent says.
    table.insert(SettingsKey::speedTestEngine, QStringLiteral("mlab"));
    defaults.registerDefaults(table);

    migrateLegacyMenuBarMetric(defaults);
    migrateLegacyPingTarget(defaults);
    // Runs after the old keys are moved, so the profile migration meets the settings under their
    // present keys.
    ProfileStore::migrateIfNeeded(defaults);
}

void reset(UserDefaults &defaults)
{
    for (const QString &key : SettingsKey::all())
        defaults.remove(key);
    defaults.remove(SettingsKey::profileAutomationState);
    registerDefaults(defaults);
    // Comes last, so that a form reloading on the signal finds the defaults registered again.
    defaults.announcer().postPreferencesDidReset();
}

std::uint64_t physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf() returns -1 on failure. The 0 passed on means unknown, and swapLimit() answers it
    // with 50.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The kernel reports the memory left after firmware and its own reservations
    // (a 16 GiB machine shows about 15.5 GiB); the installed amount is the next
    // whole GiB.
    constexpr std::uint64_t gib = 1ull << 30;
    // Adding one byte less than a GiB before the division rounds up: 15.5 GiB becomes 16, and an
    // exact 16 stays 16.
    const std::uint64_t usable = std::uint64_t(pages) * std::uint64_t(pageSize);
    return (usable + gib - 1) / gib * gib;
}

double swapLimit()
{
    static const double limit = swapLimit(physicalMemory());
    return limit;
}

double swapLimit(std::uint64_t physicalMemoryBytes)
{
    if (physicalMemoryBytes == 0)
        return 50;
    // 8 GiB as a percentage of the memory, divided by 5 and rounded up: done
    // in integers, so that exact multiples (8 GiB → 100) stay exact.
    constexpr unsigned __int128 eightGiB = 8ull << 30;
    // The factor 20 is 100 percent in steps of 5, and adding the divisor less one rounds up. For
    // 12 GiB, 160 / 12 is 13.3, so 14 steps or 70 percent. The 128-bit type keeps the sum from
    // overflowing for any 64-bit size.
    const unsigned __int128 fifths = (eightGiB * 20 + physicalMemoryBytes - 1) / physicalMemoryBytes;
    const double percent = double(fifths) * 5;
    // 32 GiB comes out at 25 and is raised to 50; 2 GiB comes out at 400 and is cut to 200.
    return std::clamp(percent, 50.0, 200.0);
}

double currentRefreshInterval(const UserDefaults &defaults)
{
    const double interval = defaults.doubleValue(SettingsKey::refreshInterval);
    // Whole numbers this small are exact in a double, so == is reliable here. A stored 3 or 0.5
    // reads as 1.
    return (interval == 1 || interval == 2 || interval == 5) ? interval : 1;
}

double currentLatencyInterval(const UserDefaults &defaults)
{
    const double interval = defaults.doubleValue(SettingsKey::latencyInterval);
    // The options leave out 0, so a stored 0 also takes the fallback and comes out unchanged.
    return latencyIntervalOptions().contains(interval) ? interval : 0;
}

QList<double> latencyIntervalOptions()
{
    return {1, 5, 15, 30, 60};
}

bool isUsablePingTarget(const QString &entry)
{
    // A colon fails the first test, so an IPv6 address is decided by the second alone.
    return isHostNameOrIPv4(entry) || isPingableIPv6(entry);
}

QList<double> cpuTempLimitOptions()
{
    return {90, 95, 100, 105};
}

QStringList currentPingTargets(const UserDefaults &defaults)
{
    const QStringList stored = defaults.stringListValue(SettingsKey::pingTargets).value_or(defaultPingTargets());
    QStringList targets;
    for (const QString &raw : stored) {
        const QString entry = raw.trimmed();
        if (!isUsablePingTarget(entry))
            continue;
        if (!targets.contains(entry))
            targets.append(entry);
    }
    if (targets.isEmpty())
        return defaultPingTargets();
    // Cut after the filtering, so that unusable or repeated entries do not use up one of the five
    // places.
    return targets.mid(0, 5);
}

} // namespace Orlicat::SettingsDefault
