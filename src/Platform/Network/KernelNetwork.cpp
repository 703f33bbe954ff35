/*
 * Describes the network interfaces and default routes from the kernel's text files under
 * /sys/class/net and /proc/net. Small readers turn files into numbers, uevent values or table
 * rows, and the public functions build on them without keeping state between calls. pathSnapshot
 * joins the parts: it orders the default routes of both address families by metric, then lists the
 * interfaces that are up, those with a route first. A file that cannot be read gives an empty or
 * negative answer rather than an error.
 */
#include "Platform/Network/KernelNetwork.h"

#include "Core/MachineFormat.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <net/if.h>
#include <net/route.h>
#include <net/if_arp.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace Orlicat::KernelNetwork {
namespace {

QString netPath(const QString &name, const char *leaf)
{
    return QStringLiteral("/sys/class/net/") + name + QLatin1Char('/') + QLatin1String(leaf);
}

std::optional<std::uint64_t> readNumber(const SysRoot &root, const QString &path)
{
    const std::optional<QByteArray> line = root.readLine(path);
    if (!line)
        return std::nullopt;
    const QByteArray trimmed = line->trimmed();
    // Some attributes, such as flags, are printed in hex with a prefix, others in decimal:
    // "0x1003" is read as 4099.
    if (trimmed.startsWith("0x"))
        return trimmed.mid(2).toULongLong(nullptr, 16);
    return MachineFormat::parseUInt(std::string_view(trimmed.constData(), size_t(trimmed.size())));
}

QByteArray ueventValue(const SysRoot &root, const QString &name, const QByteArray &key)
{
    const std::optional<QByteArray> text = root.read(netPath(name, "uevent"));
    if (!text)
        return {};
    for (const QByteArray &line : text->split('\n')) {
        // Including the '=' in the prefix keeps a longer key that merely starts the same from
        // matching.
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

QList<QByteArrayList> tableRows(const SysRoot &root, const QString &path, bool skipHeader)
{
    QList<QByteArrayList> rows;
    const std::optional<QByteArray> text = root.read(path);
    if (!text)
        return rows;
    QByteArrayList lines = text->split('\n');
    if (skipHeader && !lines.isEmpty())
        lines.removeFirst();
    for (const QByteArray &line : lines) {
        // simplified() turns tabs and runs of blanks into single spaces, so the field indexes used
        // by the callers hold whatever the column padding. The size check drops the empty piece
        // after the final newline.
        QByteArrayList fields = line.simplified().split(' ');
        if (fields.size() > 1)
            rows.append(fields);
    }
    return rows;
}

void sortByMetric(QList<DefaultRoute> &routes)
{
    // The sort must be stable: routes of equal metric keep the order in which they were listed.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const DefaultRoute &a, const DefaultRoute &b) { return a.metric < b.metric; });
}

} // namespace

QStringList interfaceNames(const SysRoot &root)
{
    QStringList names = root.list(QStringLiteral("/sys/class/net"));
    // The folder can also hold entries that are not interfaces, such as bonding_masters; these
    // have no "type" file.
    names.removeIf([&](const QString &name) { return !root.exists(netPath(name, "type")); });
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        // Orders by kernel index rather than by name; an interface whose index cannot be read
        // counts as 0 and comes first.
        return readNumber(root, netPath(a, "ifindex")).value_or(0) < readNumber(root, netPath(b, "ifindex")).value_or(0);
    });
    return names;
}

bool isWireless(const SysRoot &root, const QString &name)
{
    // Any one of the three signs is enough.
    return root.exists(netPath(name, "wireless")) || root.exists(netPath(name, "phy80211"))
        || ueventValue(root, name, "DEVTYPE") == "wlan";
}

InterfaceType interfaceType(const SysRoot &root, const QString &name)
{
    const std::optional<std::uint64_t> arpType = readNumber(root, netPath(name, "type"));
    if (!arpType)
        return InterfaceType::other;
    if (*arpType == ARPHRD_LOOPBACK)
        return InterfaceType::loopback;
    // Must come before the Ethernet test, because Wi-Fi interfaces commonly report the Ethernet
    // hardware type as well.
    if (isWireless(root, name))
        return InterfaceType::wifi;
    const QByteArray deviceType = ueventValue(root, name, "DEVTYPE");
    if (deviceType == "wwan" || *arpType == ARPHRD_RAWIP)
        return InterfaceType::cellular;
    // Tap devices, bridges and other software links look like Ethernet but are not a cable.
    if (*arpType == ARPHRD_ETHER && deviceType.isEmpty() && !root.exists(netPath(name, "tun_flags"))
        && !root.exists(netPath(name, "bridge")))
        return InterfaceType::wiredEthernet;
    return InterfaceType::other;
}

bool isUp(const SysRoot &root, const QString &name)
{
    const std::optional<std::uint64_t> flags = readNumber(root, netPath(name, "flags"));
    // IFF_UP only says that the interface was switched on; the operational state below tells
    // whether it can carry traffic.
    if (!flags || !(*flags & IFF_UP))
        return false;
    const std::optional<QByteArray> state = root.readLine(netPath(name, "operstate"));
    // Only states that clearly mean no link count as down. "unknown" passes, since many drivers
    // and virtual interfaces never report anything better, and so does a missing state.
    return !state || (*state != "down" && *state != "notpresent" && *state != "lowerlayerdown");
}

std::optional<int> mtu(const SysRoot &root, const QString &name)
{
    const std::optional<std::uint64_t> value = readNumber(root, netPath(name, "mtu"));
    // Checked before the cast, as a value above 2147483647 does not fit an int.
    if (!value || *value > std::uint64_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*value);
}

std::optional<Counters> wideCounters(const SysRoot &root, const QString &name)
{
    const std::optional<std::uint64_t> received = readNumber(root, netPath(name, "statistics/rx_bytes"));
    const std::optional<std::uint64_t> sent = readNumber(root, netPath(name, "statistics/tx_bytes"));
    // Both directions or nothing, so a caller never takes a missing counter for zero traffic.
    if (!received || !sent)
        return std::nullopt;
    return Counters{*received, *sent};
}

QList<DefaultRoute> ipv4DefaultRoutes(const SysRoot &root)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; addresses in host byte order as hex.
    QList<DefaultRoute> routes;
    for (const QByteArrayList &row : tableRows(root, QStringLiteral("/proc/net/route"), true)) {
        if (row.size() < 8)
            continue;
        bool ok = false;
        const quint32 destination = row[1].toUInt(&ok, 16);
        const quint32 mask = row[7].toUInt(nullptr, 16);
        const quint32 flags = row[3].toUInt(nullptr, 16);
        // A default route has destination and mask both zero. Testing the mask too rules out
        // narrower routes that start at the zero address.
        if (!ok || destination != 0 || mask != 0 || !(flags & RTF_UP))
            continue;
        // The gateway stays empty for a route that leads straight onto the link. The metric is
        // decimal in this table.
        DefaultRoute route{QString::fromLatin1(row[0]), std::nullopt, row[6].toUInt()};
        const quint32 gateway = row[2].toUInt(&ok, 16);
        if (ok && (flags & RTF_GATEWAY) && gateway != 0) {
            // The file prints the address word as stored, in network byte order.
            route.gateway = QHostAddress(ntohl(gateway)).toString();
        }
        routes.append(route);
    }
    sortByMetric(routes);
    return routes;
}

QList<DefaultRoute> ipv6DefaultRoutes(const SysRoot &root)
{
    // dest destlen src srclen nexthop metric refcnt use flags iface
    QList<DefaultRoute> routes;
    for (const QByteArrayList &row : tableRows(root, QStringLiteral("/proc/net/ipv6_route"), false)) {
        // A prefix length of 00 with 32 zero digits is the default destination. This table has no
        // header, so its first row is data.
        if (row.size() < 10 || row[1] != "00" || row[0] != QByteArray(32, '0'))
            continue;
        const QString interface = QString::fromLatin1(row[9]);
        const quint32 flags = row[8].toUInt(nullptr, 16);
        // The kernel keeps unreachable default routes on lo; they lead nowhere.
        if (interface == QLatin1String("lo") || !(flags & RTF_UP) || (flags & RTF_REJECT))
            continue;
        // Unlike the IPv4 table, the metric here is hex: "00000400" means 1024.
        DefaultRoute route{interface, std::nullopt, row[5].toUInt(nullptr, 16)};
        const QByteArray nexthop = QByteArray::fromHex(row[4]);
        // 32 hex digits decode to 16 bytes; the size check guards the copy into the fixed array
        // below.
        if ((flags & RTF_GATEWAY) && nexthop.size() == 16 && nexthop != QByteArray(16, '\0')) {
            Q_IPV6ADDR bytes;
            std::copy(nexthop.cbegin(), nexthop.cend(), bytes.c);
            const QHostAddress gateway(bytes);
            // A link-local router is reached only through its interface.
            route.gateway = gateway.toString() + (gateway.isLinkLocal() ? QLatin1Char('%') + interface : QString());
        }
        routes.append(route);
    }
    sortByMetric(routes);
    return routes;
}

PathSnapshot pathSnapshot(const SysRoot &root)
{
    PathSnapshot path;
    QList<DefaultRoute> routes = ipv4DefaultRoutes(root) + ipv6DefaultRoutes(root);
    // Each list is already sorted, but joining them needs a new sort. On equal metrics IPv4 stays
    // ahead of IPv6, as it was put first.
    sortByMetric(routes);
    // Returns true only when the interface was newly added, so one with both an IPv4 and an IPv6
    // default route is listed once, at the place of its better metric.
    auto add = [&](const QString &name) {
        const bool listed = std::any_of(path.availableInterfaces.cbegin(), path.availableInterfaces.cend(),
                                        [&](const PathInterface &known) { return known.name == name; });
        if (listed || !isUp(root, name))
            return false;
        const InterfaceType type = interfaceType(root, name);
        if (type == InterfaceType::loopback)
            return false;
        path.availableInterfaces.append({name, type});
        return true;
    };
    for (const DefaultRoute &route : routes) {
        // Only an interface that is up, is not loopback and has a default route satisfies the
        // path.
        if (add(route.interface))
            path.isSatisfied = true;
    }
    // The remaining interfaces follow in index order. They are available but leave isSatisfied
    // alone, so a machine with a link but no default route stays unsatisfied.
    for (const QString &name : interfaceNames(root))
        add(name);
    return path;
}

} // namespace Orlicat::KernelNetwork
