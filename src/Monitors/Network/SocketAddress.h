#pragma once

#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <variant>

namespace Orlicat {

// An IPv4 or IPv6 socket address, as the probes hand it to the socket calls.
class SocketAddress
{
public:
    static SocketAddress v4(const sockaddr_in &address);
    static SocketAddress v6(const sockaddr_in6 &address);

    // A numeric IPv4 or IPv6 address; names and zone suffixes are no literals.
    static std::optional<SocketAddress> fromLiteral(const QString &text);
    // The same, or an IPv6 literal with the interface of its zone ("fe80::1%eth0"),
    // as a link-local router is written; none for a zone that names no interface.
    static std::optional<SocketAddress> fromScopedLiteral(const QString &text);

    bool isIPv6() const { return std::holds_alternative<sockaddr_in6>(m_address); }
    int family() const { return isIPv6() ? AF_INET6 : AF_INET; }

    const sockaddr *data() const;
    socklen_t size() const;

    // The port in host byte order.
    std::uint16_t port() const;
    // The same address with `port` (host byte order) put in.
    SocketAddress withPort(std::uint16_t port) const;

    // The IPv4 address in host byte order; no value for IPv6.
    std::optional<std::uint32_t> ipv4() const;

    // The numeric address without port, as inet_ntop writes it.
    QString addressText() const;

    friend bool operator==(const SocketAddress &a, const SocketAddress &b);

private:
    explicit SocketAddress(std::variant<sockaddr_in, sockaddr_in6> address) : m_address(address) {}

    std::variant<sockaddr_in, sockaddr_in6> m_address;
};

} // namespace Orlicat
