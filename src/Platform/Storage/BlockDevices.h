#pragma once

#include "Platform/SysRoot.h"

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Orlicat {

// What is known of the block device behind a mount. Absent values are unknown.
struct BlockDeviceFacts
{
    std::optional<bool> hiddenFromBrowsing; // the storage daemon hides it (system or ignored)
    std::optional<bool> ejectable;
    std::optional<bool> removable;          // the drive or its media can be removed
    std::optional<bool> internal;           // not on USB, SDIO or FireWire
    QString label;                          // file system label, empty when none

    bool operator==(const BlockDeviceFacts &) const = default;
};

// Answers facts about a block device given its path ("/dev/sdb1").
class BlockDeviceSource
{
public:
    virtual ~BlockDeviceSource() = default;
    // None when this source does not know the device.
    virtual std::optional<BlockDeviceFacts> facts(const QString &device) const = 0;
};

// Reads sysfs and /dev/disk/by-label: removable flag, bus and label. A
// device-mapper (LUKS, LVM) or md device is judged by the disks beneath it.
class SysfsBlockDevices final : public BlockDeviceSource
{
public:
    explicit SysfsBlockDevices(SysRoot root = {});
    std::optional<BlockDeviceFacts> facts(const QString &device) const override;

    // The kernel name of a device path ("/dev/mapper/x" → "dm-0"), following a link.
    QString kernelName(const QString &device) const;
    // The label whose /dev/disk/by-label link points at the kernel device `name`.
    QString labelOf(const QString &name) const;
    // The sysfs folders of the whole disks that hold the kernel device `name`:
    // its own disk, or those found by following `slaves/` down.
    QStringList disksBeneath(const QString &name) const;

private:
    QStringList disksBeneath(const QString &name, int depth) const;

    SysRoot m_root;
};

// Asks UDisks2 (org.freedesktop.UDisks2) on the given bus. Tests pass a private bus.
class UDisks2BlockDevices final : public BlockDeviceSource
{
public:
    explicit UDisks2BlockDevices(QDBusConnection bus, int timeoutMs = 1000);
    std::optional<BlockDeviceFacts> facts(const QString &device) const override;

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};

// Asks each source in turn; the first that knows the device answers, and
// later ones fill in what it could not tell (UDisks2 knows no drive of a
// device-mapper device, so whether it is internal comes from sysfs).
class FirstAnsweringBlockDevices final : public BlockDeviceSource
{
public:
    explicit FirstAnsweringBlockDevices(QList<std::shared_ptr<const BlockDeviceSource>> sources);
    std::optional<BlockDeviceFacts> facts(const QString &device) const override;

private:
    QList<std::shared_ptr<const BlockDeviceSource>> m_sources;
};

// Whether a connection bus name (UDisks2 "ConnectionBus") is a plug-in bus.
bool isExternalBus(const QString &bus);

} // namespace Orlicat
