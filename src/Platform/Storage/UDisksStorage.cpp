/*
 * Talks to the UDisks2 daemon through blocking D-Bus calls: one lists its objects, the others act
 * on a single object. snapshot() turns the GetManagedObjects reply into plain structures, and the
 * lookups work on that copy without asking the daemon again. The object paths in it are what the
 * actions take: a file system's own path for unmount() and mount(), its drive's path for eject()
 * and powerOff(). All four actions go through call(), which turns the reply into a Result.
 */
#include "Platform/Storage/UDisksStorage.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

#include <algorithm>

namespace Orlicat {
namespace {

// A formatted partition carries the Block and Filesystem interfaces on one object; its drive is a
// separate object with the Drive interface.
const QString service = QStringLiteral("org.freedesktop.UDisks2");
const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString fileSystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

// UDisks2 gives paths as NUL-terminated byte strings.
QString pathText(QByteArray bytes)
{
    // "/dev/sdb1\0" has to compare equal to "/dev/sdb1" in the lookups, so the terminator cannot
    // stay in the text.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return QString::fromLocal8Bit(bytes);
}

// Unwraps one level of D-Bus variant and passes other values through. A missing key arrives as an
// invalid QVariant, which later converts to false or an empty text.
QVariant plain(const QVariant &value)
{
    return value.userType() == qMetaTypeId<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

QString bytesProperty(const QVariantMap &properties, const QString &key)
{
    const QVariant value = plain(properties.value(key));
    // The value may still be a QDBusArgument that has to be streamed out, or already a byte array,
    // so both forms are handled.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        QByteArray bytes;
        value.value<QDBusArgument>() >> bytes;
        return pathText(bytes);
    }
    return pathText(value.toByteArray());
}

// MountPoints is an array of byte strings, one for each place the file system is mounted; an
// unmounted one gives an empty list.
QStringList mountPointsOf(const QVariantMap &properties)
{
    QStringList points;
    const QVariant value = plain(properties.value(QStringLiteral("MountPoints")));
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        // Kept const so that endArray() resolves to the overload for reading; the non-const one
        // belongs to writing an argument.
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QByteArray point;
            argument >> point;
            points.append(pathText(point));
        }
        argument.endArray();
    } else {
        for (const QVariant &point : value.toList())
            points.append(pathText(point.toByteArray()));
    }
    return points;
}

// An object path has its own type in QtDBus, so it is unpacked as that type before falling back to
// a plain string.
QString objectProperty(const QVariantMap &properties, const QString &key)
{
    const QVariant value = plain(properties.value(key));
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// A property the daemon did not send reads as false.
bool boolProperty(const QVariantMap &properties, const char *key)
{
    return plain(properties.value(QLatin1String(key))).toBool();
}

// With this option an action that would need a password fails instead of opening an authentication
// prompt.
QVariantMap noInteraction()
{
    return {{QStringLiteral("auth.no_user_interaction"), true}};
}

} // namespace

// The pointer leads into this snapshot's own list, so it is good only while the snapshot lives and
// the list is unchanged; the other two lookups work the same way. The device text must match
// exactly: links are not followed.
const UDisksFileSystem *UDisksSnapshot::byDevice(const QString &device) const
{
    for (const UDisksFileSystem &fs : fileSystems) {
        if (fs.device == device)
            return &fs;
    }
    return nullptr;
}

// A file system mounted in two places is found by either path. A folder below the mount point
// finds nothing.
const UDisksFileSystem *UDisksSnapshot::byMountPoint(const QString &path) const
{
    for (const UDisksFileSystem &fs : fileSystems) {
        if (fs.mountPoints.contains(path))
            return &fs;
    }
    return nullptr;
}

const UDisksFileSystem *UDisksSnapshot::byUUID(const QString &uuid) const
{
    // File systems without a UUID hold an empty one, so an empty argument would otherwise match
    // the first of them.
    if (uuid.isEmpty())
        return nullptr;
    for (const UDisksFileSystem &fs : fileSystems) {
        if (fs.uuid == uuid)
            return &fs;
    }
    return nullptr;
}

// Gives a copy, or none when the path has no entry in the map, as with the "/" of a device that
// has no drive.
std::optional<UDisksDrive> UDisksSnapshot::driveOf(const UDisksFileSystem &fileSystem) const
{
    const auto found = drives.constFind(fileSystem.drive);
    if (found == drives.cend())
        return std::nullopt;
    return *found;
}

QList<UDisksFileSystem> UDisksSnapshot::onSameDrive(const UDisksFileSystem &fileSystem) const
{
    // Devices without a drive share the path "/", so comparing it would group unrelated loop and
    // mapper devices; each of them stands alone instead.
    if (fileSystem.drive.isEmpty() || fileSystem.drive == QLatin1String("/"))
        return {fileSystem};
    QList<UDisksFileSystem> same;
    for (const UDisksFileSystem &fs : fileSystems) {
        if (fs.drive == fileSystem.drive)
            same.append(fs);
    }
    return same;
}

bool UDisksStorage::Result::isBusy() const
{
    // Told by the error's name, since the message is free text.
    return errorName == QLatin1String("org.freedesktop.UDisks2.Error.DeviceBusy");
}

UDisksStorage::UDisksStorage(QDBusConnection bus, int timeoutMs) : m_bus(std::move(bus)), m_timeoutMs(timeoutMs)
{
}

std::optional<UDisksSnapshot> UDisksStorage::snapshot() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    // One call fetches drives and file systems together, so the paths that link them come from the
    // same reply.
    const QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/UDisks2"),
                                                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                             QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    // A missing daemon and a time-out both arrive here as an error message, and give none.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    UDisksSnapshot snapshot;
    // The reply maps object path to interface name to properties. Each entry has to be opened,
    // read in that order and closed before the next one.
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        QMap<QString, QVariantMap> interfaces;
        argument.beginMapEntry();
        argument >> path >> interfaces;
        argument.endMapEntry();
        if (interfaces.contains(driveInterface)) {
            const QVariantMap &drive = interfaces[driveInterface];
            // Either flag is enough for removable: Removable false with MediaRemovable true still
            // gives true.
            snapshot.drives.insert(path.path(),
                                   UDisksDrive{path.path(), boolProperty(drive, "Ejectable"),
                                               boolProperty(drive, "Removable") || boolProperty(drive, "MediaRemovable"),
                                               boolProperty(drive, "CanPowerOff"),
                                               plain(drive.value(QStringLiteral("ConnectionBus"))).toString()});
        }
        // Block devices without a file system, such as a partitioned disk as a whole, lack the
        // second interface and are left out.
        if (interfaces.contains(blockInterface) && interfaces.contains(fileSystemInterface)) {
            const QVariantMap &block = interfaces[blockInterface];
            UDisksFileSystem fs;
            fs.object = path.path();
            fs.device = bytesProperty(block, QStringLiteral("Device"));
            fs.uuid = plain(block.value(QStringLiteral("IdUUID"))).toString();
            // Only the path is kept, because the drive's own entry may come later in the reply;
            // driveOf() joins the two afterwards.
            fs.drive = objectProperty(block, QStringLiteral("Drive"));
            fs.hintSystem = boolProperty(block, "HintSystem");
            fs.mountPoints = mountPointsOf(interfaces[fileSystemInterface]);
            snapshot.fileSystems.append(std::move(fs));
        }
    }
    argument.endMap();
    // The daemon lists objects in no useful order; keep ours stable.
    std::sort(snapshot.fileSystems.begin(), snapshot.fileSystems.end(),
              [](const UDisksFileSystem &a, const UDisksFileSystem &b) { return a.device < b.device; });
    return snapshot;
}

// Sends the no-interaction option as the only argument and waits up to m_timeoutMs. Anything but a
// normal reply gives ok = false with the D-Bus error, whose name isBusy() reads. A time-out says
// only that no answer came: the daemon may still complete the action.
UDisksStorage::Result UDisksStorage::call(const QString &object, const QString &interface, const QString &method,
                                          QString *answer) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, object, interface, method);
    call << noInteraction();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {false, reply.errorName(), reply.errorMessage()};
    // On failure or an empty reply `*answer` keeps its former value, so callers must look at the
    // result first.
    if (answer && !reply.arguments().isEmpty())
        *answer = reply.arguments().constFirst().toString();
    return {true, {}, {}};
}

UDisksStorage::Result UDisksStorage::unmount(const QString &blockObject) const
{
    return call(blockObject, fileSystemInterface, QStringLiteral("Unmount"));
}

// The daemon chooses the folder, and its path is the first argument of the reply.
UDisksStorage::Result UDisksStorage::mount(const QString &blockObject, QString *mountPoint) const
{
    return call(blockObject, fileSystemInterface, QStringLiteral("Mount"), mountPoint);
}

// Acts on the whole drive, so it needs UDisksFileSystem::drive and not the block device's object.
UDisksStorage::Result UDisksStorage::eject(const QString &driveObject) const
{
    return call(driveObject, driveInterface, QStringLiteral("Eject"));
}

UDisksStorage::Result UDisksStorage::powerOff(const QString &driveObject) const
{
    return call(driveObject, driveInterface, QStringLiteral("PowerOff"));
}

} // namespace Orlicat
