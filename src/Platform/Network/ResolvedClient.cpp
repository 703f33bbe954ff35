/*
 * Asks systemd-resolved over D-Bus for the DNS servers and search domains of one network
 * interface. A lookup first turns the interface index into a link's object path, then fetches two
 * properties of that object and decodes them from their raw D-Bus form. These calls block, each
 * for up to two seconds, so a full lookup of three can hold its thread for about six.
 */
#include "Platform/Network/ResolvedClient.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QHostAddress>
#include <QtEndian>

#include <sys/socket.h>

namespace Orlicat {
namespace {

const QString service = QStringLiteral("org.freedesktop.resolve1");
const QString managerPath = QStringLiteral("/org/freedesktop/resolve1");
const QString managerInterface = QStringLiteral("org.freedesktop.resolve1.Manager");
const QString linkInterface = QStringLiteral("org.freedesktop.resolve1.Link");
constexpr int callTimeoutMs = 2000;

std::optional<QDBusArgument> property(const QDBusConnection &bus, const QString &path, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << linkInterface << name;
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    const QVariant value = reply.value().variant();
    // QtDBus leaves arrays of structures undecoded as a QDBusArgument unless a type is registered
    // for them. A value it could decode by itself, such as a plain string, is turned away here.
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    return value.value<QDBusArgument>();
}

// DNS: a(iay), an address family and the address bytes.
QStringList servers(const QDBusArgument &argument)
{
    QStringList result;
    // The extraction below relies on exactly this shape, so any other signature yields an empty
    // list before reading starts.
    if (argument.currentSignature() != QLatin1String("a(iay)"))
        return result;
    argument.beginArray();
    while (!argument.atEnd()) {
        int family = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> family >> bytes;
        argument.endStructure();
        QHostAddress address;
        // The length must match the family, because setAddress() gets a bare pointer for IPv6 and
        // qFromBigEndian() reads four bytes unasked. IPv4 arrives in network order and is
        // converted to a host integer: bytes 1, 2, 3, 4 become 0x01020304. An entry that fits
        // neither case leaves the address null and is skipped.
        if (family == AF_INET && bytes.size() == 4)
            address.setAddress(qFromBigEndian<quint32>(bytes.constData()));
        else if (family == AF_INET6 && bytes.size() == 16)
            address.setAddress(reinterpret_cast<const quint8 *>(bytes.constData()));
        if (!address.isNull())
            result.append(address.toString());
    }
    argument.endArray();
    return result;
}

// Domains: a(sb), a domain and whether it only routes queries (not searched).
QStringList searchDomains(const QDBusArgument &argument)
{
    QStringList result;
    if (argument.currentSignature() != QLatin1String("a(sb)"))
        return result;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString domain;
        bool routeOnly = false;
        argument.beginStructure();
        argument >> domain >> routeOnly;
        argument.endStructure();
        if (!routeOnly && !domain.isEmpty())
            result.append(domain);
    }
    argument.endArray();
    return result;
}

} // namespace

bool ResolvedClient::isAvailable() const
{
    // The order matters: interface() can be null without a connection, so it is tested before it
    // is used.
    return m_bus.isConnected() && m_bus.interface()
        && m_bus.interface()->isServiceRegistered(service).value();
}

std::optional<DnsConfiguration> ResolvedClient::linkConfiguration(int interfaceIndex) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetLink"));
    call << interfaceIndex;
    const QDBusReply<QDBusObjectPath> link = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (!link.isValid())
        return std::nullopt;
    DnsConfiguration configuration;
    if (const std::optional<QDBusArgument> dns = property(m_bus, link.value().path(), QStringLiteral("DNS")))
        configuration.servers = servers(*dns);
    // Servers decide whether there is a configuration at all; without them the domains are not
    // even asked for.
    if (configuration.servers.isEmpty())
        return std::nullopt;
    // A failure here is tolerated: the servers are still returned, with an empty domain list.
    if (const std::optional<QDBusArgument> domains = property(m_bus, link.value().path(), QStringLiteral("Domains")))
        configuration.searchDomains = searchDomains(*domains);
    return configuration;
}

} // namespace Orlicat
