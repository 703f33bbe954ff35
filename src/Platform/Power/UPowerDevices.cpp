/*
 * Asks the UPower daemon for its device paths, then fetches the properties of each with a blocking
 * call and copies them into plain structs. The calls run one after another on the calling thread,
 * so the whole can take far longer than one time-out.
 */
#include "Platform/Power/UPowerDevices.h"

#include "Core/SerialQueue.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariantMap>

namespace Orlicat {

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
constexpr int callTimeoutMs = 5000;

} // namespace

std::optional<QList<UPowerDevice>> enumerateUPowerDevices(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusConnection connection(bus);
    const QDBusMessage enumerate = QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/UPower"), service, QStringLiteral("EnumerateDevices"));
    const QDBusReply<QList<QDBusObjectPath>> paths = connection.call(enumerate, QDBus::Block, callTimeoutMs);
    // None means the daemon gave no list; an empty list means it answered and has no devices.
    if (!paths.isValid())
        return std::nullopt;

    QList<UPowerDevice> devices;
    for (const QDBusObjectPath &path : paths.value()) {
        // Each device may take the whole time-out: a queue let go stops here.
        if (SerialQueue::isCurrentAbandoned())
            return std::nullopt;
        QDBusMessage getAll = QDBusMessage::createMethodCall(service, path.path(),
                                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("GetAll"));
        getAll << QStringLiteral("org.freedesktop.UPower.Device");
        // With 5000 ms for each call, three devices that hang hold the thread for 15 seconds.
        const QDBusReply<QVariantMap> reply = connection.call(getAll, QDBus::Block, callTimeoutMs);
        // A device that fails or times out is left out, and the others are still returned.
        if (!reply.isValid())
            continue; // gone meanwhile
        const QVariantMap properties = reply.value();
        UPowerDevice device;
        device.path = path.path();
        // Kept as a plain number, so kinds outside the enum survive unchanged.
        device.type = properties.value(QStringLiteral("Type")).toUInt();
        device.state = properties.value(QStringLiteral("State")).toUInt();
        device.percentage = properties.value(QStringLiteral("Percentage")).toDouble();
        device.model = properties.value(QStringLiteral("Model")).toString();
        // A missing property counts as present here, while the others fall back to zero, empty or
        // false.
        device.isPresent = properties.value(QStringLiteral("IsPresent"), true).toBool();
        device.powerSupply = properties.value(QStringLiteral("PowerSupply")).toBool();
        devices.append(device);
    }
    return devices;
}

} // namespace Orlicat
