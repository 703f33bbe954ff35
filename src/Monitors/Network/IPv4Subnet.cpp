/*
 * Parses dotted-quad texts into host-order numbers and tests whether addresses share the masked
 * network part.
 */
#include "Monitors/Network/IPv4Subnet.h"

#include "Monitors/Network/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace Orlicat {

namespace {

std::optional<std::uint32_t> parseIPv4(const std::optional<QString> &text)
{
    // The C string passed on would end at an embedded null character, so text after it would go
    // unnoticed.
    if (!text || text->contains(QChar(u'\0')))
        return std::nullopt;
    in_addr address {};
    if (::inet_pton(AF_INET, text->toUtf8().constData(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

} // namespace

std::optional<IPv4Subnet> IPv4Subnet::create(const std::optional<QString> &address,
                                             const std::optional<QString> &mask)
{
    const auto host = parseIPv4(address);
    const auto bits = parseIPv4(mask);
    // A zero mask would make the subnet contain all IPv4 addresses.
    if (!host || !bits || *bits == 0)
        return std::nullopt;
    return IPv4Subnet { *host & *bits, *bits };
}

bool IPv4Subnet::contains(const SocketAddress &address) const
{
    const auto ipv4 = address.ipv4();
    return ipv4 && contains(*ipv4);
}

} // namespace Orlicat
