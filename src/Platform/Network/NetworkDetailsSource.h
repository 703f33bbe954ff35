#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Orlicat {

class NetworkManagerClient;
class ResolvedClient;

// One entry of the interface list: an address of one family on one interface.
struct InterfaceAddress
{
    enum class Family { other, ipv4, ipv6, link };

    QString name;
    Family family = Family::other;
    std::optional<QString> address; // numeric form, zone suffix dropped (IPv4, IPv6)
    std::optional<QString> netmask; // numeric form (IPv4, IPv6)
    QByteArray linkAddress;         // raw link-layer bytes (link entries)
    bool isUpAndRunning = false;

    bool operator==(const InterfaceAddress &) const = default;
};

// DNS servers and search domains of one resolver configuration.
struct DnsConfiguration
{
    QStringList servers;
    QStringList searchDomains;

    bool operator==(const DnsConfiguration &) const = default;
};

// Which proxy kinds are switched on.
struct ProxySettings
{
    bool http = false;
    bool https = false;
    bool socks = false;
    bool ftp = false;
    bool autoConfig = false;
    bool autoDiscovery = false;

    bool operator==(const ProxySettings &) const = default;
};

// Where the network details come from: the interface list, the routing table,
// the resolver configuration, the active connections and the proxy settings.
class NetworkDetailsSource
{
public:
    virtual ~NetworkDetailsSource() = default;

    // None when the list cannot be read.
    virtual std::optional<QList<InterfaceAddress>> interfaceAddresses() const = 0;
    virtual std::optional<int> mtu(const QString &interface) const = 0;
    // The default gateway reached through `interface`: the IPv4 one, or the IPv6 one where no IPv4 route exists.
    virtual std::optional<QString> gateway(const QString &interface) const = 0;
    // The resolver configuration for `interface`, else the system-wide one.
    virtual std::optional<DnsConfiguration> dns(const QString &interface) const = 0;
    // The names of the active connections, by interface name.
    virtual QHash<QString, QString> connectionNames() const = 0;
    // None when no proxy configuration can be read.
    virtual std::optional<ProxySettings> proxies() const = 0;
};

// The machine's own sources: getifaddrs, /sys/class/net, /proc/net/route,
// resolv.conf, NetworkManager when present, and the proxy environment.
class LinuxNetworkDetailsSource final : public NetworkDetailsSource
{
public:
    explicit LinuxNetworkDetailsSource(SysRoot root = SysRoot::system(),
                                       std::shared_ptr<const NetworkManagerClient> networkManager = {},
                                       QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                       std::shared_ptr<const ResolvedClient> resolved = {});

    std::optional<QList<InterfaceAddress>> interfaceAddresses() const override;
    std::optional<int> mtu(const QString &interface) const override;
    std::optional<QString> gateway(const QString &interface) const override;
    std::optional<DnsConfiguration> dns(const QString &interface) const override;
    QHash<QString, QString> connectionNames() const override;
    std::optional<ProxySettings> proxies() const override;

private:
    SysRoot m_root;
    std::shared_ptr<const NetworkManagerClient> m_networkManager;
    QProcessEnvironment m_environment;
    std::shared_ptr<const ResolvedClient> m_resolved;
};

// The real interface list (getifaddrs); none when it cannot be read.
std::optional<QList<InterfaceAddress>> readInterfaceAddresses();

// Parses a resolv.conf text: "nameserver" lines and the last "search" or "domain" line.
DnsConfiguration parseResolvConf(const QByteArray &text);

// The resolver configuration under `root`: /etc/resolv.conf, or the upstream
// servers of systemd-resolved when that file only names its local stub.
std::optional<DnsConfiguration> readResolverConfiguration(const SysRoot &root);

// The proxy kinds named by the usual proxy variables.
ProxySettings proxiesFromEnvironment(const QProcessEnvironment &environment);

} // namespace Orlicat
