#pragma once

#include "Settings/UserDefaults.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

// The registered defaults of the settings, their reset, and the validating
// readers of the settings that steer the monitors.
namespace Orlicat::SettingsDefault {

// The one ping target a fresh installation uses: a public DNS resolver's
// IPv4 address. A build setting; change it here only.
inline constexpr char defaultPingTarget[] = "1.1.1.1";
// The same resolver's IPv6 address, which the default target is asked by on a
// link that reaches the internet by IPv6 only.
inline constexpr char defaultPingTargetIPv6[] = "2606:4700:4700::1111";

// The list of just the default ping target.
QStringList defaultPingTargets();
// The IPv6 address of each target of `targets` that is a default one; none for a list the user set.
QHash<QString, QString> ipv6Twins(const QStringList &targets);

// Registers the defaults (in memory only), then migrates keys of earlier
// versions and the alert profiles. Runs at every launch and after a reset.
// Named so because `register` is a C++ keyword.
void registerDefaults(UserDefaults &defaults = UserDefaults::standard());

// Removes every setting of SettingsKey::all() and the profile-automation
// state, registers again, then announces the reset (preferencesDidReset).
// Keeps onboarding, the language and other components' own records.
void reset(UserDefaults &defaults = UserDefaults::standard());

// The physical memory of this computer in bytes, 0 when unknown.
std::uint64_t physicalMemory();
// The swap limit default for this computer, worked out once per process.
double swapLimit();
// The swap limit that allows 8 GiB of swap, as a percentage of
// `physicalMemoryBytes` rounded up to a multiple of 5, within 50…200.
double swapLimit(std::uint64_t physicalMemoryBytes);

// Seconds between metric samples: 1, 2 or 5.
double currentRefreshInterval(const UserDefaults &defaults = UserDefaults::standard());
// Seconds between automatic pings: 0 (on demand only), 1, 5, 15, 30 or 60.
double currentLatencyInterval(const UserDefaults &defaults = UserDefaults::standard());
// Whether `entry` (already trimmed) can be pinged: a host name or IPv4
// address of letters, digits, dots, dashes and underscores (at most 253,
// not starting with a dash), or an IPv6 address outside fe80::/10.
bool isUsablePingTarget(const QString &entry);

// The automatic ping intervals offered, in seconds (on demand, 0, aside).
QList<double> latencyIntervalOptions();

// The processor temperature limits offered, in degrees Celsius.
QList<double> cpuTempLimitOptions();

// 1 to 5 distinct host names, IPv4 or IPv6 addresses, in the user's order;
// the default list when none of the stored ones is usable.
QStringList currentPingTargets(const UserDefaults &defaults = UserDefaults::standard());

} // namespace Orlicat::SettingsDefault
