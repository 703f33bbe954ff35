#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

class SocketAddress;

// This computer's own IPv4 subnet, for telling whether a target is on the local network.
struct IPv4Subnet
{
    std::uint32_t network = 0; // host byte order: the address ANDed with the mask
    std::uint32_t mask = 0;    // host byte order

    // No value when either text is missing or not a dotted quad, or the mask is 0.0.0.0.
    static std::optional<IPv4Subnet> create(const std::optional<QString> &address,
                                            const std::optional<QString> &mask);

    bool contains(std::uint32_t address) const { return (address & mask) == network; }
    // No IPv6 address lies inside.
    bool contains(const SocketAddress &address) const;

    friend bool operator==(const IPv4Subnet &, const IPv4Subnet &) = default;
};

} // namespace Orlicat
