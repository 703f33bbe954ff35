// The machine summary's lines: which facts appear, how they read, and what a
// copy without identifiers keeps.

#include "UI/Window/Computer/MachineSummary.h"
#include "fakes/Window/MachineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Keeps the order and any duplicates, so comparing the result with a list checks which lines
// appear, which do not, and in what order, all at once.
QStringList labels(const QList<InfoItem> &items)
{
    QStringList result;
    for (const InfoItem &item : items)
        result.append(item.label);
    return result;
}

// Returns the value of the first item with this label. A missing line gives a marker text instead
// of an empty string, so a line that is absent cannot pass for one that is there with no value.
QString valueOf(const QList<InfoItem> &items, const QString &label)
{
    for (const InfoItem &item : items) {
        if (item.label == label)
            return item.value;
    }
    return QStringLiteral("<absent>");
}

} // namespace

TEST(MachineSummaryTest, FixtureMachineReadsInFull)
{
    // The raw string is compared character by character: the blank lines between groups count, and
    // nothing follows the last line. Group titles are expected in capitals here, though the
    // sections themselves carry them as "Hardware" or "System".
    const QString expected = QStringLiteral(R"(HARDWARE
Model: ThinkPad X1 Carbon Gen 11
Manufacturer: LENOVO
Processor: 13th Gen Intel(R) Core(TM) i7-1365U
Cores: 10 (2 performance, 8 efficiency)
Memory: 32 GB
Serial number: PF3XK2QZ

SYSTEM
Linux: Debian GNU/Linux 12 (6.1.0-18-amd64)
Computer name: marta-thinkpad
User: Marta Quintela (marta)
Uptime: 3 d 4 h

STORAGE
Volume: Marta Data
Format: EXT4
Capacity: 512.0 GB
Available: 128.0 GB (25%)

BATTERY
Charge: 81%
Cycles: 212
Health: 93%
Design capacity: 3,950 mAh
State: Charging · 12.5 W
Power adapter: 65 W

DISPLAYS
BOE 0x0BCA: 2560 × 1600 · 60 Hz
GPU: Intel Iris Xe Graphics

NETWORK
Connection: Wi-Fi · wlp0s20f3
Wi-Fi network: Quintela Home 5G
Public IP address: 203.0.113.45
Public IPv6 address: 2001:db8::45
IP address: 192.168.1.23
Subnet mask: 255.255.255.0
Gateway: 192.168.1.1
DNS: 192.168.1.1
Search domains: quintela.lan
IPv6 address: 2001:db8:1::23
MAC address: 3c:22:fb:a1:b2:c3
MTU: 1500
VPN: Office VPN
PHY mode: 802.11ac
Channel: 36 · 5 GHz · 80 MHz
Frequency: 5,180 MHz
Link rate: 867 Mb/s

PERIPHERALS
Cameras: Integrated Camera, Marta's Pixel Camera

LANGUAGE & REGION
Language: English (United States)
Time zone: Europe/Lisbon)");
    EXPECT_EQ(InfoItem::plainText(MachineSummary::sections(MachineFixture::snapshot()), true), expected);
}

TEST(MachineSummaryTest, WithoutIdentifiersTheSameGroupsLoseOnlyTheirIdentifyingLines)
{
    // The second argument is what separates this from the full text: true keeps the identifying
    // lines, false drops or rewords them.
    const QString text = InfoItem::plainText(MachineSummary::sections(MachineFixture::snapshot()), false);
    // Lines drop out from the middle of this group, so it is compared as one block. "Office VPN"
    // is reworded to "In use" rather than removed.
    const QString expectedNetwork = QStringLiteral(R"(NETWORK
Connection: Wi-Fi · wlp0s20f3
MTU: 1500
VPN: In use
PHY mode: 802.11ac
Channel: 36 · 5 GHz · 80 MHz
Frequency: 5,180 MHz
Link rate: 867 Mb/s)");
    EXPECT_TRUE(text.contains(expectedNetwork)) << qPrintable(text);
    // Each text spans neighbouring lines, so it matches only if what stood between them is gone:
    // here the computer name and the user, below it the volume's name.
    EXPECT_TRUE(text.contains(QStringLiteral("SYSTEM\nLinux: Debian GNU/Linux 12 (6.1.0-18-amd64)\nUptime: 3 d 4 h\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("STORAGE\nFormat: EXT4\n")));
    // Cameras are named by people: only how many there are stays.
    EXPECT_TRUE(text.contains(QStringLiteral("PERIPHERALS\nCameras: 2\n"))) << qPrintable(text);
    // Searches the whole text for each planted value, so one that leaks into an unexpected group
    // is caught too; the message names it.
    for (const QString &planted : MachineFixture::plantedIdentifiers())
        EXPECT_FALSE(text.contains(planted)) << qPrintable(planted);

    // A VPN that is not connected names nothing, so it stays.
    MachineSnapshot offVPN = MachineFixture::snapshot();
    offVPN.network.details.vpns.clear();
    EXPECT_TRUE(
        InfoItem::plainText(MachineSummary::sections(offVPN), false).contains(QStringLiteral("VPN: Not connected")));
}

TEST(MachineSummaryTest, LinesThatDependOnWhatIsKnown)
{
    MachineInfo info = MachineFixture::info();
    // The split needs both counts. With the efficiency cores unknown, "10 (2 performance, 8
    // efficiency)" shrinks to the total alone.
    info.efficiencyCores.reset();
    EXPECT_EQ(MachineSummary::cores(info), QStringLiteral("10"));

    // A total of zero allows no percentage: the line must read "5.0 GB" with no share after it,
    // where the fixture's 128 of 512 GB gives "(25%)". Storage counts in decimal units, so
    // 5,000,000,000 bytes are 5.0 GB.
    StorageFacts disk{QStringLiteral("Root"), std::uint64_t(0), std::uint64_t(5'000'000'000ULL), std::nullopt};
    EXPECT_EQ(valueOf(MachineSummary::storage(disk, info), QStringLiteral("Available")), QStringLiteral("5.0 GB"));
    // An unknown total also removes the Capacity line, while what is available is still shown.
    disk.totalBytes.reset();
    EXPECT_EQ(valueOf(MachineSummary::storage(disk, info), QStringLiteral("Available")), QStringLiteral("5.0 GB"));
    EXPECT_EQ(valueOf(MachineSummary::storage(disk, info), QStringLiteral("Capacity")), QStringLiteral("<absent>"));

    BatteryFacts battery;
    battery.extras.cycleCount = 400;
    // The design count adds the "of 1,000" part; the fixture's battery shows a bare "212".
    battery.extras.designCycleCount = 1000;
    battery.state = QStringLiteral("On battery");
    EXPECT_EQ(valueOf(MachineSummary::battery(battery), QStringLiteral("Cycles")), QStringLiteral("400 of 1,000"));
    // No charge known, not on the adapter: no charge and no adapter lines.
    EXPECT_EQ(
        labels(MachineSummary::battery(battery)), (QStringList{QStringLiteral("Cycles"), QStringLiteral("State")}));

    // The label follows the count: one camera reads "Camera", two read "Cameras". An empty list
    // adds no line at all.
    EXPECT_EQ(labels(MachineSummary::peripherals({QStringLiteral("Cam")}, {})), QStringList{QStringLiteral("Camera")});
    EXPECT_EQ(labels(MachineSummary::peripherals({QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("SD")})),
        (QStringList{QStringLiteral("Cameras"), QStringLiteral("Card reader")}));
    EXPECT_TRUE(MachineSummary::peripherals({}, {}).isEmpty());

    // A screen whose refresh rate is unknown shows its pixels alone.
    EXPECT_EQ(valueOf(MachineSummary::displays(
                          {{QStringLiteral("HDMI-1"), QString(), QRect(0, 0, 1920, 1080), 1.25, 0}}, std::nullopt),
                  QStringLiteral("HDMI-1")),
        QStringLiteral("2400 × 1350"));
}

TEST(MachineSummaryTest, NetworkOfflineOrWithoutLookupShowsNoAddresses)
{
    MachineSnapshot s = MachineFixture::snapshot();
    // Only the flag changes; the addresses stay in the snapshot, so their absence below is due to
    // the flag. The radio lines come from the separate Wi-Fi argument and remain.
    s.network.connection.isConnected = false;
    EXPECT_EQ(labels(MachineSummary::network(s.network, s.live.wifi)),
        (QStringList{QStringLiteral("Connection"), QStringLiteral("PHY mode"), QStringLiteral("Channel"),
            QStringLiteral("Frequency"), QStringLiteral("Link rate")}));
    EXPECT_EQ(valueOf(MachineSummary::network(s.network, std::nullopt), QStringLiteral("Connection")),
        QStringLiteral("No connection"));

    s = MachineFixture::snapshot();
    // The snapshot still holds a public address, so it is the setting that hides the line. The
    // local address does not depend on it.
    s.network.publicIPEnabled = false;
    const QStringList shown = labels(MachineSummary::network(s.network, std::nullopt));
    EXPECT_FALSE(shown.contains(QStringLiteral("Public IP address")));
    EXPECT_TRUE(shown.contains(QStringLiteral("IP address")));
}

TEST(MachineSummaryTest, SectionsLeaveOutBatteryAndPeripheralsWhenAbsent)
{
    MachineSnapshot s = MachineFixture::snapshot();
    // The flag alone decides: the other battery facts are left in place. Clearing the cameras is
    // enough to empty Peripherals, as the fixture lists no card reader.
    s.battery.hasBattery = false;
    s.live.cameras.clear();
    QStringList titles;
    for (const InfoSection &section : MachineSummary::sections(s))
        titles.append(section.title);
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("Hardware"), QStringLiteral("System"), QStringLiteral("Storage"),
            QStringLiteral("Displays"), QStringLiteral("Network"), QStringLiteral("Language & Region")}));

    MachineInfo bare;
    // Memory counts in binary units, unlike storage: 8 × 2^30 bytes read as "8 GB". The ULL suffix
    // makes the shift 64 bits wide; the result does not fit in a 32-bit int.
    bare.memoryBytes = 8ULL << 30;
    bare.systemVersion = QStringLiteral("Linux");
    EXPECT_EQ(MachineSummary::heroName(bare), QStringLiteral("Computer"));
    // With no processor known, its part goes together with its separator, so the line does not
    // begin with a stray dot.
    EXPECT_EQ(MachineSummary::heroModelLine(bare), QStringLiteral("8 GB · Linux"));
}
