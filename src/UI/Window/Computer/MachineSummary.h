#pragma once

#include "Readings/NetworkDetails.h"
#include "Readings/BatteryExtras.h"
#include "Readings/MachineInfo.h"
#include "Readings/SSDHealth.h"
#include "Platform/Devices/WiFiLinkInventory.h"
#include "Platform/Display/ScreenSource.h"
#include "UI/Popover/StatusTexts.h"
#include "UI/Window/InfoItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace Orlicat {

struct BatteryReading;
struct DiskReading;
struct NetworkReading;

// What the storage lines show of the beat's disk reading.
struct StorageFacts
{
    QString volumeName;
    std::optional<std::uint64_t> totalBytes;
    std::optional<std::uint64_t> availableBytes;
    std::optional<SSDHealth> ssdHealth;

    bool operator==(const StorageFacts &) const = default;
    static StorageFacts of(const DiskReading &disk);
};

// What the battery lines show of the beat's battery reading.
struct BatteryFacts
{
    bool hasBattery = false;
    bool hasPercent = false;
    double percent = 0;
    BatteryExtras extras;
    bool externalPower = false;
    std::optional<int> adapterWatts;
    QString state; // "Charging · 45.2 W", "On battery" …

    bool operator==(const BatteryFacts &) const = default;
    static BatteryFacts of(const BatteryReading &battery);
};

// What the network lines show: the beat's link and public addresses, and the details read for the page.
struct NetworkFacts
{
    ConnectionFacts connection;
    bool publicIPEnabled = false;
    std::optional<QString> publicIPv4;
    std::optional<QString> publicIPv6;
    NetworkDetails details;

    bool operator==(const NetworkFacts &) const = default;
    // The details are the page's own read, not a beat's.
    static NetworkFacts of(const NetworkReading &network, NetworkDetails details);
};

// The facts read from the system rather than from a monitor. Reading them may
// block (the Wi-Fi link asks NetworkManager), so they are read off the main
// thread and handed to the summary.
struct LiveMachineFacts
{
    std::optional<WiFiLink> wifi;
    QStringList cameras;
    QStringList cardReaders;

    bool operator==(const LiveMachineFacts &) const = default;
};

// Everything the machine summary shows, copied at one moment.
struct MachineSnapshot
{
    MachineInfo info;
    std::optional<QDateTime> bootDate;
    QDateTime now;
    StorageFacts storage;
    BatteryFacts battery;
    QList<ScreenDescription> screens;
    std::optional<QString> gpuName;
    NetworkFacts network;
    LiveMachineFacts live;
    QList<std::pair<QString, QString>> region;

    bool operator==(const MachineSnapshot &) const = default;
};

// The machine's facts as labelled lines: the sections of the This Computer
// page, its plain-text copy and the machine block of the diagnostic report.
// Labels are translated at the time of the call.
namespace MachineSummary {

// Hardware, System, Storage, Battery (with a battery), Displays, Network,
// Peripherals (when there are any) and Language & Region.
QList<InfoSection> sections(const MachineSnapshot &snapshot);

QList<InfoItem> hardware(const MachineInfo &info);
QList<InfoItem> system(const MachineInfo &info, const std::optional<QDateTime> &bootDate, const QDateTime &now);
QList<InfoItem> storage(const StorageFacts &disk, const MachineInfo &info);
QList<InfoItem> battery(const BatteryFacts &battery);
QList<InfoItem> displays(const QList<ScreenDescription> &screens, const std::optional<QString> &gpuName);
QList<InfoItem> network(const NetworkFacts &network, const std::optional<WiFiLink> &wifi);
QList<InfoItem> wifi(const std::optional<WiFiLink> &link);
QList<InfoItem> peripherals(const QStringList &cameras, const QStringList &cardReaders);
QList<InfoItem> region(const QList<std::pair<QString, QString>> &pairs);

// "8", or "12 (4 performance, 8 efficiency)" when both kinds are known.
QString cores(const MachineInfo &info);

// "Public IP address" and "Public IPv6 address", each when known; identifiers.
QList<InfoItem> publicIP(const std::optional<QString> &ipv4, const std::optional<QString> &ipv6);
// One line per detail row that has a value, flags and redacted forms kept.
QList<InfoItem> networkDetails(const NetworkDetails &details);

// The hero's name: the model, else "Computer".
QString heroName(const MachineInfo &info);
// The hero's line: the chip, the memory and the system, those known.
QString heroModelLine(const MachineInfo &info);

} // namespace MachineSummary

} // namespace Orlicat
