#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

class NetworkDetailsSource;

// The addressing of the primary interface and the tunnels and proxies in use.
struct NetworkDetails
{
    // One display row.
    struct Row
    {
        QString label;
        QString value;
        bool isIdentifier = false;
        std::optional<QString> redacted;

        bool operator==(const Row &) const = default;
    };

    std::optional<QString> ipv4;
    std::optional<QString> subnetMask;
    std::optional<QString> ipv6;
    std::optional<QString> gateway;
    QStringList dnsServers;
    QStringList searchDomains;
    std::optional<QString> macAddress;
    std::optional<int> mtu;
    QStringList vpns;
    QStringList proxies;

    // Reads the details of `interface` (none while disconnected); always gives a value.
    static NetworkDetails read(const std::optional<QString> &interface, const NetworkDetailsSource &source);

    QList<Row> rows() const;
    // The link reaches the internet by IPv6 only: its router is an IPv6 one, or
    // without a router it has an IPv6 address and no IPv4 one.
    bool isIPv6Only() const;
    QStringList vpnNames() const;

    bool operator==(const NetworkDetails &) const = default;

    // Six link-layer bytes as "aa:bb:…"; none for any other length.
    static std::optional<QString> formatMacAddress(const QByteArray &linkAddress);
    // Interface names that carry tunnels.
    static bool isTunnel(const QString &interface);
};

} // namespace Orlicat
