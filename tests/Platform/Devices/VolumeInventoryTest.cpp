/*
 * Checks which mounts are listed as volumes, how they are named and placed, and how long a silent
 * server can hold up the reading. readVolumes takes the mount table from a SysRoot, asks a space
 * source about the mounts that are not hidden, and uses a block device source to tell internal
 * from external. Fakes supply the space and device facts, with fixture folders for the system
 * files. spaceWithin asks on pooled threads that outlive a call, so a test that blocks one has to
 * release it before it ends.
 */
#include "Platform/Devices/VolumeInventory.h"

#include "Core/SerialQueuePool.h"
#include "fakes/Storage/FakeStorage.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <unistd.h>

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

using L = VolumeLocation;
using namespace std::chrono_literals;

// A decimal gigabyte, not 2^30 bytes.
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
    // Runs on the threads that spaceWithin uses while the test goes on in its own, so the waiting
    // state needs the lock. The method is const, which is why the mutex and the condition are
    // mutable.
    std::optional<FileSystemSpace> space(const QString &path) const override
    {
        if (m_hanging.contains(path)) {
            std::unique_lock lock(m_mutex);
            // The flag is checked again on each wake-up, so a spurious one does not let the thread
            // go.
            m_released.wait(lock, [this] { return m_free; });
        }
        // This holds for every path that is not hanging, even the fixture's EMPTY mount, which is
        // therefore listed in the tests that use this source.
        return FileSystemSpace{GB, GB};
    }
    void release()
    {
        // The flag changes under the lock, so a thread cannot check it, miss the notice and then
        // sleep for good. It stays set, so questions asked after the release return at once.
        // Several threads may be waiting, hence notify_all.
        const std::lock_guard lock(m_mutex);
        m_free = true;
        m_released.notify_all();
    }

private:
    // Never changed after construction, so space() reads it without the lock.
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
    // Mounts that must stay hidden, such as /home and /boot/efi, get space too. Their absence from
    // the list then shows that they were filtered, not that the source had no answer.
    auto space = std::make_shared<FakeFileSystemSpace>();
    for (const char *path : {"/", "/home", "/boot/efi", "/snap/core22/1033", "/run/media/anna/BACKUP",
                             "/media/anna/Untitled Disk", "/mnt/nas", "/home/anna/remote", "/run/user/1000",
                             "/mnt/silent"})
        space->spaces.insert(QString::fromUtf8(path), {500 * GB, 120 * GB});
    space->spaces.insert(QStringLiteral("/media/anna/EMPTY"), {0, 0}); // no blocks: left out
    auto devices = std::make_shared<FakeBlockDevices>();
    devices->devices.insert(QStringLiteral("/dev/nvme0n1p2"), BlockDeviceFacts{false, false, false, true, QString()});
    // The label here wins over the folder name, so /run/media/anna/BACKUP is listed as "BACKUP
    // 2024". The root's label is empty and its name falls back to the path.
    devices->devices.insert(QStringLiteral("/dev/sdb1"),
                            BlockDeviceFacts{false, true, true, false, QStringLiteral("BACKUP 2024")});
    // /dev/sdc1 is unknown to the device source: external.

    // A wait no loaded machine runs out of: every network volume answers here.
    const QList<VolumeInfo> volumes = readVolumes(volumeSources(space, devices), 60s);
    // Without a label the last part of the mount point is the name, as in nas or remote. Network
    // volumes get their location without any entry in the device source.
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
    // Just the mount point and the file system type are filled in; the verdicts below rest on
    // these two.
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
    // The portal's FUSE mount is hidden, yet FUSE as such is not a reason to hide: the phone
    // mounted through jmtpfs further down stays visible.
    EXPECT_TRUE(isHiddenVolume(mount("/run/user/1000/doc", "fuse.portal")));
    EXPECT_TRUE(isHiddenVolume(mount("/tmp", "tmpfs")));
    // The same overlay type is hidden under Docker's folder, so the root has to be exempt from the
    // rule on types.
    EXPECT_FALSE(isHiddenVolume(mount("/", "overlay"))); // a live system's root
    EXPECT_FALSE(isHiddenVolume(mount("/boot", "ext4")));
    // Removable media are mounted below /run/media, which must stay visible while other mounts
    // below /run are hidden.
    EXPECT_FALSE(isHiddenVolume(mount("/run/media/anna/STICK", "vfat")));
    // Guards the comparison of path prefixes: "/run" has to match as a whole folder name, not as
    // the start of "/runner".
    EXPECT_FALSE(isHiddenVolume(mount("/runner", "ext4")));
    EXPECT_FALSE(isHiddenVolume(mount("/media/anna/Phone", "fuse.jmtpfs")));
    // A running AppImage's own files.
    EXPECT_TRUE(isHiddenVolume(mount("/tmp/.mount_ObsidiAbC123", "fuse.Obsidian-1.5.3.AppImage")));
    // The suffix counts in lower case as well as in the usual spelling.
    EXPECT_TRUE(isHiddenVolume(mount("/tmp/.mount_krita1x2y3", "fuse.krita-5.2.2-x86_64.appimage")));
}

// The usual encrypted install (LUKS holding LVM on the NVMe drive), an md
// RAID of two SATA disks, Ubuntu's ZFS layout with six datasets of one pool,
// an encrypted USB stick and a running AppImage, read through sysfs alone.
TEST(VolumeInventory, LayeredDevicesAreJudgedByTheDisksBeneathThem)
{
    // The mount table and the block devices must come from the same tree, or the device names in
    // one would not be found in the other.
    const SysRoot root(TestSupport::fixturePath(QStringLiteral("disk-layered")));
    // Every dataset and the AppImage can answer here, so a single row for the pool comes from
    // merging and the missing AppImage from hiding.
    auto space = std::make_shared<FakeFileSystemSpace>();
    for (const char *path : {"/", "/boot", "/srv/raid", "/tank", "/tank/home", "/tank/var/lib", "/tank/var/log",
                             "/tank/srv", "/tank/usr/local", "/media/alice/Stick", "/tmp/.mount_ObsidiAbC123"})
        space->spaces.insert(QString::fromUtf8(path), {1'000'000'000, 400'000'000});
    const StorageSources sources{root, space, std::make_shared<SysfsBlockDevices>(root)};
    QStringList seen;
    for (const VolumeInfo &volume : readVolumes(sources)) {
        // One line per volume keeps the comparison readable. A network location would also print
        // as "external" here.
        seen.append(volume.id + QLatin1Char(' ') + volume.name + QLatin1Char(' ')
                    + (volume.location == VolumeLocation::internal ? "internal" : "external"));
    }
    // The six datasets collapse into the one at /tank, which bears the pool's name, rpool, and not
    // its folder's.
    EXPECT_EQ(seen, (QStringList{"/ / internal", "/boot boot internal", "/srv/raid raid internal",
                                 "/tank rpool internal", "/media/alice/Stick Stick external"}));

    // The second half asks the device source directly. The encrypted root must lead through its
    // layers to one NVMe disk, and the RAID to both of its members. The results are whole disks,
    // not partitions.
    const SysfsBlockDevices devices(root);
    const struct
    {
        const char *device;
        QStringList disks;
    } cases[] = {
        {"/dev/mapper/vgubuntu-root", {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1"}},
        {"/dev/md0",
         {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda",
          "/sys/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sdb"}},
        {"/dev/mapper/luks-stick",
         {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdc"}},
        {"/dev/disk/by-label/rpool",
         {"/sys/devices/pci0000:00/0000:00:17.0/ata4/host3/target3:0:0/3:0:0:0/block/sdd"}},
    };
    // kernelName must come first: disksBeneath works on the kernel's name for a device, not on a
    // path such as /dev/mapper or /dev/disk/by-label.
    for (const auto &c : cases)
        EXPECT_EQ(devices.disksBeneath(devices.kernelName(QString::fromUtf8(c.device))), c.disks) << c.device;
    // Both are mapper devices, so the different answers have to come from the disks below them:
    // the USB stick and the NVMe drive.
    EXPECT_EQ(devices.facts(QStringLiteral("/dev/mapper/luks-stick"))->removable, true);
    EXPECT_EQ(devices.facts(QStringLiteral("/dev/mapper/vgubuntu-root"))->removable, false);
}

// UDisks2 knows no drive behind a device-mapper device: sysfs tells where it is.
TEST(VolumeInventory, ALaterSourceFillsWhatTheFirstCouldNotTell)
{
    auto first = std::make_shared<FakeBlockDevices>();
    // The three empty values are what this source cannot tell; the first value and the label are
    // known.
    first->devices.insert(QStringLiteral("/dev/mapper/vgubuntu-root"),
                          BlockDeviceFacts{true, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("root")});
    first->devices.insert(QStringLiteral("/dev/sdz1"), BlockDeviceFacts{false, true, true, false, QString()});
    const SysRoot root(TestSupport::fixturePath(QStringLiteral("disk-layered")));
    // The order of the list is the order of trust: sysfs is there to fill gaps.
    const FirstAnsweringBlockDevices devices({first, std::make_shared<SysfsBlockDevices>(root)});
    // The third and fourth values now come from sysfs, while the label stays the first source's.
    // The second stays empty because neither source tells it.
    EXPECT_EQ(devices.facts(QStringLiteral("/dev/mapper/vgubuntu-root")),
              (BlockDeviceFacts{true, std::nullopt, false, true, QStringLiteral("root")}));
    // A complete answer from the first source comes through unchanged.
    EXPECT_EQ(devices.facts(QStringLiteral("/dev/sdz1")), (BlockDeviceFacts{false, true, true, false, QString()}));
}

TEST(VolumeInventory, FormatNames)
{
    // Known types get their common name and a "fuse." prefix is cut off. Plain fuseblk tells that
    // a block device is served through FUSE but not in which format, so it gives no name.
    EXPECT_EQ(volumeFormat(QStringLiteral("ext4")), QStringLiteral("ext4"));
    EXPECT_EQ(volumeFormat(QStringLiteral("vfat")), QStringLiteral("FAT"));
    EXPECT_EQ(volumeFormat(QStringLiteral("ntfs3")), QStringLiteral("NTFS"));
    EXPECT_EQ(volumeFormat(QStringLiteral("fuse.jmtpfs")), QStringLiteral("jmtpfs"));
    EXPECT_EQ(volumeFormat(QStringLiteral("fuseblk")), std::nullopt);
    EXPECT_EQ(volumeFormat(QString()), std::nullopt);
}

TEST(VolumeInventory, AServerThatDoesNotAnswerCostsABoundedWait)
{
    // These are the fixture's three network mounts, so each of them has to run into the time
    // limit.
    auto hanging = std::make_shared<HangingSpace>(
        QStringList{QStringLiteral("/mnt/nas"), QStringLiteral("/home/anna/remote"), QStringLiteral("/mnt/silent")});
    QElapsedTimer timer;
    timer.start();
    // The caller gets no value after 100 ms, but the thread that asked stays blocked until the
    // release below.
    EXPECT_FALSE(spaceWithin(hanging, QStringLiteral("/mnt/nas"), 100ms));

    const StorageSources sources{SysRoot(TestSupport::fixturePath(QStringLiteral("devices-volumes"))), hanging,
                                 nullptr};
    const QList<VolumeInfo> volumes = readVolumes(sources, 50ms);
    // The waits add up to about 250 ms even if taken one after another (100 + 3 * 50). The rest is
    // room for a busy machine.
    EXPECT_LT(timer.elapsed(), 5000);
    QStringList ids;
    for (const VolumeInfo &volume : volumes)
        ids.append(volume.id);
    // The silent network volumes are missing, and the local ones are not lost with them.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("/"), QStringLiteral("/run/media/anna/BACKUP"),
                                QStringLiteral("/media/anna/Untitled Disk"), QStringLiteral("/media/anna/EMPTY")}));

    // With threads still waiting, no more are started; once the servers
    // answer, their threads end and asking works again.
    EXPECT_FALSE(spaceWithin(hanging, QStringLiteral("/"), 5000ms));
    // The root path does not hang in this source, so the refusal just above came from the threads
    // still waiting and not from a slow answer.
    hanging->release();
    // The freed threads end in their own time, so the question is repeated until one gets through.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return spaceWithin(hanging, QStringLiteral("/mnt/nas"), 1000ms).has_value(); }));
}

// Asked every few seconds, the guard starts no thread each time: a thread
// that answered in time and went idle takes the next question; one left to a
// hung server holds up none.
TEST(VolumeInventory, TheSpaceGuardKeepsTheThreadThatAnsweredInTime)
{
    // Notes which kernel thread answered. The id is written on that thread and read on the test's,
    // hence the atomic.
    class ThreadOfAnswer final : public FileSystemSpaceSource
    {
    public:
        std::optional<FileSystemSpace> space(const QString &) const override
        {
            askedOn = ::gettid();
            return FileSystemSpace{100, 50};
        }
        mutable std::atomic<pid_t> askedOn = 0;
    };
    auto answering = std::make_shared<ThreadOfAnswer>();
    ASSERT_TRUE(spaceWithin(answering, QStringLiteral("/"), 5000ms));
    // The question must not run on the caller's own thread, or a dead server would block the
    // caller.
    EXPECT_NE(answering->askedOn, ::gettid());
    // Seconds later, as the disk monitor asks, the thread is idle again.
    ASSERT_TRUE(TestSupport::spinUntil([] { return SerialQueuePool::counts().idle > 0; }));
    // Taken once a thread is idle. Asked earlier, the next question could find the first thread
    // still finishing and start another.
    const int started = SerialQueuePool::counts().started;
    ASSERT_TRUE(spaceWithin(answering, QStringLiteral("/home"), 5000ms));
    EXPECT_EQ(SerialQueuePool::counts().started, started) << "a thread was started for the question";

    auto hanging = std::make_shared<HangingSpace>(QStringList{QStringLiteral("/mnt/nas")});
    // This leaves one thread stuck with the hanging source; the next question must still be
    // answered in time.
    EXPECT_FALSE(spaceWithin(hanging, QStringLiteral("/mnt/nas"), 50ms));
    ASSERT_TRUE(spaceWithin(answering, QStringLiteral("/"), 5000ms));
    // Lets the stuck thread end, so that it does not count as waiting in later tests of the same
    // process.
    hanging->release();
}

TEST(VolumeInventory, NoMountTableGivesNothing)
{
    // The space source is empty and there is no device source; with no mounts to read, neither
    // matters.
    StorageSources sources{SysRoot(QStringLiteral("/nonexistent-orlicat-root")),
                           std::make_shared<FakeFileSystemSpace>(), nullptr};
    EXPECT_TRUE(readVolumes(sources).isEmpty());
}

TEST(VolumeInventory, ThisMachineHasARoot)
{
    // Runs on the real system with the real space source. Mounts differ from machine to machine,
    // so just the root is looked for. A container's overlay root passes too, as the root is exempt
    // from hiding by type.
    const QList<VolumeInfo> volumes = readVolumes(StorageSources{SysRoot(), std::make_shared<StatvfsSpaceSource>(), nullptr});
    const bool hasRoot = std::any_of(volumes.begin(), volumes.end(),
                                     [](const VolumeInfo &volume) { return volume.id == QLatin1String("/"); });
    EXPECT_TRUE(hasRoot);
}

} // namespace
} // namespace Orlicat
