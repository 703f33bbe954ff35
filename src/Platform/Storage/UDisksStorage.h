#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// One block device with a file system, as the storage daemon lists it.
struct UDisksFileSystem
{
    QString object;          // the block device's object path
    QString device;          // "/dev/sdb1"
    QString uuid;            // the file system's UUID; empty when it has none
    QStringList mountPoints;
    QString drive;           // the drive's object path; "/" for a device without one (loop, dm)
    bool hintSystem = false;

    bool operator==(const UDisksFileSystem &) const = default;
};

// One drive, as the storage daemon lists it.
struct UDisksDrive
{
    QString object;
    bool ejectable = false;
    bool removable = false; // the drive or its media
    bool canPowerOff = false;
    QString connectionBus;  // "usb", "sdio", "ieee1394", or empty

    bool operator==(const UDisksDrive &) const = default;
};

// Everything the daemon knows at one moment.
struct UDisksSnapshot
{
    QList<UDisksFileSystem> fileSystems;
    QHash<QString, UDisksDrive> drives; // by object path

    const UDisksFileSystem *byDevice(const QString &device) const;
    const UDisksFileSystem *byMountPoint(const QString &path) const;
    const UDisksFileSystem *byUUID(const QString &uuid) const;
    std::optional<UDisksDrive> driveOf(const UDisksFileSystem &fileSystem) const;
    // The file systems on the same drive as `fileSystem`, itself included, in listing order.
    QList<UDisksFileSystem> onSameDrive(const UDisksFileSystem &fileSystem) const;
};

// Unmounts, mounts, ejects and powers off through UDisks2
// (org.freedesktop.UDisks2) without ever asking the user for a password.
// Every call blocks: use it off the main thread. Tests pass a private bus.
class UDisksStorage
{
public:
    explicit UDisksStorage(QDBusConnection bus = QDBusConnection::systemBus(), int timeoutMs = 30'000);

    // None when the daemon does not answer.
    std::optional<UDisksSnapshot> snapshot() const;

    struct Result
    {
        bool ok = false;
        QString errorName; // the D-Bus error, such as org.freedesktop.UDisks2.Error.DeviceBusy
        QString message;   // the daemon's own words
        bool isBusy() const;
    };
    Result unmount(const QString &blockObject) const;
    // `mountPoint` receives where it was mounted.
    Result mount(const QString &blockObject, QString *mountPoint = nullptr) const;
    Result eject(const QString &driveObject) const;
    Result powerOff(const QString &driveObject) const;

private:
    Result call(const QString &object, const QString &interface, const QString &method, QString *answer = nullptr) const;

    QDBusConnection m_bus;
    int m_timeoutMs;
};

} // namespace Orlicat
