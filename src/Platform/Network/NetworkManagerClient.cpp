/*
 * Reads NetworkManager over D-Bus with blocking calls and turns its change notifications into Qt
 * signals. Most reads use getAll to fetch the properties of one object, then follow the object
 * paths in the reply: from the manager to active connections and their devices, or from a device
 * to its access point. A failed step gives none, or drops just that item while a list is being
 * built. Replies are not kept, and the emitted signals carry no data, so a listener has to call
 * the read methods again after one.
 */
#include "Platform/Network/NetworkManagerClient.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace Orlicat {
namespace {

// This and managerInterface hold the same text in different roles: here it is the bus name that
// calls are sent to, there an interface of the manager object.
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString managerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString activeInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString wirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString accessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString settingsConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
// NMSettingProxyMethod: 0 none, 1 auto.
constexpr int proxyMethodAuto = 1;

// A connection's settings: setting name → property → value (a{sa{sv}}).
using ConnectionSettings = QMap<QString, QVariantMap>;
// The limit applies to one call, not to a whole read. read() makes one call for the manager, one
// per active connection and one per device, so two connections with one device each take five
// calls and could block for nearly 10 seconds.
constexpr int callTimeoutMs = 2000;

std::optional<QVariantMap> getAll(const QDBusConnection &bus, const QString &path, const QString &interface)
{
    // NetworkManager uses "/" to say "no object", for instance as the primary connection when
    // there is none. An empty path is what objectPath gives for a missing property. Neither is
    // worth a call.
    if (path.isEmpty() || path == QLatin1String("/"))
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    // The reply is invalid on a bus error or timeout, and also when its type is not a property
    // map.
    const QDBusReply<QVariantMap> reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

QString objectPath(const QVariant &value)
{
    return value.value<QDBusObjectPath>().path();
}

QStringList objectPaths(const QVariant &value)
{
    QStringList paths;
    // Qt hands over an array of object paths nested in a property map as a still packed
    // QDBusArgument, which has to be streamed out. The other branch takes a variant that already
    // holds the list.
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        QList<QDBusObjectPath> list;
        argument >> list;
        for (const QDBusObjectPath &path : list)
            paths.append(path.path());
    } else {
        for (const QDBusObjectPath &path : value.value<QList<QDBusObjectPath>>())
            paths.append(path.path());
    }
    return paths;
}

std::uint32_t unsignedValue(const QVariantMap &map, const QString &key, std::uint32_t fallback = 0)
{
    const QVariant value = map.value(key);
    // The fallback covers a missing property only; one that is present but not convertible gives 0
    // from toUInt.
    return value.isValid() ? value.toUInt() : fallback;
}

} // namespace

NetworkManagerClient::NetworkManagerClient(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

bool NetworkManagerClient::isAvailable() const
{
    // interface() is null on a connection that is not open, so this check must precede the query.
    // The question goes to the bus daemon, not to NetworkManager itself.
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    return m_bus.interface()->isServiceRegistered(service).value();
}

std::optional<NetworkManagerState> NetworkManagerClient::read() const
{
    const std::optional<QVariantMap> manager = getAll(m_bus, managerPath, managerInterface);
    if (!manager)
        return std::nullopt;
    NetworkManagerState state;
    state.state = unsignedValue(*manager, QStringLiteral("State"));
    state.connectivity = unsignedValue(*manager, QStringLiteral("Connectivity"));
    state.metered = unsignedValue(*manager, QStringLiteral("Metered"));
    state.primaryConnection = objectPath(manager->value(QStringLiteral("PrimaryConnection")));
    // The default of true matters: without it a missing property would read as false and report
    // Wi-Fi as switched off.
    state.wirelessEnabled = manager->value(QStringLiteral("WirelessEnabled"), true).toBool();
    state.wirelessHardwareEnabled = manager->value(QStringLiteral("WirelessHardwareEnabled"), true).toBool();

    QStringList active = objectPaths(manager->value(QStringLiteral("ActiveConnections")));
    // Moves the primary connection to the front and keeps the order of the rest: a, b, c with
    // primary c becomes c, a, b. If the primary is not in the list, nothing moves.
    if (active.removeOne(state.primaryConnection))
        active.prepend(state.primaryConnection);
    for (const QString &path : active) {
        // An object can vanish between the manager's reply and this call. It is then skipped, and
        // the rest of the state is still returned; devices below are treated alike.
        const std::optional<QVariantMap> properties = getAll(m_bus, path, activeInterface);
        if (!properties)
            continue;
        NetworkManagerState::Connection connection;
        connection.path = path;
        connection.id = properties->value(QStringLiteral("Id")).toString();
        connection.type = properties->value(QStringLiteral("Type")).toString();
        connection.isVpn = properties->value(QStringLiteral("Vpn")).toBool();
        for (const QString &devicePath : objectPaths(properties->value(QStringLiteral("Devices")))) {
            const std::optional<QVariantMap> device = getAll(m_bus, devicePath, deviceInterface);
            if (!device)
                continue;
            // The two names can differ: a modem with Interface "ttyUSB0" and IpInterface "ppp0" is
            // listed as "ppp0", the name the kernel's network files use.
            QString interface = device->value(QStringLiteral("IpInterface")).toString();
            if (interface.isEmpty())
                interface = device->value(QStringLiteral("Interface")).toString();
            connection.devices.append({devicePath, interface, unsignedValue(*device, QStringLiteral("DeviceType"))});
        }
        state.activeConnections.append(connection);
    }
    return state;
}

// Takes three calls in turn: interface name to device path, device to its wireless properties, and
// those to the access point. When the device is joined to none, the last path is "/" and getAll
// returns none.
std::optional<QVariantMap> NetworkManagerClient::activeAccessPoint(const QString &interface) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, managerInterface,
                                                       QStringLiteral("GetDeviceByIpIface"));
    call << interface;
    const QDBusReply<QDBusObjectPath> device = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (!device.isValid())
        return std::nullopt;
    const std::optional<QVariantMap> wireless = getAll(m_bus, device.value().path(), wirelessInterface);
    if (!wireless)
        return std::nullopt;
    return getAll(m_bus, objectPath(wireless->value(QStringLiteral("ActiveAccessPoint"))), accessPointInterface);
}

std::optional<QString> NetworkManagerClient::ssid(const QString &interface) const
{
    const std::optional<QVariantMap> accessPoint = activeAccessPoint(interface);
    if (!accessPoint)
        return std::nullopt;
    // An SSID is a string of raw bytes with no declared encoding. Bytes that are not valid UTF-8
    // come out as replacement characters, so the text may not convert back to the same bytes.
    const QByteArray name = accessPoint->value(QStringLiteral("Ssid")).toByteArray();
    if (name.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(name);
}

std::optional<AccessPointSecurity> NetworkManagerClient::accessPointSecurity(const QString &interface) const
{
    const std::optional<QVariantMap> accessPoint = activeAccessPoint(interface);
    if (!accessPoint)
        return std::nullopt;
    // A property absent from the reply reads as 0, that is, as no flags set.
    return AccessPointSecurity{accessPoint->value(QStringLiteral("Flags")).toUInt(),
                               accessPoint->value(QStringLiteral("WpaFlags")).toUInt(),
                               accessPoint->value(QStringLiteral("RsnFlags")).toUInt()};
}

std::optional<bool> NetworkManagerClient::usesProxyAutoConfig() const
{
    // Qt must know the nested map type before the GetSettings reply is unpacked, or the reply
    // would count as invalid. The static runs the registration once, on the first call.
    static const QMetaType registered = qDBusRegisterMetaType<ConnectionSettings>();
    Q_UNUSED(registered);
    const std::optional<QVariantMap> manager = getAll(m_bus, managerPath, managerInterface);
    if (!manager)
        return std::nullopt;
    const std::optional<QVariantMap> active
        = getAll(m_bus, objectPath(manager->value(QStringLiteral("PrimaryConnection"))), activeInterface);
    if (!active)
        return std::nullopt;
    const QString settingsPath = objectPath(active->value(QStringLiteral("Connection")));
    // The same test as in getAll, repeated because GetSettings is called directly.
    if (settingsPath.isEmpty() || settingsPath == QLatin1String("/"))
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, settingsPath, settingsConnectionInterface,
                                                             QStringLiteral("GetSettings"));
    const QDBusReply<ConnectionSettings> reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    // A profile without a "proxy" section gives an empty map and so an invalid method, which
    // returns false rather than none: the settings were read and do not ask for automatic
    // configuration.
    const QVariant method = reply.value().value(QStringLiteral("proxy")).value(QStringLiteral("method"));
    return method.isValid() && method.toInt() == proxyMethodAuto;
}

bool NetworkManagerClient::watch()
{
    // The flag is set only by a successful subscription, so a caller that got false may try again
    // later.
    if (m_watching)
        return true;
    if (!m_bus.isConnected())
        return false;
    // Any object of the service: the manager, its devices, active connections and access points.
    m_watching = m_bus.connect(service, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                               SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(service, managerPath, managerInterface, QStringLiteral("StateChanged"), this,
                  SLOT(onStateChanged()));
    return m_watching;
}

void NetworkManagerClient::onPropertiesChanged(const QString &interface, const QVariantMap &changedProperties,
                                               const QStringList &)
{
    // Access point updates never raise changed(): one that includes Strength raises
    // strengthChanged(), and the others are dropped. For any other interface changed() is raised
    // whichever property it was.
    if (interface == accessPointInterface) {
        if (changedProperties.contains(QStringLiteral("Strength")))
            Q_EMIT strengthChanged();
        return;
    }
    Q_EMIT changed();
}

void NetworkManagerClient::onStateChanged()
{
    // One transition can arrive both here and as a property change, so listeners must cope with
    // changed() coming twice.
    Q_EMIT changed();
}

} // namespace Orlicat
