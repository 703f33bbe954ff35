/*
 * Wraps an IPv4 or IPv6 socket address in a variant, whose active member decides the family, the
 * length and the bytes handed to the socket calls. Text becomes an address only through the two
 * literal parsers, which look up no host names. Ports and IPv4 addresses are kept in network byte
 * order inside and converted at the accessors.
 */
#include "Monitors/Network/SocketAddress.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <cstring>

namespace Orlicat {

SocketAddress SocketAddress::v4(const sockaddr_in &address)
{
    sockaddr_in copy = address;
    // Set here whatever the caller left in it, so that the family field always agrees with the
    // variant's active member.
    copy.sin_family = AF_INET;
    return SocketAddress(copy);
}

SocketAddress SocketAddress::v6(const sockaddr_in6 &address)
{
    sockaddr_in6 copy = address;
    copy.sin6_family = AF_INET6;
    return SocketAddress(copy);
}

std::optional<SocketAddress> SocketAddress::fromLiteral(const QString &text)
{
    // inet_pton stops at a NUL: "127.0.0.1\0anything" must not pass as a literal.
    if (text.isEmpty() || text.contains(QChar(u'\0')))
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();

    sockaddr_in in4 {};
    in4.sin_family = AF_INET;
    // inet_pton returns 1 only for a complete literal of the family asked for, so a text that
    // fails as IPv4 can still be tried as IPv6. The port stays 0 until withPort sets one.
    if (::inet_pton(AF_INET, utf8.constData(), &in4.sin_addr) == 1)
        return SocketAddress(in4);

    sockaddr_in6 in6 {};
    in6.sin6_family = AF_INET6;
    if (::inet_pton(AF_INET6, utf8.constData(), &in6.sin6_addr) == 1)
        return SocketAddress(in6);

    return std::nullopt;
}

std::optional<SocketAddress> SocketAddress::fromScopedLiteral(const QString &text)
{
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return fromLiteral(text);
    // For "fe80::1%eth0" the sign is at index 7: the address is "fe80::1" and the zone "eth0".
    const std::optional<SocketAddress> address = fromLiteral(text.left(percent));
    const QByteArray zone = text.mid(percent + 1).toUtf8();
    // A zone has a meaning for IPv6 only. A NUL inside it would end the C string early and look up
    // a shorter interface name.
    if (!address || !address->isIPv6() || zone.isEmpty() || zone.contains('\0'))
        return std::nullopt;
    const unsigned index = ::if_nametoindex(zone.constData());
    // Interface indexes start at 1; 0 reports that no interface has this name.
    if (index == 0)
        return std::nullopt;
    sockaddr_in6 in6 = std::get<sockaddr_in6>(address->m_address);
    in6.sin6_scope_id = index;
    return SocketAddress(in6);
}

const sockaddr *SocketAddress::data() const
{
    // The pointer leads into this object's own variant, so it is valid only while the object lives
    // and is not assigned to.
    return std::visit([](const auto &address) { return reinterpret_cast<const sockaddr *>(&address); },
                      m_address);
}

socklen_t SocketAddress::size() const
{
    return isIPv6() ? socklen_t(sizeof(sockaddr_in6)) : socklen_t(sizeof(sockaddr_in));
}

std::uint16_t SocketAddress::port() const
{
    if (const auto *in6 = std::get_if<sockaddr_in6>(&m_address))
        return ntohs(in6->sin6_port);
    return ntohs(std::get<sockaddr_in>(m_address).sin_port);
}

SocketAddress SocketAddress::withPort(std::uint16_t port) const
{
    SocketAddress copy = *this;
    if (auto *in6 = std::get_if<sockaddr_in6>(&copy.m_address))
        in6->sin6_port = htons(port);
    else
        std::get<sockaddr_in>(copy.m_address).sin_port = htons(port);
    return copy;
}

std::optional<std::uint32_t> SocketAddress::ipv4() const
{
    if (const auto *in4 = std::get_if<sockaddr_in>(&m_address))
        return ntohl(in4->sin_addr.s_addr);
    return std::nullopt;
}

QString SocketAddress::addressText() const
{
    // INET6_ADDRSTRLEN has room for either family. The scope is not written, so a link-local
    // address loses its zone in the text.
    char buffer[INET6_ADDRSTRLEN] = {};
    if (const auto *in6 = std::get_if<sockaddr_in6>(&m_address))
        ::inet_ntop(AF_INET6, &in6->sin6_addr, buffer, sizeof buffer);
    else
        ::inet_ntop(AF_INET, &std::get<sockaddr_in>(m_address).sin_addr, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

bool operator==(const SocketAddress &a, const SocketAddress &b)
{
    if (a.isIPv6() != b.isIPv6())
        return false;
    // Compared field by field, so that the scope counts: fe80::1 on two interfaces is two
    // different addresses.
    if (const auto *x = std::get_if<sockaddr_in6>(&a.m_address)) {
        const auto &y = std::get<sockaddr_in6>(b.m_address);
        return x->sin6_port == y.sin6_port && x->sin6_flowinfo == y.sin6_flowinfo
            && x->sin6_scope_id == y.sin6_scope_id
            && std::memcmp(&x->sin6_addr, &y.sin6_addr, sizeof x->sin6_addr) == 0;
    }
    const auto &x = std::get<sockaddr_in>(a.m_address);
    const auto &y = std::get<sockaddr_in>(b.m_address);
    return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
}

} // namespace Orlicat
