/*
 * Checks how a path snapshot is reduced to a connection, and how links and metered usage are put
 * into words. Snapshots are built by hand, so neither a bus nor kernel files are involved. The
 * first tests cover the interface name, the Wi-Fi and wired answers and the offline reason. The
 * rest compare labels and usage texts character for character, including no-break spaces, in
 * English and then in Brazilian Portuguese.
 */
#include "Monitors/Network/ConnectionPath.h"
#include "Readings/MeteredSession.h"
#include "Monitors/Network/NetworkMonitor.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The default reason, notAvailable, maps to no offline reason, so tests that leave it out get a
// plain path. The metered flags keep their defaults.
PathSnapshot snapshot(bool satisfied, QList<PathInterface> interfaces,
                      UnsatisfiedReason reason = UnsatisfiedReason::notAvailable)
{
    PathSnapshot path;
    path.isSatisfied = satisfied;
    path.availableInterfaces = std::move(interfaces);
    path.unsatisfiedReason = reason;
    return path;
}

} // namespace

// The name and type come from the first interface listed, even a tunnel or loopback. The Wi-Fi and
// wired answers look past those: {utun3, wlan0} is named utun3 but has wlan0 as its Wi-Fi
// interface, and {lo, eth0} is named lo but is wired.
TEST(ConnectionPathTest, PrimaryInterfaceSkipsLoopbackAndOther)
{
    const ConnectionPath path(snapshot(true, {{"utun3", InterfaceType::other}, {"wlan0", InterfaceType::wifi}}));
    EXPECT_TRUE(path.isConnected);
    EXPECT_EQ(path.interfaceName, QString("utun3"));
    EXPECT_EQ(path.interfaceType, InterfaceType::other);
    EXPECT_EQ(path.wifiInterface, QString("wlan0"));
    EXPECT_FALSE(path.isWired);

    const ConnectionPath wired(snapshot(true, {{"lo", InterfaceType::loopback}, {"eth0", InterfaceType::wiredEthernet}}));
    EXPECT_TRUE(wired.isWired);
    EXPECT_FALSE(wired.wifiInterface);
    EXPECT_EQ(wired.interfaceName, QString("lo"));

    // Connected with only tunnels: neither Wi-Fi nor wired.
    const ConnectionPath tunnels(snapshot(true, {{"tun0", InterfaceType::other}}));
    EXPECT_FALSE(tunnels.isWired);
    EXPECT_FALSE(tunnels.wifiInterface);

    // A path can be satisfied with no interfaces listed; name and type are then unset, not empty
    // or `other`.
    const ConnectionPath empty(snapshot(true, {}));
    EXPECT_FALSE(empty.interfaceName);
    EXPECT_FALSE(empty.interfaceType);
}

TEST(ConnectionPathTest, OfflinePathsKeepTheNameButNoWiFiAndMapTheirReason)
{
    const ConnectionPath offline(
        snapshot(false, {{"wlan0", InterfaceType::wifi}}, UnsatisfiedReason::wifiDenied));
    EXPECT_FALSE(offline.isConnected);
    EXPECT_EQ(offline.interfaceName, QString("wlan0"));
    // The snapshot still lists wlan0, but an offline path offers no Wi-Fi interface to read.
    EXPECT_FALSE(offline.wifiInterface);
    EXPECT_FALSE(offline.isWired);
    EXPECT_EQ(offline.offlineReason, OfflineReason::wifiDenied);

    // notAvailable says nothing specific and gives no reason. The last row shows that a reason
    // left in a satisfied snapshot is ignored.
    const struct
    {
        bool satisfied;
        UnsatisfiedReason reason;
        std::optional<OfflineReason> expected;
    } cases[] = {
        {false, UnsatisfiedReason::notAvailable, std::nullopt},
        {false, UnsatisfiedReason::vpnInactive, OfflineReason::vpnInactive},
        {false, UnsatisfiedReason::localNetworkDenied, OfflineReason::localNetworkDenied},
        {false, UnsatisfiedReason::cellularDenied, OfflineReason::cellularDenied},
        {true, UnsatisfiedReason::wifiDenied, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectionPath(snapshot(c.satisfied, {}, c.reason)).offlineReason, c.expected);
}

TEST(ConnectionPathTest, InterfaceLabels)
{
    EXPECT_EQ(NetworkLink::label(InterfaceType::wifi), QString("Wi-Fi"));
    EXPECT_EQ(NetworkLink::label(InterfaceType::wiredEthernet), QString("Ethernet"));
    EXPECT_EQ(NetworkLink::label(InterfaceType::cellular), QString("Cellular"));
    // Loopback shares the general word with an unset type, so a caller needs no special case for a
    // missing interface.
    EXPECT_EQ(NetworkLink::label(InterfaceType::loopback), QString("Network"));
    EXPECT_EQ(NetworkLink::label(std::nullopt), QString("Network"));
}

TEST(ConnectionPathTest, UsageTextUnitsAndNoBreaks)
{
    // Download and upload are given separately, but the text shows their sum.
    auto text = [](MeteredKind kind, std::uint64_t down, std::uint64_t up) {
        MeteredSession session;
        session.kind = kind;
        session.downloadBytes = down;
        session.uploadBytes = up;
        return session.usageText();
    };
    const QString nbsp(QChar(0x00A0));
    // The spaces around the dot are ordinary ones, so a line may break there but not inside "1.0
    // GB used".
    const QString separator = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(text(MeteredKind::hotspot, 0, 0), "Hotspot" + separator + "0" + nbsp + "KB" + nbsp + "used");
    // Units are decimal: 500,000,000 + 500,000,000 is exactly 1,000,000,000 bytes, the first value
    // shown in GB.
    EXPECT_EQ(text(MeteredKind::hotspot, 500'000'000, 500'000'000), "Hotspot" + separator + "1.0" + nbsp + "GB" + nbsp + "used");
    // One byte less stays in MB and rounds up to 1,000, so the unit is picked from the byte count
    // before rounding.
    EXPECT_EQ(text(MeteredKind::lowData, 999'999'999, 0),
              "Low" + nbsp + "Data" + nbsp + "Mode" + separator + "1,000" + nbsp + "MB" + nbsp + "used");
    // The label by itself keeps ordinary spaces; the usage text is what replaces them.
    EXPECT_EQ(label(MeteredKind::lowData), QString("Low Data Mode"));
}

TEST(ConnectionPathTest, TranslatedUsageTextKeepsPiecesTogether)
{
    // Has to be in place before usageText() is called, since both the words and the decimal comma
    // follow the language.
    TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MeteredSession session;
    session.kind = MeteredKind::lowData;
    session.downloadBytes = 1'500'000'000;
    const QString nbsp(QChar(0x00A0));
    // Upload was never set and adds nothing, so 1,500,000,000 bytes reads as 1,5 GB. The longer
    // translated name is held together by no-break spaces too.
    EXPECT_EQ(session.usageText(),
              "Modo" + nbsp + "de" + nbsp + "Dados" + nbsp + "Reduzidos" + QStringLiteral(" \u00B7 ") + "1,5" + nbsp + "GB" + nbsp + "usados");
    EXPECT_EQ(NetworkLink::label(InterfaceType::other), QString("Rede"));
}
