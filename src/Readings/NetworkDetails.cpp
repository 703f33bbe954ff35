/*
 * Builds a snapshot of one interface's addressing plus the VPNs and proxies in use, then turns it
 * into display rows. read() walks the address list for the interface and asks the source for MTU,
 * router and DNS; activeVPNs() goes over the same list again for tunnels. VPNs and proxies are
 * filled in even when no interface is given. rows() works from the stored values alone.
 * activeVPNs() writes entries as "Name · interface" and vpnNames() splits them at the same
 * separator, so the two must change together.
 */
#include "Readings/NetworkDetails.h"

#include "Platform/Network/NetworkDetailsSource.h"

#include <QCoreApplication>
#include <QSet>

namespace Orlicat {
namespace {

// Link-local IPv6 addresses work only on their own link, so they count neither as the interface's
// IPv6 address nor as a sign that a tunnel is in use.
bool isLinkLocal(const QString &address)
{
    return address.toLower().startsWith(QLatin1String("fe80"));
}

// Router, DNS servers and search domains of the interface.
void fillFromStore(NetworkDetails &details, const QString &interface, const NetworkDetailsSource &source)
{
    details.gateway = source.gateway(interface);
    // Without a DNS configuration both lists stay empty, and rows() leaves their rows out.
    if (const std::optional<DnsConfiguration> dns = source.dns(interface)) {
        details.dnsServers = dns->servers;
        details.searchDomains = dns->searchDomains;
    }
}

// One entry per tunnel interface with a routable address: "Name · utun3" or "utun3".
QStringList activeVPNs(const std::optional<QList<InterfaceAddress>> &addresses, const NetworkDetailsSource &source)
{
    QStringList vpns;
    if (!addresses)
        return vpns;
    QHash<QString, QString> serviceNames;
    const QHash<QString, QString> connections = source.connectionNames();
    for (auto it = connections.cbegin(); it != connections.cend(); ++it) {
        if (NetworkDetails::isTunnel(it.key()))
            serviceNames.insert(it.key(), it.value());
    }
    // Exact names: a tunnel whose name ends another's ("tun3" after "utun3") is a VPN of its own.
    QSet<QString> listed;
    for (const InterfaceAddress &entry : *addresses) {
        if (!NetworkDetails::isTunnel(entry.name) || listed.contains(entry.name) || !entry.isUpAndRunning)
            continue;
        // A tunnel that holds nothing but a link-local IPv6 address is not listed as a VPN.
        const bool routable = (entry.family == InterfaceAddress::Family::ipv4 && entry.address)
            || (entry.family == InterfaceAddress::Family::ipv6 && entry.address && !isLinkLocal(*entry.address));
        if (!routable)
            continue;
        // Marked only once a routable address is found, so an earlier link-local entry does not
        // hide the tunnel: utun3 with an fe80 entry and then an IPv4 one is listed by the second,
        // and further entries are skipped.
        listed.insert(entry.name);
        const QString service = serviceNames.value(entry.name);
        // A tunnel without a named connection appears under its interface name alone.
        vpns.append(service.isEmpty() ? entry.name : service + QStringLiteral(" \u00B7 ") + entry.name);
    }
    return vpns;
}

// Names the kinds of proxy switched on, in a fixed order; absent settings give the same empty list
// as none switched on.
QStringList activeProxies(const NetworkDetailsSource &source)
{
    QStringList proxies;
    const std::optional<ProxySettings> settings = source.proxies();
    if (!settings)
        return proxies;
    if (settings->http)
        proxies.append(QStringLiteral("HTTP"));
    if (settings->https)
        proxies.append(QStringLiteral("HTTPS"));
    if (settings->socks)
        proxies.append(QStringLiteral("SOCKS"));
    if (settings->ftp)
        proxies.append(QStringLiteral("FTP"));
    if (settings->autoConfig)
        proxies.append(QCoreApplication::translate("NetworkDetails", "Auto-config (PAC)"));
    if (settings->autoDiscovery)
        proxies.append(QCoreApplication::translate("NetworkDetails", "Auto-discovery"));
    return proxies;
}

} // namespace

bool NetworkDetails::isIPv6Only() const
{
    // A known router settles the question by its address family: a gateway with a colon gives true
    // even when the interface also has an IPv4 address.
    if (gateway)
        return gateway->contains(QLatin1Char(':'));
    return !ipv4 && ipv6.has_value();
}

bool NetworkDetails::isTunnel(const QString &interface)
{
    // Prefixes match at the start of the name, so "utun" needs its own entry beside "tun";
    // whatever follows is accepted, as in "wg0".
    static const char *const prefixes[] = {"utun", "ipsec", "ppp", "tun", "tap", "wg"};
    for (const char *prefix : prefixes) {
        if (interface.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

std::optional<QString> NetworkDetails::formatMacAddress(const QByteArray &linkAddress)
{
    if (linkAddress.size() != 6)
        return std::nullopt;
    QStringList pairs;
    // char may be signed, and without the cast a byte such as 0x9f could turn negative and print
    // as more than two digits. The zero fill keeps 0x0a as "0a".
    for (char byte : linkAddress)
        pairs.append(QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')));
    return pairs.join(QLatin1Char(':'));
}

NetworkDetails NetworkDetails::read(const std::optional<QString> &interface, const NetworkDetailsSource &source)
{
    NetworkDetails details;
    const std::optional<QList<InterfaceAddress>> addresses = source.interfaceAddresses();
    if (interface) {
        // Each field is set only while it is empty, so the first suitable entry in the source's
        // order wins. An absent address list is treated as an empty one.
        for (const InterfaceAddress &entry : addresses.value_or(QList<InterfaceAddress>())) {
            if (entry.name != *interface)
                continue;
            switch (entry.family) {
            case InterfaceAddress::Family::ipv6:
                if (!details.ipv6 && entry.address && !isLinkLocal(*entry.address))
                    details.ipv6 = entry.address;
                break;
            case InterfaceAddress::Family::link:
                // A link address that is not six bytes long leaves the field empty, open to a
                // later entry.
                if (!details.macAddress)
                    details.macAddress = formatMacAddress(entry.linkAddress);
                break;
            case InterfaceAddress::Family::ipv4:
                if (!details.ipv4)
                    details.ipv4 = entry.address;
                if (!details.subnetMask && entry.netmask)
                    details.subnetMask = entry.netmask;
                break;
            case InterfaceAddress::Family::other:
                break;
            }
        }
        details.mtu = source.mtu(*interface);
        fillFromStore(details, *interface, source);
    }
    details.vpns = activeVPNs(addresses, source);
    details.proxies = activeProxies(source);
    return details;
}

QList<NetworkDetails::Row> NetworkDetails::rows() const
{
    QList<Row> rows;
    // Absent and empty values get no row, so callers must not count on a row's position. redacted
    // carries the text that can replace the value where it should not be named.
    auto add = [&](const QString &label, const std::optional<QString> &value, bool isIdentifier,
                   std::optional<QString> redacted = std::nullopt) {
        if (value && !value->isEmpty())
            rows.append({label, *value, isIdentifier, std::move(redacted)});
    };
    // An empty list becomes none, which add() drops; otherwise the items form one value, such as
    // "HTTP, SOCKS".
    auto joined = [](const QStringList &list) -> std::optional<QString> {
        return list.isEmpty() ? std::nullopt : std::optional<QString>(list.join(QStringLiteral(", ")));
    };
    //: A VPN or a proxy is active, without naming it
    const QString inUse = QCoreApplication::translate("NetworkDetails", "In use");
    add(QCoreApplication::translate("NetworkDetails", "IP address"), ipv4, true);
    add(QCoreApplication::translate("NetworkDetails", "Subnet mask"), subnetMask, true);
    add(QCoreApplication::translate("NetworkDetails", "Gateway"), gateway, true);
    add(QCoreApplication::translate("NetworkDetails", "DNS"), joined(dnsServers), true);
    add(QCoreApplication::translate("NetworkDetails", "Search domains"), joined(searchDomains), true);
    add(QCoreApplication::translate("NetworkDetails", "IPv6 address"), ipv6, true);
    add(QCoreApplication::translate("NetworkDetails", "MAC address"), macAddress, true);
    add(QCoreApplication::translate("NetworkDetails", "MTU"), mtu ? std::optional<QString>(QString::number(*mtu)) : std::nullopt, false);
    // The VPN row is present in either case, unlike the proxy row, which disappears when no proxy
    // is on. "Not connected" identifies nothing, so it is not marked as an identifier.
    if (vpns.isEmpty())
        add(QCoreApplication::translate("NetworkDetails", "VPN"), QCoreApplication::translate("NetworkDetails", "Not connected"), false);
    else
        add(QCoreApplication::translate("NetworkDetails", "VPN"), joined(vpns), true, inUse);
    add(QCoreApplication::translate("NetworkDetails", "Proxy"), joined(proxies), true, inUse);
    return rows;
}

QStringList NetworkDetails::vpnNames() const
{
    QStringList names;
    const QString separator = QStringLiteral(" \u00B7 ");
    for (const QString &entry : vpns) {
        // "Work · utun3" gives "Work"; a bare "utun3" has no separator and adds no name, so the
        // result can be shorter than vpns.
        const qsizetype at = entry.indexOf(separator);
        if (at >= 0)
            names.append(entry.left(at));
    }
    return names;
}

} // namespace Orlicat
