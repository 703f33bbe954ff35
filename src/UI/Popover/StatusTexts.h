#pragma once

#include "UI/Theme/MemoryCompositionBar.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

struct BatteryExtras;
struct BatteryReading;
struct NetworkReading;
struct Palette;
struct RouterProbe;

// What the connection line reads of the network monitor.
struct ConnectionFacts
{
    bool isConnected = false;
    QString interfaceType;
    std::optional<QString> wifiName;
    std::optional<QString> interfaceName;

    bool operator==(const ConnectionFacts &) const = default;

    static ConnectionFacts of(const NetworkReading &network);
};

// The status texts shared by the popover and the main window's pages.
namespace StatusTexts {

// "Charging · 45.2 W · 1h 30min", "On power", "On battery" …
QString batteryPowerText(const BatteryReading &battery);
QString batteryPowerText(bool isCharging, bool externalPower, std::optional<double> watts,
                         std::optional<int> minutesRemaining);
// "812 cycles · Health 91%"; none when neither is known.
std::optional<QString> batteryHealthText(const BatteryExtras &extras);
std::optional<QString> batteryHealthText(const BatteryReading &battery);
// App, Wired, Comp., Free: the four parts of the memory composition bar.
QList<MemorySegment> memorySegments(std::uint64_t app, std::uint64_t wired, std::uint64_t compressed,
                                    std::uint64_t free, const Palette &palette);
// "No connection", else the link kind with the network name and/or the interface.
QString connectionLabel(const ConnectionFacts &facts, bool detailed, bool includingName);
// Whether an interface name carries its adapter's MAC address, as the names
// udev makes for USB adapters do ("enx3c22fba1b2c3", "wlx…").
bool embedsMAC(const QString &interfaceName);
// `text` with every such name cut to its kind ("enx…"): for texts without identifiers.
QString withoutMACNames(const QString &text);
// Why the router's figure says little; none when it says enough.
std::optional<QString> routerNote(const RouterProbe &router);
// "3.2 ms", "not allowed", "no reply" or an em dash.
QString routerValueText(const RouterProbe &router);
// "Starting…" before the first sample, else "Updated 4 s ago".
QString updatedLabel(const std::optional<QDateTime> &newestSample, const QDateTime &now);

} // namespace StatusTexts

} // namespace Orlicat
