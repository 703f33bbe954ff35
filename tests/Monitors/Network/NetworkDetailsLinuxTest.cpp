/*
 * Checks the Linux readers of routes, counters, resolver and proxy settings. Most tests pass a
 * fixture directory as the system root, so their results do not depend on the machine.
 * KernelNetwork and the resolver reader are tested on their own and through
 * LinuxNetworkDetailsSource, which answers per interface. The last test reads the real loopback
 * interface.
 */
#include "Readings/NetworkDetails.h"
#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/NetworkDetailsSource.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::fixtureRoot;

TEST(NetworkDetailsLinuxTest, RoutesMtuAndResolverFromFixtureTree)
{
    const SysRoot root = fixtureRoot("net-basic");
    const QList<KernelNetwork::DefaultRoute> routes = KernelNetwork::ipv4DefaultRoutes(root);
    ASSERT_EQ(routes.size(), 2);
    // The route with the lower metric is expected first, 100 before 600.
    EXPECT_EQ(routes[0], (KernelNetwork::DefaultRoute{"eth0", QString("192.0.2.1"), 100}));
    EXPECT_EQ(routes[1], (KernelNetwork::DefaultRoute{"wlan0", QString("198.51.100.1"), 600}));
    // The unreachable default route the kernel keeps on lo is no way out.
    const QList<KernelNetwork::DefaultRoute> routes6 = KernelNetwork::ipv6DefaultRoutes(root);
    ASSERT_EQ(routes6.size(), 1);
    // A link-local gateway is ambiguous without its interface, so "%eth0" is part of the address.
    // The metric 0x400 is 1024.
    EXPECT_EQ(routes6[0], (KernelNetwork::DefaultRoute{"eth0", QString("fe80::1%eth0"), 0x400}));

    const LinuxNetworkDetailsSource source(root, {}, QProcessEnvironment());
    // eth0 has a gateway in both families here, and the IPv4 one is returned.
    EXPECT_EQ(source.gateway("eth0"), QString("192.0.2.1"));
    EXPECT_FALSE(source.gateway("tun0"));
    EXPECT_EQ(source.mtu("tun0"), 1420);
    EXPECT_FALSE(source.mtu("missing0"));
    EXPECT_EQ(source.dns("eth0"), (DnsConfiguration{{"192.0.2.53", "2001:db8::53"}, {"corp.example", "lan.example"}}));
    EXPECT_FALSE(KernelNetwork::wideCounters(root, "lo"));
    // The first value lies 616 below 2^64, so it fits only an unsigned 64-bit counter.
    EXPECT_EQ(KernelNetwork::wideCounters(root, "eth0"),
              (KernelNetwork::Counters{18446744073709551000ull, 4096}));
}

// With no IPv4 default route the router is the IPv6 one, a link-local one with
// its interface; with an IPv4 route it stays the IPv4 one (above).
TEST(NetworkDetailsLinuxTest, TheRouterOfAnIPv6OnlyLinkIsItsIPv6Gateway)
{
    const SysRoot root = fixtureRoot("net-ipv6-only");
    EXPECT_TRUE(KernelNetwork::ipv4DefaultRoutes(root).isEmpty());
    // Again by rising metric: 0x258 is 600 and 0x400 is 1024.
    EXPECT_EQ(KernelNetwork::ipv6DefaultRoutes(root),
              (QList<KernelNetwork::DefaultRoute>{{"wlan0", QString("2001:db8:0:1::1"), 0x258},
                                                  {"eth0", QString("fe80::1%eth0"), 0x400}}));
    const LinuxNetworkDetailsSource source(root, {}, QProcessEnvironment());
    EXPECT_EQ(source.gateway("eth0"), QString("fe80::1%eth0"));
    EXPECT_EQ(source.gateway("wlan0"), QString("2001:db8:0:1::1"));
    EXPECT_FALSE(source.gateway("tun0"));
}

TEST(NetworkDetailsLinuxTest, ResolvedStubLeadsToItsUpstreamServers)
{
    EXPECT_EQ(readResolverConfiguration(fixtureRoot("net-wifi-off")),
              (DnsConfiguration{{"192.0.2.53", "192.0.2.54"}, {"home.example"}}));
    // A root without any files gives no configuration at all, which differs from an empty one.
    EXPECT_FALSE(readResolverConfiguration(SysRoot("/nonexistent-root")));
    // A nameserver line without an address adds no server, and the later domain line replaces the
    // search list.
    EXPECT_EQ(parseResolvConf("; comment\nnameserver\nsearch a.example\ndomain b.example\n"),
              (DnsConfiguration{{}, {"b.example"}}));
}

TEST(NetworkDetailsLinuxTest, ProxyVariables)
{
    QProcessEnvironment environment;
    EXPECT_EQ(proxiesFromEnvironment(environment), ProxySettings());
    // Names count in upper and lower case. The blank ftp_proxy is treated as unset, and all_proxy
    // with a SOCKS address turns on socks without turning on http or ftp.
    environment.insert("HTTPS_PROXY", "http://proxy.example:3128");
    environment.insert("ftp_proxy", " ");
    environment.insert("all_proxy", "socks5h://proxy.example:1080");
    const ProxySettings settings = proxiesFromEnvironment(environment);
    EXPECT_FALSE(settings.http);
    EXPECT_TRUE(settings.https);
    EXPECT_TRUE(settings.socks);
    EXPECT_FALSE(settings.ftp);
}

TEST(NetworkDetailsLinuxTest, RealLoopbackOnThisMachine)
{
    const LinuxNetworkDetailsSource source;
    const NetworkDetails details = NetworkDetails::read(QString("lo"), source);
    EXPECT_EQ(details.ipv4, QString("127.0.0.1"));
    EXPECT_EQ(details.subnetMask, QString("255.0.0.0"));
    EXPECT_TRUE(details.mtu.has_value());
    // Loopback may have no IPv6 address at all; if one is reported, it must not be link-local.
    EXPECT_FALSE(details.ipv6.has_value() && details.ipv6->startsWith("fe80"));
    // The interface list always has loopback, with its link-level entry.
    const std::optional<QList<InterfaceAddress>> addresses = readInterfaceAddresses();
    ASSERT_TRUE(addresses);
    EXPECT_TRUE(std::any_of(addresses->cbegin(), addresses->cend(), [](const InterfaceAddress &entry) {
        return entry.name == "lo" && entry.family == InterfaceAddress::Family::ipv4 && entry.isUpAndRunning;
    }));
}
