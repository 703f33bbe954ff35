/*
 * Turns the machine's facts into labelled rows of text, grouped in sections, for the page and for
 * its copies. The conversions at the top pick what is needed out of the raw readings; the
 * functions below format it and keep no state, so the result follows from the arguments, the
 * formatting helpers and the current translation. Rows are added through one helper that drops
 * empty values, so a missing fact shortens its section. Rows that could identify the user or the
 * machine are flagged, some with a replacement text for copies without identifiers.
 */
#include "UI/Window/Computer/MachineSummary.h"

#include "Core/DisplayText.h"
#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Readings/BatteryReading.h"
#include "Readings/DiskReading.h"
#include "Readings/NetworkReading.h"

#include <QCoreApplication>

#include <cmath>

namespace Orlicat {

namespace {

// 1024 to the third power, so 17179869184 bytes of memory come out as 16.
constexpr double gigabyte = 1073741824.0;
const QString separator = QStringLiteral(" \u00B7 ");

// Appends a line only when its value says something.
void add(QList<InfoItem> &items, const QString &label, const QString &value, bool isIdentifier = false,
    std::optional<QString> redacted = std::nullopt)
{
    // A caller can pass an empty string for an absent fact and needs no branch. A value with its
    // unit attached is never empty, though, so rows like the power adapter's test their optional
    // first.
    if (!value.isEmpty())
        items.append({label, value, isIdentifier, std::move(redacted)});
}

// Skips absent and empty parts before joining, so no separator is left dangling: no chip, "16 GB"
// and "6.8" give "16 GB · 6.8".
QString joined(const QList<std::optional<QString>> &parts)
{
    QStringList present;
    for (const auto &part : parts) {
        if (part && !part->isEmpty())
            present.append(*part);
    }
    return present.join(separator);
}

QString whole(double value)
{
    return Format::number(value, 0);
}

} // namespace

StorageFacts StorageFacts::of(const DiskReading &disk)
{
    // The values go in by position, so their order has to follow the struct's fields.
    return {disk.volumeName, disk.totalBytes, disk.availableBytes, disk.ssdHealth};
}

// The state's text is made here, while the whole reading is at hand; battery() only prints it.
BatteryFacts BatteryFacts::of(const BatteryReading &battery)
{
    BatteryExtras extras;
    extras.cycleCount = battery.cycleCount;
    extras.designCycleCount = battery.designCycleCount;
    extras.designCapacity = battery.designCapacity;
    extras.healthPercent = battery.healthPercent;
    extras.watts = battery.watts;
    extras.temperatureCelsius = battery.temperatureCelsius;
    extras.systemWatts = battery.systemWatts;
    return {battery.hasBattery, battery.hasPercent, battery.percent, extras, battery.externalPower,
        battery.adapterWatts, StatusTexts::batteryPowerText(battery)};
}

// Combines two sources: the link and public addresses from the reading, the details from the
// caller, taken by value and moved on.
NetworkFacts NetworkFacts::of(const NetworkReading &network, NetworkDetails details)
{
    return {ConnectionFacts::of(network), network.publicIPEnabled, network.publicIPv4, network.publicIPv6,
        std::move(details)};
}

namespace MachineSummary {

// Follows the order of the groups on the page, where MachineFactsView sets the same titles itself:
// a section added or renamed here needs the same change there. Battery and Peripherals are left
// out when there is nothing to tell; the other sections are appended even without rows.
QList<InfoSection> sections(const MachineSnapshot &s)
{
    QList<InfoSection> result;
    result.append({QCoreApplication::translate("MachineSummary", "Hardware"), hardware(s.info)});
    result.append({QCoreApplication::translate("MachineSummary", "System"), system(s.info, s.bootDate, s.now)});
    result.append({QCoreApplication::translate("MachineSummary", "Storage"), storage(s.storage, s.info)});
    if (s.battery.hasBattery)
        result.append({QCoreApplication::translate("MachineSummary", "Battery"), battery(s.battery)});
    result.append({QCoreApplication::translate("MachineSummary", "Displays"), displays(s.screens, s.gpuName)});
    result.append({QCoreApplication::translate("MachineSummary", "Network"), network(s.network, s.live.wifi)});
    if (const QList<InfoItem> items = peripherals(s.live.cameras, s.live.cardReaders); !items.isEmpty())
        result.append({QCoreApplication::translate("MachineSummary", "Peripherals"), items});
    result.append({QCoreApplication::translate("MachineSummary", "Language & Region"), region(s.region)});
    return result;
}

QList<InfoItem> hardware(const MachineInfo &info)
{
    QList<InfoItem> items;
    add(items, QCoreApplication::translate("MachineSummary", "Model"), info.modelName.value_or(QString()));
    add(items, QCoreApplication::translate("MachineSummary", "Manufacturer"), info.vendor.value_or(QString()));
    add(items, QCoreApplication::translate("MachineSummary", "Processor"), info.chip.value_or(QString()));
    add(items, QCoreApplication::translate("MachineSummary", "Cores"), cores(info));
    add(items, QCoreApplication::translate("MachineSummary", "Memory"),
        whole(double(info.memoryBytes) / gigabyte) + QStringLiteral(" GB"));
    // Flagged as an identifier with no replacement text, unlike the cameras, which have a count to
    // show instead.
    add(items, QCoreApplication::translate("MachineSummary", "Serial number"), info.serialNumber.value_or(QString()),
        true);
    return items;
}

QString cores(const MachineInfo &info)
{
    // The split needs both counts: 12 cores with 8 and 4 give "12 (8 performance, 4 efficiency)",
    // and with either one unknown only "12" is shown.
    if (info.performanceCores && info.efficiencyCores) {
        //: Cores line: total (performance, efficiency)
        return QCoreApplication::translate("MachineSummary", "%1 (%2 performance, %3 efficiency)")
            .arg(whole(info.coreCount), whole(*info.performanceCores), whole(*info.efficiencyCores));
    }
    return whole(info.coreCount);
}

QList<InfoItem> system(const MachineInfo &info, const std::optional<QDateTime> &bootDate, const QDateTime &now)
{
    QList<InfoItem> items;
    add(items, QStringLiteral("Linux"), info.systemVersion);
    add(items, QCoreApplication::translate("MachineSummary", "Computer name"),
        outsideName(info.computerName.value_or(QString())), true);
    // Both names known give "Full Name (short)"; with one missing, the other stands alone without
    // brackets, and with neither the row is dropped.
    QString user = outsideName(info.userFullName);
    if (!info.userShortName.isEmpty())
        user = user.isEmpty() ? outsideName(info.userShortName)
                              : user + QStringLiteral(" (") + outsideName(info.userShortName) + QLatin1Char(')');
    add(items, QCoreApplication::translate("MachineSummary", "User"), user, true);
    // If the clock was set back behind the boot time, the difference is negative and is shown as
    // zero. Without a boot time there is no row.
    if (bootDate)
        add(items, QCoreApplication::translate("MachineSummary", "Uptime"),
            Format::uptime(std::max<double>(0, double(bootDate->secsTo(now)))));
    return items;
}

QList<InfoItem> storage(const StorageFacts &disk, const MachineInfo &info)
{
    QList<InfoItem> items;
    add(items, QCoreApplication::translate("MachineSummary", "Volume"), outsideName(disk.volumeName), true);
    add(items, QCoreApplication::translate("MachineSummary", "Format"), info.fileSystem.value_or(QString()));
    if (disk.totalBytes)
        add(items, QCoreApplication::translate("MachineSummary", "Capacity"), Format::bytes(*disk.totalBytes));
    // The share is added only when the total is known and above zero, which also keeps the
    // division valid: 250 of 1000 bytes available gives 25%. Without a total the amount stands
    // alone.
    if (disk.availableBytes) {
        QString value = Format::bytes(*disk.availableBytes);
        if (disk.totalBytes && *disk.totalBytes > 0) {
            value += QStringLiteral(" (") + whole(double(*disk.availableBytes) / double(*disk.totalBytes) * 100)
                + QStringLiteral("%)");
        }
        add(items, QCoreApplication::translate("MachineSummary", "Available"), value);
    }
    // The wording comes from DiskEvaluator; only its summary is used here.
    if (disk.ssdHealth)
        add(items, QCoreApplication::translate("MachineSummary", "Drive health"),
            DiskEvaluator::driveHealth(*disk.ssdHealth).summary);
    return items;
}

// Does not look at hasBattery itself: sections() skips the call without a battery, and the page
// hides the group.
QList<InfoItem> battery(const BatteryFacts &battery)
{
    QList<InfoItem> items;
    const BatteryExtras &extras = battery.extras;
    if (battery.hasPercent)
        add(items, QCoreApplication::translate("MachineSummary", "Charge"), whole(battery.percent) + QLatin1Char('%'));
    // The design count is optional on its own: 120 cycles show as "120 of 1000" when it is known
    // and as "120" when not.
    if (extras.cycleCount) {
        //: Battery cycles: count of design count
        add(items, QCoreApplication::translate("MachineSummary", "Cycles"),
            extras.designCycleCount ? QCoreApplication::translate("MachineSummary", "%1 of %2")
                                          .arg(whole(*extras.cycleCount), whole(*extras.designCycleCount))
                                    : whole(*extras.cycleCount));
    }
    if (extras.healthPercent)
        add(items, QCoreApplication::translate("MachineSummary", "Health"),
            whole(*extras.healthPercent) + QLatin1Char('%'));
    if (extras.designCapacity)
        add(items, QCoreApplication::translate("MachineSummary", "Design capacity"),
            whole(*extras.designCapacity) + QStringLiteral(" mAh"));
    add(items, QCoreApplication::translate("MachineSummary", "State"), battery.state);
    // Needs both: a wattage that is still known after unplugging is not shown as a connected
    // adapter.
    if (battery.externalPower && battery.adapterWatts)
        add(items, QCoreApplication::translate("MachineSummary", "Power adapter"),
            whole(*battery.adapterWatts) + QStringLiteral(" W"));
    return items;
}

QList<InfoItem> displays(const QList<ScreenDescription> &screens, const std::optional<QString> &gpuName)
{
    QList<InfoItem> items;
    for (const ScreenDescription &screen : screens) {
        // The geometry is in logical points, so it is scaled back to device pixels and the
        // fraction cut off: 1707 points at a ratio of 1.5 make 2560.5, shown as 2560.
        const auto pixels
            = [&](int points) { return QString::number(qint64(std::trunc(points * screen.devicePixelRatio))); };
        // Width and height are scaled separately. The refresh rate is rounded to a whole number,
        // so 59.94 shows as 60 Hz.
        QString value = pixels(screen.geometry.width()) + QStringLiteral(" \u00D7 ") + pixels(screen.geometry.height());
        // Some display servers do not tell the refresh rate.
        if (screen.refreshRate > 0)
            value += separator + whole(std::round(screen.refreshRate)) + QStringLiteral(" Hz");
        // The connector stands in as the label when the screen has no name.
        add(items, outsideName(screen.name.isEmpty() ? screen.connector : screen.name), value);
    }
    // Stands after the screens and does not depend on them, so it appears even when no screen is
    // listed.
    add(items, QStringLiteral("GPU"), outsideName(gpuName.value_or(QString())));
    return items;
}

// While disconnected, the network's name, public addresses and details are held back, but the
// connection row remains and tells the state. The Wi-Fi link's rows at the end depend on the link
// alone.
QList<InfoItem> network(const NetworkFacts &network, const std::optional<WiFiLink> &link)
{
    QList<InfoItem> items;
    const bool connected = network.connection.isConnected;
    // An interface named after its adapter's MAC address is an identifier.
    const QString connection = StatusTexts::connectionLabel(network.connection, true, false);
    // The tests run in this order because the name may only be read once it is known to be there.
    const bool namesMAC = connected && network.connection.interfaceName
        && StatusTexts::embedsMAC(*network.connection.interfaceName);
    // The row carries a replacement, so a copy without identifiers can keep the connection and
    // lose just the MAC-based name. For other interface names the row is not flagged at all.
    add(items, QCoreApplication::translate("MachineSummary", "Connection"), connection, namesMAC,
        namesMAC ? std::optional(StatusTexts::withoutMACNames(connection)) : std::nullopt);
    if (connected)
        add(items, QCoreApplication::translate("MachineSummary", "Wi-Fi network"),
            outsideName(network.connection.wifiName.value_or(QString())), true);
    // With the public address feature switched off, addresses still held in the facts are not
    // shown.
    if (connected && network.publicIPEnabled)
        items += publicIP(network.publicIPv4, network.publicIPv6);
    if (connected)
        items += networkDetails(network.details);
    items += wifi(link);
    return items;
}

// No link gives no rows at all. With a link, each optional part is tested by itself.
QList<InfoItem> wifi(const std::optional<WiFiLink> &link)
{
    QList<InfoItem> items;
    if (!link)
        return items;
    add(items, QCoreApplication::translate("MachineSummary", "PHY mode"), link->standard.value_or(QString()));
    // Missing parts just shorten the line: channel 36, "5 GHz" and "80 MHz" give "36 · 5 GHz · 80
    // MHz", and without the width "36 · 5 GHz".
    add(items, QCoreApplication::translate("MachineSummary", "Channel"),
        joined({link->channel ? std::optional(QString::number(*link->channel)) : std::nullopt, link->band,
            link->channelWidth}));
    if (link->frequencyMHz)
        add(items, QCoreApplication::translate("MachineSummary", "Frequency"),
            whole(*link->frequencyMHz) + QStringLiteral(" MHz"));
    add(items, QCoreApplication::translate("MachineSummary", "Link rate"), whole(link->rate) + QStringLiteral(" Mb/s"));
    return items;
}

// Without cameras the joined text is empty and the row is dropped, so the plural label and a count
// of 0 are never seen. If there are no card readers either, the list is empty, which makes the
// section and the page's group disappear.
QList<InfoItem> peripherals(const QStringList &cameras, const QStringList &cardReaders)
{
    QList<InfoItem> items;
    // Cameras carry the names people give them ("Alice's phone"): identifiers,
    // counted in a copy without identifiers.
    add(items,
        cameras.size() == 1 ? QCoreApplication::translate("MachineSummary", "Camera")
                            : QCoreApplication::translate("MachineSummary", "Cameras"),
        cameras.join(QStringLiteral(", ")), true, QString::number(cameras.size()));
    add(items, QCoreApplication::translate("MachineSummary", "Card reader"), cardReaders.join(QStringLiteral(", ")));
    return items;
}

// The labels come with the pairs and are used as given, without translation here.
QList<InfoItem> region(const QList<std::pair<QString, QString>> &pairs)
{
    QList<InfoItem> items;
    for (const auto &[label, value] : pairs)
        add(items, label, value);
    return items;
}

// The two addresses are independent, and both are identifiers without a replacement.
QList<InfoItem> publicIP(const std::optional<QString> &ipv4, const std::optional<QString> &ipv6)
{
    QList<InfoItem> items;
    add(items, QCoreApplication::translate("MachineSummary", "Public IP address"), ipv4.value_or(QString()), true);
    add(items, QCoreApplication::translate("MachineSummary", "Public IPv6 address"), ipv6.value_or(QString()), true);
    return items;
}

QList<InfoItem> networkDetails(const NetworkDetails &details)
{
    QList<InfoItem> items;
    // Each row brings its own flag and replacement. Both have to be passed on, or a copy without
    // identifiers could not tell which of these values to hide.
    for (const NetworkDetails::Row &row : details.rows())
        add(items, row.label, row.value, row.isIdentifier, row.redacted);
    return items;
}

QString heroName(const MachineInfo &info)
{
    // A name that is present but empty counts as missing, so the heading is never blank.
    if (info.modelName && !info.modelName->isEmpty())
        return *info.modelName;
    return QCoreApplication::translate("MachineSummary", "Computer");
}

QString heroModelLine(const MachineInfo &info)
{
    // The memory is tested here because "0 GB" is not empty and joined() would keep it. The
    // version is a plain string, and joined() skips it when empty.
    return joined({info.chip,
        info.memoryBytes > 0 ? std::optional(whole(double(info.memoryBytes) / gigabyte) + QStringLiteral(" GB"))
                             : std::nullopt,
        info.systemVersion});
}

} // namespace MachineSummary

} // namespace Orlicat
