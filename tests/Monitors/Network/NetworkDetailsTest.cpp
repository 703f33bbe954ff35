/*
 * Checks how NetworkDetails::read puts together the details of one interface, and how rows() turns
 * them into text for display. Each test fills a fake source with addresses, gateways, resolvers
 * and names, then reads from it. The result is a value of its own, so after a change to the source
 * the test has to read again. Tunnels and proxies belong to the whole system and are read even
 * when no interface is given.
 */
#include "Readings/NetworkDetails.h"

#include "fakes/Network/FakeNetworkPlatform.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using Family = InterfaceAddress::Family;

namespace {

// By default an entry is up and has neither address nor netmask; tests name only what matters to
// them.
InterfaceAddress entry(const QString &name, Family family, std::optional<QString> address = std::nullopt,
                       std::optional<QString> netmask = std::nullopt, bool up = true)
{
    InterfaceAddress result;
    result.name = name;
    result.family = family;
    result.address = std::move(address);
    result.netmask = std::move(netmask);
    result.isUpAndRunning = up;
    return result;
}

InterfaceAddress linkEntry(const QString &name, const QByteArray &bytes)
{
    // A link-level entry carries raw bytes in linkAddress, while its textual address stays unset.
    InterfaceAddress result = entry(name, Family::link);
    result.linkAddress = bytes;
    return result;
}

} // namespace

TEST(NetworkDetailsTest, ReadsAddressesRouterDnsMacAndMtuOfTheInterface)
{
    Fakes::FakeNetworkDetailsSource source;
    source.addresses = QList<InterfaceAddress>{
        linkEntry("eth0", QByteArray::fromHex("02fc000000a1")),
        entry("eth0", Family::ipv4, "192.0.2.10", "255.255.255.0"),
        entry("eth0", Family::ipv4, "192.0.2.11", "255.255.0.0"),
        entry("eth0", Family::ipv6, "fe80::1"),
        entry("eth0", Family::ipv6, "2001:db8::10"),
        entry("wlan0", Family::ipv4, "198.51.100.7", "255.255.255.0"),
    };
    source.mtus.insert("eth0", 1400);
    source.gateways.insert("eth0", "192.0.2.1");
    source.globalDns = DnsConfiguration{{"192.0.2.53"}, {"example.org"}};
    source.interfaceDns.insert("eth0", DnsConfiguration{{"192.0.2.54"}, {"lan"}});

    const NetworkDetails details = NetworkDetails::read(QString("eth0"), source);
    EXPECT_EQ(details.ipv4, QString("192.0.2.10"));
    EXPECT_EQ(details.subnetMask, QString("255.255.255.0"));
    EXPECT_EQ(details.ipv6, QString("2001:db8::10"));
    EXPECT_EQ(details.macAddress, QString("02:fc:00:00:00:a1"));
    EXPECT_EQ(details.mtu, 1400);
    EXPECT_EQ(details.gateway, QString("192.0.2.1"));
    // The interface's own resolver wins over the global one.
    EXPECT_EQ(details.dnsServers, QStringList{"192.0.2.54"});
    EXPECT_EQ(details.searchDomains, QStringList{"lan"});

    // With no resolver of its own the interface falls back to the global one.
    source.interfaceDns.clear();
    EXPECT_EQ(NetworkDetails::read(QString("eth0"), source).dnsServers, QStringList{"192.0.2.53"});
}

TEST(NetworkDetailsTest, WithoutInterfaceOnlyTunnelsAndProxiesAreRead)
{
    Fakes::FakeNetworkDetailsSource source;
    source.addresses = QList<InterfaceAddress>{entry("eth0", Family::ipv4, "192.0.2.10"),
                                               entry("wg0", Family::ipv4, "10.9.0.2")};
    source.gateways.insert("eth0", "192.0.2.1");
    source.globalDns = DnsConfiguration{{"192.0.2.53"}, {}};
    // The flags are positional: the second stands for HTTPS and the sixth for auto-discovery, as
    // the expected list below shows.
    source.proxySettings = ProxySettings{false, true, false, false, false, true};

    // No interface is chosen on the caller's behalf: eth0's address and gateway and even the
    // global resolver stay out of the result.
    const NetworkDetails details = NetworkDetails::read(std::nullopt, source);
    EXPECT_FALSE(details.ipv4);
    EXPECT_FALSE(details.gateway);
    EXPECT_TRUE(details.dnsServers.isEmpty());
    EXPECT_EQ(details.vpns, QStringList{"wg0"});
    EXPECT_EQ(details.proxies, (QStringList{"HTTPS", "Auto-discovery"}));
}

TEST(NetworkDetailsTest, TunnelsAreListedOnceByExactNameWithTheirServiceName)
{
    Fakes::FakeNetworkDetailsSource source;
    source.addresses = QList<InterfaceAddress>{
        entry("utun3", Family::ipv6, "fe80::3"),         // link-local only so far
        entry("utun3", Family::ipv4, "10.0.0.3"),
        entry("utun3", Family::ipv4, "10.0.0.4"),        // a second address: still one entry
        entry("tun3", Family::ipv4, "10.1.0.3"),         // ends "utun3" but is a VPN of its own
        entry("utun5", Family::ipv6, "fe80::5"),         // only link-local: not listed
        entry("tap0", Family::ipv4, "10.2.0.1", {}, false), // not up and running
        linkEntry("tun9", QByteArray()),
        entry("eth0", Family::ipv4, "192.0.2.10"),
    };
    source.names.insert("utun3", "Office");
    source.names.insert("eth0", "Wired connection 1"); // not a tunnel: no VPN name

    const NetworkDetails details = NetworkDetails::read(std::nullopt, source);
    // A tunnel with a service name is shown as name, middle dot and interface; tun3 has no name
    // and appears bare.
    EXPECT_EQ(details.vpns, (QStringList{QStringLiteral("Office \u00B7 utun3"), "tun3"}));
    // Only tunnels with a service name are included, so tun3 is missing here.
    EXPECT_EQ(details.vpnNames(), QStringList{"Office"});

    // An unset list means a failed read, unlike an empty one; it must lead to no tunnels instead
    // of being dereferenced.
    source.addresses.reset(); // the list cannot be read
    EXPECT_TRUE(NetworkDetails::read(std::nullopt, source).vpns.isEmpty());
}

TEST(NetworkDetailsTest, MacAddressNeedsSixBytes)
{
    EXPECT_EQ(NetworkDetails::formatMacAddress(QByteArray::fromHex("0a0b0c0d0e0f")), QString("0a:0b:0c:0d:0e:0f"));
    // Eight bytes give no address at all, not the first six of them.
    EXPECT_FALSE(NetworkDetails::formatMacAddress(QByteArray::fromHex("0102030405060708")));
    EXPECT_FALSE(NetworkDetails::formatMacAddress(QByteArray()));
}

TEST(NetworkDetailsTest, Rows)
{
    // The VPN row is there even when nothing is known; other fields get a row only when they have
    // a value.
    const QList<NetworkDetails::Row> empty = NetworkDetails().rows();
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0], (NetworkDetails::Row{"VPN", "Not connected", false, std::nullopt}));

    NetworkDetails details;
    details.ipv4 = "192.0.2.10";
    details.dnsServers = {"192.0.2.53", "192.0.2.54"};
    details.mtu = 1500;
    details.vpns = {QStringLiteral("Office \u00B7 utun3")};
    details.proxies = {"HTTP"};
    const QList<NetworkDetails::Row> rows = details.rows();
    // Five fields are set, so there are five rows. Several servers share one row, joined by a
    // comma and a space.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (NetworkDetails::Row{"IP address", "192.0.2.10", true, std::nullopt}));
    EXPECT_EQ(rows[1], (NetworkDetails::Row{"DNS", "192.0.2.53, 192.0.2.54", true, std::nullopt}));
    EXPECT_EQ(rows[2], (NetworkDetails::Row{"MTU", "1500", false, std::nullopt}));
    EXPECT_EQ(rows[3], (NetworkDetails::Row{"VPN", QStringLiteral("Office \u00B7 utun3"), true, QString("In use")}));
    EXPECT_EQ(rows[4], (NetworkDetails::Row{"Proxy", "HTTP", true, QString("In use")}));
}
