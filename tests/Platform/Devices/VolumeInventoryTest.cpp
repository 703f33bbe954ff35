#include "Platform/Devices/VolumeInventory.h"

#include "fakes/Storage/FakeStorage.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

using L = VolumeLocation;
using namespace std::chrono_literals;

constexpr std::uint64_t GB = 1'000'000'000;

// File systems at `hanging` paths never answer until the test lets them go,
// as a dead network server's; the others answer at once.
class HangingSpace final : public FileSystemSpaceSource
{
public:
    explicit HangingSpace(QStringList hanging)
        : m_hanging(std::move(hanging))
    {
    }
    std::optional<FileSystemSpace> space(const QString &path) const override
    {
        if (m_hanging.contains(path)) {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [this] { return m_free; });
        }
        return FileSystemSpace{GB, GB};
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_free = true;
        m_released.notify_all();
    }

private:
    const QStringList m_hanging;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    bool m_free = false;
};

StorageSources volumeSources(std::shared_ptr<FakeFileSystemSpace> space, std::shared_ptr<FakeBlockDevices> devices)
{
    return {SysRoot(TestSupport::fixturePath(QStringLiteral("devices-volumes"))), std::move(space), std::move(devices)};
}

TEST(VolumeInventory, ListsTheVolumesAPersonSees)
{
    auto space = std::make_shared<FakeFileSystemSpace>();
    for (const char *path : {"/", "/home", "/boot/efi", "/snap/core22/1033", "/run/media/anna/BACKUP",
                             "/media/anna/Untitled Disk", "/mnt/nas", "/home/anna/remote", "/run/user/1000",
                             "/mnt/silent"})
        space->spaces.insert(QString::fromUtf8(path), {500 * GB, 120 * GB});
    space->spaces.insert(QStringLiteral("/media/anna/EMPTY"), {0, 0}); // no blocks: left out
    auto devices = std::make_shared<FakeBlockDevices>();
    devices->devices.insert(QStringLiteral("/dev/nvme0n1p2"), BlockDeviceFacts{false, false, false, true, QString()});
    devices->devices.insert(QStringLiteral("/dev/sdb1"),
                            BlockDeviceFacts{false, true, true, false, QStringLiteral("BACKUP 2024")});
    // /dev/sdc1 is unknown to the device source: external.

    // A wait no loaded machine runs out of: every network volume answers here.
    const QList<VolumeInfo> volumes = readVolumes(volumeSources(space, devices), 60s);
    const QList<VolumeInfo> expected = {
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("Btrfs"), 500 * GB, 120 * GB, L::internal},
        {QStringLiteral("/run/media/anna/BACKUP"), QStringLiteral("BACKUP 2024"), QStringLiteral("exFAT"), 500 * GB,
         120 * GB, L::external},
        {QStringLiteral("/media/anna/Untitled Disk"), QStringLiteral("Untitled Disk"), QStringLiteral("ext4"), 500 * GB,
         120 * GB, L::external},
        {QStringLiteral("/mnt/nas"), QStringLiteral("nas"), QStringLiteral("NFS"), 500 * GB, 120 * GB, L::network},
        {QStringLiteral("/home/anna/remote"), QStringLiteral("remote"), QStringLiteral("SSHFS"), 500 * GB, 120 * GB,
         L::network},
        {QStringLiteral("/mnt/silent"), QStringLiteral("silent"), QStringLiteral("SMB"), 500 * GB, 120 * GB,
         L::network},
    };
    EXPECT_EQ(volumes, expected);
    // Hidden and repeated mounts are never asked about: the automount is not triggered.
    for (const char *path : {"/net", "/home", "/boot/efi", "/snap/core22/1033", "/proc", "/run/user/1000/gvfs"})
        EXPECT_FALSE(space->asked.contains(QString::fromUtf8(path))) << path;
}

TEST(VolumeInventory, HiddenMounts)
{
    const auto mount = [](const char *path, const char *type) {
        MountInfoEntry entry;
        entry.mountPoint = QString::fromUtf8(path);
        entry.fileSystemType = QString::fromUtf8(type);
        return entry;
    };
    EXPECT_TRUE(isHiddenVolume(mount("/boot/efi", "vfat")));
    EXPECT_TRUE(isHiddenVolume(mount("/efi", "vfat")));
    EXPECT_TRUE(isHiddenVolume(mount("/snap/firefox/3358", "squashfs")));
    EXPECT_TRUE(isHiddenVolume(mount("/var/lib/docker/overlay2/x/merged", "overlay")));
    EXPECT_TRUE(isHiddenVolume(mount("/run/credentials/x", "ramfs")));
    EXPECT_TRUE(isHiddenVolume(mount("/run/user/1000/doc", "fuse.portal")));
    EXPECT_TRUE(isHiddenVolume(mount("/tmp", "tmpfs")));
    EXPECT_FALSE(isHiddenVolume(mount("/", "overlay"))); // a live system's root
    EXPECT_FALSE(isHiddenVolume(mount("/boot", "ext4")));
    EXPECT_FALSE(isHiddenVolume(mount("/run/media/anna/STICK", "vfat")));
    EXPECT_FALSE(isHiddenVolume(mount("/runner", "ext4")));
    EXPECT_FALSE(isHiddenVolume(mount("/media/anna/Phone", "fuse.jmtpfs")));
}

TEST(VolumeInventory, FormatNames)
{
    EXPECT_EQ(volumeFormat(QStringLiteral("ext4")), QStringLiteral("ext4"));
    EXPECT_EQ(volumeFormat(QStringLiteral("vfat")), QStringLiteral("FAT"));
    EXPECT_EQ(volumeFormat(QStringLiteral("ntfs3")), QStringLiteral("NTFS"));
    EXPECT_EQ(volumeFormat(QStringLiteral("fuse.jmtpfs")), QStringLiteral("jmtpfs"));
    EXPECT_EQ(volumeFormat(QStringLiteral("fuseblk")), std::nullopt);
    EXPECT_EQ(volumeFormat(QString()), std::nullopt);
}

TEST(VolumeInventory, AServerThatDoesNotAnswerCostsABoundedWait)
{
    auto hanging = std::make_shared<HangingSpace>(
        QStringList{QStringLiteral("/mnt/nas"), QStringLiteral("/home/anna/remote"), QStringLiteral("/mnt/silent")});
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(spaceWithin(hanging, QStringLiteral("/mnt/nas"), 100ms));

    const StorageSources sources{SysRoot(TestSupport::fixturePath(QStringLiteral("devices-volumes"))), hanging,
                                 nullptr};
    const QList<VolumeInfo> volumes = readVolumes(sources, 50ms);
    EXPECT_LT(timer.elapsed(), 5000);
    QStringList ids;
    for (const VolumeInfo &volume : volumes)
        ids.append(volume.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("/"), QStringLiteral("/run/media/anna/BACKUP"),
                                QStringLiteral("/media/anna/Untitled Disk"), QStringLiteral("/media/anna/EMPTY")}));

    // With threads still waiting, no more are started; once the servers
    // answer, their threads end and asking works again.
    EXPECT_FALSE(spaceWithin(hanging, QStringLiteral("/"), 5000ms));
    hanging->release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return spaceWithin(hanging, QStringLiteral("/mnt/nas"), 1000ms).has_value(); }));
}

TEST(VolumeInventory, NoMountTableGivesNothing)
{
    StorageSources sources{SysRoot(QStringLiteral("/nonexistent-orlicat-root")),
                           std::make_shared<FakeFileSystemSpace>(), nullptr};
    EXPECT_TRUE(readVolumes(sources).isEmpty());
}

TEST(VolumeInventory, ThisMachineHasARoot)
{
    const QList<VolumeInfo> volumes = readVolumes(StorageSources{SysRoot(), std::make_shared<StatvfsSpaceSource>(), nullptr});
    const bool hasRoot = std::any_of(volumes.begin(), volumes.end(),
                                     [](const VolumeInfo &volume) { return volume.id == QLatin1String("/"); });
    EXPECT_TRUE(hasRoot);
}

} // namespace
} // namespace Orlicat
