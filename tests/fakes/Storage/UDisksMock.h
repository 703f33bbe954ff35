#pragma once

#include "fakes/Power/PrivateBus.h"

#include <QDBusMessage>
#include <QString>
#include <QStringList>

namespace Orlicat {

// A UDisks2 daemon made of python3-dbusmock objects on a private bus: drives
// and block devices with file systems whose Unmount, Mount, Eject and
// PowerOff act on the mock's own properties or fail as the test says.
class UDisksMock
{
public:
    static inline const QString service = QStringLiteral("org.freedesktop.UDisks2");
    static inline const QString root = QStringLiteral("/org/freedesktop/UDisks2");

    struct Drive
    {
        QString name; // the last part of the object path
        bool ejectable = false;
        bool canPowerOff = true;
        bool removable = true;
        QString bus = QStringLiteral("usb");
    };
    struct FileSystem
    {
        QString name;  // "sdb1": /dev/sdb1 and the object's last part
        QString drive; // a drive's name; empty: none (a loop device)
        QString uuid;
        QStringList mountPoints;
        QString unmountError; // the D-Bus error Unmount answers with; empty: it unmounts
    };

    // Starts the bus and the daemon with these objects; `error()` says why not.
    UDisksMock(const QList<Drive> &drives, const QList<FileSystem> &fileSystems);

    bool isRunning() const { return m_running; }
    QString error() const { return m_bus.error(); }
    QDBusConnection connection() const { return m_bus.connection(); }
    PrivateBus &bus() { return m_bus; }

    // Renames a block device's node, as a replug may.
    void setDevice(const QString &name, const QString &device);
    void setMountPoints(const QString &name, const QStringList &points);
    // How often `method` was called on an object.
    int calls(const QString &objectPath, const QString &method);

    static QString blockPath(const QString &name) { return root + QStringLiteral("/block_devices/") + name; }
    static QString drivePath(const QString &name) { return root + QStringLiteral("/drives/") + name; }

private:
    QDBusMessage mock(const QString &path, const QString &method, const QVariantList &arguments);

    PrivateBus m_bus;
    bool m_running = false;
};

} // namespace Orlicat
