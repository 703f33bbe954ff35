/*
 * Checks the value types for socket addresses and IPv4 subnets, down to the bytes handed to the
 * system. Text becomes a SocketAddress through fromLiteral, withPort derives one that has a port,
 * and IPv4Subnet::create combines an address and a mask into a network that contains() tests
 * addresses against. Invalid input gives an empty optional, so a result has to be checked before
 * it is used.
 */
#include "Monitors/Network/IPv4Subnet.h"
#include "Monitors/Network/SocketAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using namespace Orlicat;

TEST(SocketAddress, ParsesNumericLiteralsOnly)
{
    const auto v4 = SocketAddress::fromLiteral(QStringLiteral("192.0.2.1"));
    ASSERT_TRUE(v4);
    EXPECT_FALSE(v4->isIPv6());
    EXPECT_EQ(v4->family(), AF_INET);
    EXPECT_EQ(v4->size(), socklen_t(sizeof(sockaddr_in)));
    EXPECT_EQ(v4->data()->sa_family, AF_INET);
    EXPECT_EQ(v4->port(), 0);
    // The value is in host order with the first part on top: 192 is C0, then 00, 02 and 01.
    EXPECT_EQ(v4->ipv4(), 0xC0000201u);
    EXPECT_EQ(v4->addressText(), QStringLiteral("192.0.2.1"));

    const auto v6 = SocketAddress::fromLiteral(QStringLiteral("2001:db8::1"));
    ASSERT_TRUE(v6);
    EXPECT_TRUE(v6->isIPv6());
    EXPECT_EQ(v6->family(), AF_INET6);
    EXPECT_EQ(v6->size(), socklen_t(sizeof(sockaddr_in6)));
    EXPECT_EQ(v6->data()->sa_family, AF_INET6);
    EXPECT_FALSE(v6->ipv4());
    EXPECT_EQ(v6->addressText(), QStringLiteral("2001:db8::1"));

    // Near misses: a host name, a scoped address, too few or too many parts, a part above 255 and
    // a leading space.
    for (const char *text : { "example.com", "", "fe80::1%eth0", "192.0.2", "192.0.2.256", " 192.0.2.1",
                              "1.1.1.1.1" })
        EXPECT_FALSE(SocketAddress::fromLiteral(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(SocketAddress::fromLiteral(QStringLiteral("127.0.0.1") + QChar(u'\0') + QStringLiteral("evil")));
}

TEST(SocketAddress, PutsThePortInNetworkByteOrder)
{
    // 443 is 0x01BB, and network order puts the high byte 01 first. Reading single bytes keeps the
    // check independent of the byte order of the host.
    const auto address = SocketAddress::fromLiteral(QStringLiteral("192.0.2.1"))->withPort(443);
    const auto *in4 = reinterpret_cast<const sockaddr_in *>(address.data());
    const auto *bytes = reinterpret_cast<const unsigned char *>(&in4->sin_port);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xBB);
    EXPECT_EQ(address.port(), 443);
    // The port takes part in the comparison, so the same host with port 0 is a different address.
    EXPECT_NE(address, *SocketAddress::fromLiteral(QStringLiteral("192.0.2.1")));

    const auto v6 = SocketAddress::fromLiteral(QStringLiteral("::1"))->withPort(443);
    const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(v6.data());
    const auto *bytes6 = reinterpret_cast<const unsigned char *>(&in6->sin6_port);
    EXPECT_EQ(bytes6[0], 0x01);
    EXPECT_EQ(bytes6[1], 0xBB);
}

TEST(IPv4Subnet, IsBuiltFromAddressAndMask)
{
    const auto subnet = IPv4Subnet::create(QStringLiteral("192.168.1.23"), QStringLiteral("255.255.255.0"));
    ASSERT_TRUE(subnet);
    // The host part is masked away: 23 in the last byte becomes 0, leaving 192.168.1.0.
    EXPECT_EQ(subnet->network, 0xC0A80100u);
    EXPECT_EQ(subnet->mask, 0xFFFFFF00u);
    EXPECT_TRUE(subnet->contains(*SocketAddress::fromLiteral(QStringLiteral("192.168.1.1"))));
    EXPECT_FALSE(subnet->contains(*SocketAddress::fromLiteral(QStringLiteral("192.168.2.1"))));
    // An IPv4 address mapped into IPv6 does not count as a member, even though the embedded
    // address lies in the subnet.
    EXPECT_FALSE(subnet->contains(*SocketAddress::fromLiteral(QStringLiteral("::ffff:192.168.1.1"))));

    struct Case
    {
        std::optional<QString> address;
        std::optional<QString> mask;
    };
    const Case invalid[] = {
        { QStringLiteral("192.168.1.23"), QStringLiteral("0.0.0.0") },
        { std::nullopt, QStringLiteral("255.255.255.0") },
        { QStringLiteral("192.168.1.23"), std::nullopt },
        { QStringLiteral("fe80::1"), QStringLiteral("255.255.255.0") },
        { QStringLiteral("192.168.1.23"), QStringLiteral("255.255.255") },
        { QStringLiteral("router"), QStringLiteral("255.255.255.0") },
    };
    for (const Case &c : invalid)
        EXPECT_FALSE(IPv4Subnet::create(c.address, c.mask))
            << c.address.value_or(QStringLiteral("-")).toStdString() << " " << c.mask.value_or(QStringLiteral("-")).toStdString();
}
