/*
 * Gathers network details from several places: addresses from getifaddrs, MTU and routes through
 * KernelNetwork, DNS from a resolved client or resolv.conf, connection names from NetworkManager,
 * and proxy kinds from the environment. The free functions read and parse;
 * LinuxNetworkDetailsSource chooses among them and its two clients, either of which may be null.
 * File reads go through the SysRoot given at construction, but the address list comes from the
 * running system whatever that root is. Nothing is cached apart from the environment taken at
 * construction, so a repeated call reads its sources again.
 */
#include "Platform/Network/NetworkDetailsSource.h"

#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/NetworkManagerClient.h"
#include "Platform/Network/ResolvedClient.h"

#include <QUrl>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace Orlicat {
namespace {

// A socket address as numeric text, without the zone suffix.
std::optional<QString> numeric(const sockaddr *address)
{
    if (!address)
        return std::nullopt;
    // The length must suit the family, since getnameinfo refuses one that is too short. The caller
    // passes only the addresses and netmasks of IPv4 and IPv6 entries, hence the two cases.
    const socklen_t length = address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    char host[1025] = {};
    // NI_NUMERICHOST keeps this a plain conversion; without it the call could wait on a reverse
    // DNS lookup.
    if (::getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return std::nullopt;
    QString text = QString::fromLatin1(host);
    // "fe80::1%eth0" becomes "fe80::1"; an IPv4 address has no '%' and passes unchanged.
    const qsizetype zone = text.indexOf(QLatin1Char('%'));
    if (zone >= 0)
        text.truncate(zone);
    return text;
}

} // namespace

std::optional<QList<InterfaceAddress>> readInterfaceAddresses()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    QList<InterfaceAddress> result;
    // The list has one entry per address, so an interface with an IPv4, an IPv6 and a link-layer
    // address appears three times under the same name.
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        InterfaceAddress address;
        address.name = QString::fromLocal8Bit(entry->ifa_name);
        address.isUpAndRunning = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        // ifa_addr may be null. Such an entry stays in the result as Family::other, with just its
        // name and flags.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6) {
            address.family = family == AF_INET ? InterfaceAddress::Family::ipv4 : InterfaceAddress::Family::ipv6;
            address.address = numeric(entry->ifa_addr);
            if (entry->ifa_netmask)
                address.netmask = numeric(entry->ifa_netmask);
        } else if (family == AF_PACKET) {
            address.family = InterfaceAddress::Family::link;
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            // Keeps the read inside sll_addr, which holds 8 bytes: a reported length of 6 gives 6
            // bytes, one of 20 gives 8.
            const int length = std::min<int>(link->sll_halen, int(sizeof link->sll_addr));
            address.linkAddress = QByteArray(reinterpret_cast<const char *>(link->sll_addr), length);
        }
        result.append(address);
    }
    ::freeifaddrs(list);
    return result;
}

DnsConfiguration parseResolvConf(const QByteArray &text)
{
    DnsConfiguration configuration;
    for (const QByteArray &rawLine : text.split('\n')) {
        // simplified() trims the line and turns each run of blanks or tabs into one space, so the
        // split below yields no empty fields.
        const QByteArray line = rawLine.simplified();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        const QByteArrayList fields = line.split(' ');
        // A keyword without a value matches neither branch and is ignored. Servers keep their file
        // order, and fields after the address are dropped.
        if (fields[0] == "nameserver" && fields.size() >= 2) {
            configuration.servers.append(QString::fromLatin1(fields[1]));
        } else if ((fields[0] == "search" || fields[0] == "domain") && fields.size() >= 2) {
            // The last of these lines wins, as for the resolver itself.
            configuration.searchDomains.clear();
            // "domain a" followed by "search b c" leaves b and c.
            for (qsizetype i = 1; i < fields.size(); ++i)
                configuration.searchDomains.append(QString::fromUtf8(fields[i]));
        }
    }
    return configuration;
}

std::optional<DnsConfiguration> readResolverConfiguration(const SysRoot &root)
{
    const std::optional<QByteArray> text = root.read(QStringLiteral("/etc/resolv.conf"));
    if (!text)
        return std::nullopt;
    DnsConfiguration configuration = parseResolvConf(*text);
    // systemd-resolved's stub hides the real servers; its own file lists them.
    if (configuration.servers == QStringList{QStringLiteral("127.0.0.53")}) {
        // The upstream file replaces the whole configuration, search domains included, but only if
        // it names a server. Otherwise the stub configuration is returned, which still resolves
        // through the local service.
        if (const std::optional<QByteArray> upstream = root.read(QStringLiteral("/run/systemd/resolve/resolv.conf"))) {
            DnsConfiguration real = parseResolvConf(*upstream);
            if (!real.servers.isEmpty())
                return real;
        }
    }
    return configuration;
}

ProxySettings proxiesFromEnvironment(const QProcessEnvironment &environment)
{
    auto value = [&](const char *name) {
        const QString lower = QString::fromLatin1(name);
        // The upper-case name counts only when the lower-case one is unset. An http_proxy that is
        // set but empty therefore hides HTTP_PROXY and leaves the kind off.
        const QString text = environment.value(lower, environment.value(lower.toUpper()));
        return text.trimmed();
    };
    ProxySettings settings;
    settings.http = !value("http_proxy").isEmpty();
    settings.https = !value("https_proxy").isEmpty();
    settings.ftp = !value("ftp_proxy").isEmpty();
    const QString all = value("all_proxy");
    if (!all.isEmpty()) {
        if (QUrl(all).scheme().startsWith(QLatin1String("socks")))
            settings.socks = true;
        else
            settings.http = true;
    }
    return settings;
}

LinuxNetworkDetailsSource::LinuxNetworkDetailsSource(SysRoot root,
                                                     std::shared_ptr<const NetworkManagerClient> networkManager,
                                                     QProcessEnvironment environment,
                                                     std::shared_ptr<const ResolvedClient> resolved)
    : m_root(std::move(root))
    , m_networkManager(std::move(networkManager))
    , m_environment(std::move(environment))
    , m_resolved(std::move(resolved))
{
}

std::optional<QList<InterfaceAddress>> LinuxNetworkDetailsSource::interfaceAddresses() const
{
    return readInterfaceAddresses();
}

std::optional<int> LinuxNetworkDetailsSource::mtu(const QString &interface) const
{
    return KernelNetwork::mtu(m_root, interface);
}

std::optional<QString> LinuxNetworkDetailsSource::gateway(const QString &interface) const
{
    // This list covers all interfaces. If eth0 holds the only IPv4 default route, asking for wlan0
    // returns none even when wlan0 has an IPv6 gateway.
    const QList<KernelNetwork::DefaultRoute> ipv4 = KernelNetwork::ipv4DefaultRoutes(m_root);
    // Routes come lowest metric first, so the first match is the interface's preferred gateway.
    for (const KernelNetwork::DefaultRoute &route : ipv4) {
        if (route.interface == interface && route.gateway)
            return route.gateway;
    }
    // With no IPv4 route at all the router is the IPv6 one.
    if (!ipv4.isEmpty())
        return std::nullopt;
    for (const KernelNetwork::DefaultRoute &route : KernelNetwork::ipv6DefaultRoutes(m_root)) {
        if (route.interface == interface && route.gateway)
            return route.gateway;
    }
    return std::nullopt;
}

std::optional<DnsConfiguration> LinuxNetworkDetailsSource::dns(const QString &interface) const
{
    // systemd-resolved knows each interface's own servers; resolv.conf only the system's.
    if (m_resolved) {
        // The client looks links up by kernel index, not by name. A missing or non-numeric ifindex
        // leaves ok false, and the system-wide configuration is used, as it is when the client has
        // nothing for the link.
        const std::optional<QByteArray> index = m_root.readLine(QStringLiteral("/sys/class/net/") + interface
                                                                + QStringLiteral("/ifindex"));
        bool ok = false;
        const int value = index ? index->toInt(&ok) : 0;
        if (ok) {
            if (std::optional<DnsConfiguration> link = m_resolved->linkConfiguration(value))
                return link;
        }
    }
    return readResolverConfiguration(m_root);
}

QHash<QString, QString> LinuxNetworkDetailsSource::connectionNames() const
{
    QHash<QString, QString> names;
    if (!m_networkManager)
        return names;
    const std::optional<NetworkManagerState> state = m_networkManager->read();
    if (!state)
        return names;
    for (const NetworkManagerState::Connection &connection : state->activeConnections) {
        for (const NetworkManagerState::Device &device : connection.devices) {
            // A connection without an id adds no entry, so callers don't find a blank name.
            if (!connection.id.isEmpty())
                names.insert(device.interface, connection.id);
        }
    }
    return names;
}

std::optional<ProxySettings> LinuxNetworkDetailsSource::proxies() const
{
    ProxySettings settings = proxiesFromEnvironment(m_environment);
    // No answer from NetworkManager counts as no automatic configuration, so this method returns a
    // value in every case.
    if (m_networkManager)
        settings.autoConfig = m_networkManager->usesProxyAutoConfig().value_or(false);
    return settings;
}

} // namespace Orlicat
