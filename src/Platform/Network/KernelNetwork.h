#pragma once

#include "Platform/Network/PathSnapshot.h"
#include "Platform/SysRoot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Readers of the kernel's network files under a SysRoot: /sys/class/net and
// the routing tables in /proc/net.
namespace Orlicat::KernelNetwork {

// One default route of the IPv4 or IPv6 routing table.
struct DefaultRoute
{
    QString interface;
    std::optional<QString> gateway; // routes with a gateway only; a link-local one with its zone ("fe80::1%eth0")
    std::uint32_t metric = 0;

    bool operator==(const DefaultRoute &) const = default;
};

// Byte counters of one interface since it came up.
struct Counters
{
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    bool operator==(const Counters &) const = default;
};

// Interface names in /sys/class/net, sorted by interface index.
QStringList interfaceNames(const SysRoot &root);
// What kind of link the interface is, from its ARP type, uevent and wireless folders.
InterfaceType interfaceType(const SysRoot &root, const QString &name);
// The interface is administratively up and its link is not down.
bool isUp(const SysRoot &root, const QString &name);
std::optional<int> mtu(const SysRoot &root, const QString &name);
// 64-bit byte counters from the interface's statistics folder.
std::optional<Counters> wideCounters(const SysRoot &root, const QString &name);
// Whether the interface is a Wi-Fi interface.
bool isWireless(const SysRoot &root, const QString &name);

// Default routes of /proc/net/route (with gateways) and /proc/net/ipv6_route, lowest metric first.
QList<DefaultRoute> ipv4DefaultRoutes(const SysRoot &root);
QList<DefaultRoute> ipv6DefaultRoutes(const SysRoot &root);

// The path as the kernel sees it: connected when an interface that is up holds
// a default route; interfaces with default routes first (by metric), then the
// other interfaces that are up; loopback is left out.
PathSnapshot pathSnapshot(const SysRoot &root);

} // namespace Orlicat::KernelNetwork
