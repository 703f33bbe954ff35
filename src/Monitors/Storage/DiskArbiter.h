#pragma once

#include "Platform/Storage/UDisksStorage.h"

#include <QString>

#include <memory>
#include <optional>

namespace Orlicat {

// What the disk service says of one block device.
struct DiskDescription
{
    std::optional<QString> volumeUUID;
    bool isInternal = false;
    bool isVirtualInterface = false; // a loop device or disk image: no drive behind it

    bool operator==(const DiskDescription &) const = default;
};

// The disk service behind unmounting before sleep and mounting after wake.
// Every call blocks; callers use it off the main thread.
class DiskArbiter
{
public:
    virtual ~DiskArbiter() = default;
    // None when the service does not know the device ("/dev/sdb1").
    virtual std::optional<DiskDescription> describe(const QString &device) = 0;
    // Unmounts one file system; whether it is unmounted now.
    virtual bool unmount(const QString &device) = 0;
    // Finds the file system with this UUID afresh (device names may have
    // changed) and mounts it; its device when it is mounted now.
    virtual std::optional<QString> mountByUUID(const QString &uuid) = 0;
};

// UDisks2 on the system bus (or the bus given).
class UDisksArbiter final : public DiskArbiter
{
public:
    explicit UDisksArbiter(std::shared_ptr<const UDisksStorage> storage);

    std::optional<DiskDescription> describe(const QString &device) override;
    bool unmount(const QString &device) override;
    std::optional<QString> mountByUUID(const QString &uuid) override;

private:
    std::shared_ptr<const UDisksStorage> m_storage;
};

} // namespace Orlicat
