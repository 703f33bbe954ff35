/*
 * Answers questions about file systems from a snapshot that each call takes for itself, and passes
 * mount and unmount requests on for the object found in it. Without a snapshot or a match, nothing
 * is requested.
 */
#include "Monitors/Storage/DiskArbiter.h"

#include "Platform/Storage/BlockDevices.h"

namespace Orlicat {

UDisksArbiter::UDisksArbiter(std::shared_ptr<const UDisksStorage> storage) : m_storage(std::move(storage))
{
}

std::optional<DiskDescription> UDisksArbiter::describe(const QString &device)
{
    const auto snapshot = m_storage->snapshot();
    const UDisksFileSystem *fs = snapshot ? snapshot->byDevice(device) : nullptr;
    if (!fs)
        return std::nullopt;
    DiskDescription description;
    if (!fs->uuid.isEmpty())
        description.volumeUUID = fs->uuid;
    const auto drive = snapshot->driveOf(*fs);
    description.isVirtualInterface = !drive;
    // With no drive this stays false, so a loop device is both virtual and not internal.
    description.isInternal = drive && !drive->removable && !isExternalBus(drive->connectionBus);
    return description;
}

bool UDisksArbiter::unmount(const QString &device)
{
    const auto snapshot = m_storage->snapshot();
    const UDisksFileSystem *fs = snapshot ? snapshot->byDevice(device) : nullptr;
    if (!fs)
        return false;
    // A file system mounted nowhere counts as unmounted, without a request.
    return fs->mountPoints.isEmpty() || m_storage->unmount(fs->object).ok;
}

std::optional<QString> UDisksArbiter::mountByUUID(const QString &uuid)
{
    const auto snapshot = m_storage->snapshot();
    const UDisksFileSystem *fs = snapshot ? snapshot->byUUID(uuid) : nullptr;
    if (!fs)
        return std::nullopt;
    // One already mounted succeeds at once, wherever it is mounted.
    if (!fs->mountPoints.isEmpty() || m_storage->mount(fs->object).ok)
        return fs->device;
    return std::nullopt;
}

} // namespace Orlicat
