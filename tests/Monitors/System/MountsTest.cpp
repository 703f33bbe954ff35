/*
 * Checks how the kernel's mount table turns into the list of external volumes shown to the user,
 * mostly against a recorded machine's files. The helpers build a StorageSources from the fixture
 * tree and faked space figures; readMounts makes entries from it, externalVolumes filters and
 * sorts those, and isEjectable judges a chosen volume by its device's facts. The fakes keep the
 * paths they were asked about, so a test can also prove that a question was not put. The last test
 * reads the real machine and so checks just what should hold anywhere.
 */
#include "Monitors/System/ExternalVolumeList.h"

#include "Platform/Storage/MountInfo.h"
#include "fakes/Storage/FakeStorage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Without a device source, the sysfs reader over the same fixture tree answers, so that the mounts
// and the devices describe one machine. A test that wants to see what the space fake was asked
// keeps its own pointer to it.
StorageSources fixtureSources(std::shared_ptr<FakeFileSystemSpace> space,
                              std::shared_ptr<const BlockDeviceSource> devices = nullptr)
{
    StorageSources sources;
    sources.root = SysRoot(TestSupport::fixturePath(QStringLiteral("disk-machine")));
    sources.space = std::move(space);
    // The root has to be set before this, as the default reader is built from it.
    sources.devices = devices ? std::move(devices)
                              : std::make_shared<SysfsBlockDevices>(sources.root);
    return sources;
}

std::shared_ptr<FakeFileSystemSpace> fixtureSpace()
{
    auto space = std::make_shared<FakeFileSystemSpace>();
    // Each pair is the total and then the available bytes. The zeros are edge cases: a full volume
    // that still has a size, and a mount with no size at all.
    space->spaces = {
        {QStringLiteral("/"), {500'000'000'000, 120'000'000'000}},
        {QStringLiteral("/home"), {2'000'000'000'000, 900'000'000'000}},
        {QStringLiteral("/boot/efi"), {500'000'000, 400'000'000}},
        {QStringLiteral("/media/alice/Backup Drive"), {1'000'000'000'000, 250'000'000'000}},
        {QStringLiteral("/run/media/alice/alpha"), {32'000'000'000, 31'000'000'000}},
        {QStringLiteral("/media/alice/Installer"), {4'000'000'000, 0}},
        {QStringLiteral("/mnt/scratch"), {0, 0}},
        {QStringLiteral("/srv/data"), {100'000'000'000, 1'000'000'000}},
    };
    return space;
}

// Gives a pointer into the caller's list, or null when no entry has that path. The list must stay
// alive and unchanged while the pointer is used, so the tests hold it in a named variable.
const MountEntry *find(const QList<MountEntry> &mounts, const QString &path)
{
    for (const MountEntry &mount : mounts) {
        if (mount.path == path)
            return &mount;
    }
    return nullptr;
}

} // namespace

TEST(Mounts, ReadsTheMountTableWithSpaceAndFlags)
{
    auto space = fixtureSpace();
    const QList<MountEntry> mounts = ExternalVolumeList::readMounts(fixtureSources(space));
    // The entries are not filtered yet: network, hidden and read-only mounts count too. A mount
    // added to the fixture's table may change this number.
    ASSERT_EQ(mounts.size(), 16);

    const MountEntry *root = find(mounts, QStringLiteral("/"));
    ASSERT_TRUE(root);
    // The root is a normal entry here, with its flag set; dropping it is left to externalVolumes.
    EXPECT_EQ(*root, (MountEntry{QStringLiteral("/"), 500'000'000'000, 120'000'000'000,
                                 QStringLiteral("/dev/nvme0n1p2"), true, false, false, true}));

    const MountEntry *usb = find(mounts, QStringLiteral("/media/alice/Backup Drive")); // \040 unescaped
    ASSERT_TRUE(usb);
    EXPECT_TRUE(usb->isLocal && usb->isBrowsable && !usb->isReadOnly && !usb->isRoot);
    EXPECT_EQ(usb->device, QStringLiteral("/dev/sdb1"));

    const MountEntry *nfs = find(mounts, QStringLiteral("/mnt/nas"));
    ASSERT_TRUE(nfs);
    EXPECT_FALSE(nfs->isLocal);
    // A mount that was not asked for its space keeps size 0, which is by itself enough to keep it
    // out of the external volumes.
    EXPECT_EQ(nfs->totalBytes, 0u);
    EXPECT_TRUE(find(mounts, QStringLiteral("/media/alice/Installer"))->isReadOnly);
    // This is the answer with the sysfs reader. The same mount becomes browsable further down,
    // where the device source says outright that it is not hidden.
    EXPECT_FALSE(find(mounts, QStringLiteral("/home"))->isBrowsable);

    // A network server or FUSE daemon that does not answer, or an automount, must never block the read.
    EXPECT_FALSE(space->asked.contains(QStringLiteral("/mnt/nas")));
    EXPECT_FALSE(space->asked.contains(QStringLiteral("/net")));
    EXPECT_FALSE(space->asked.contains(QStringLiteral("/run/user/1000/gvfs")));
}

// The type's name alone decides, before the file system is touched. The names need an exact look:
// "fuse" and "fuse.something" are served by a process that may not answer, while "fuseblk" has a
// block device behind it, so a plain test for the prefix "fuse" would wrongly leave plugged-in
// drives without a size.
TEST(Mounts, StatsOnlyWhatCannotHang)
{
    const struct
    {
        const char *type;
        bool mayBlock;
    } cases[] = {
        {"ext4", false},          {"vfat", false},         {"fuseblk", false}, // a plugged-in NTFS or exFAT drive
        {"fuse", true},           {"fuse.gvfsd-fuse", true}, {"fuse.portal", true},
        {"fuse.mergerfs", true},  {"fuse.bindfs", true},     {"nfs4", true},
        {"cifs", true},           {"autofs", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mayBlockOnStat(QString::fromLatin1(c.type)), c.mayBlock) << c.type;
}

// Two of the sixteen mounts are left. "alpha" comes before "Backup Drive" because case is ignored;
// by character code the capital B (0x42) would sort before the small a (0x61).
TEST(Mounts, ChoosesLocalBrowsableWritableNonRootVolumesSortedByName)
{
    const QList<ExternalVolume> volumes = ExternalVolumeList::externalVolumes(ExternalVolumeList::readMounts(fixtureSources(fixtureSpace())));
    ASSERT_EQ(volumes.size(), 2);
    EXPECT_EQ(volumes.at(0), (ExternalVolume{QStringLiteral("/run/media/alice/alpha"), QStringLiteral("alpha"),
                                             32'000'000'000, 31'000'000'000, QStringLiteral("/dev/mmcblk0p1"), false}));
    // The name is the last part of the mount path, not the file system's label, which is "Backup"
    // for this device.
    EXPECT_EQ(volumes.at(1).name, QStringLiteral("Backup Drive"));
    // The path serves as the identity, since two volumes may share a name.
    EXPECT_EQ(volumes.at(1).id(), QStringLiteral("/media/alice/Backup Drive"));
}

// Starts from an entry that passes and spoils one field per case, so a failure points at the one
// rule that broke. To cover a new rule, add a row that changes just its field.
TEST(Mounts, ExternalVolumeRules)
{
    const MountEntry usable{QStringLiteral("/media/u/Stick"), 1000, 500, QStringLiteral("/dev/sdc1"), true, true, false, false};
    struct Case
    {
        const char *what;
        MountEntry entry;
        bool external;
    };
    // Changes a copy, so the cases do not affect one another.
    auto with = [&usable](auto change) {
        MountEntry entry = usable;
        change(entry);
        return entry;
    };
    // The path "/" and the root flag are tried apart: either one alone must rule the entry out.
    const Case cases[] = {
        {"usable", usable, true},
        {"root path without the root flag", with([](MountEntry &e) { e.path = QStringLiteral("/"); }), false},
        {"root flag", with([](MountEntry &e) { e.isRoot = true; }), false},
        {"size 0", with([](MountEntry &e) { e.totalBytes = 0; }), false},
        {"read-only", with([](MountEntry &e) { e.isReadOnly = true; }), false},
        {"network", with([](MountEntry &e) { e.isLocal = false; }), false},
        {"hidden", with([](MountEntry &e) { e.isBrowsable = false; }), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExternalVolumeList::externalVolumes({c.entry}).size(), c.external ? 1 : 0) << c.what;
}

// The two volumes named "beta" differ just in path and device. The input order beta (sdb1), Alpha
// (sdc1), beta (sdd1) must become Alpha, sdb1, sdd1, which needs a stable sort; otherwise equal
// names could change places between reads.
TEST(Mounts, SortsCaseInsensitivelyAndKeepsTableOrderForEqualNames)
{
    auto mount = [](const char *path, const char *device) {
        return MountEntry{QString::fromUtf8(path), 10, 5, QString::fromUtf8(device), true, true, false, false};
    };
    const auto volumes = ExternalVolumeList::externalVolumes({mount("/media/a/beta", "/dev/sdb1"), mount("/media/a/Alpha", "/dev/sdc1"),
                                                       mount("/media/b/beta", "/dev/sdd1")});
    ASSERT_EQ(volumes.size(), 3);
    EXPECT_EQ(volumes.at(0).name, QStringLiteral("Alpha"));
    EXPECT_EQ(volumes.at(1).device, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(volumes.at(2).device, QStringLiteral("/dev/sdd1"));
}

TEST(Mounts, BrowsableWhenTheStorageDaemonDoesNotHideTheDevice)
{
    // This source replaces the sysfs reader, so what it says of hiding comes from the first field
    // alone: false for the device of /home, true for that of /boot/efi.
    auto devices = std::make_shared<FakeBlockDevices>();
    devices->devices[QStringLiteral("/dev/sda1")] = BlockDeviceFacts{false, false, false, true, {}};
    devices->devices[QStringLiteral("/dev/nvme0n1p1")] = BlockDeviceFacts{true, false, false, true, {}};
    const auto mounts = ExternalVolumeList::readMounts(fixtureSources(fixtureSpace(), devices));
    EXPECT_TRUE(find(mounts, QStringLiteral("/home"))->isBrowsable);
    EXPECT_FALSE(find(mounts, QStringLiteral("/boot/efi"))->isBrowsable);
    // Network and pseudo file systems are never asked about.
    EXPECT_FALSE(devices->asked.contains(QStringLiteral("nas.local:/export")));
    EXPECT_FALSE(devices->asked.contains(QStringLiteral("tmpfs")));
}

// One sign is enough: ejectable media, a removable device, or a device known not to be internal. A
// missing fact is no sign, so an unknown bus must not offer an eject action.
TEST(Mounts, EjectableRules)
{
    struct Case
    {
        const char *what;
        std::optional<BlockDeviceFacts> facts;
        bool ejectable;
    };
    // The facts run hidden, ejectable, removable, internal, label. Internal has three states, and
    // just a definite false makes the volume ejectable.
    const Case cases[] = {
        {"ejectable", BlockDeviceFacts{{}, true, false, true, {}}, true},
        {"removable", BlockDeviceFacts{{}, false, true, true, {}}, true},
        {"not internal", BlockDeviceFacts{{}, false, false, false, {}}, true},
        {"internal", BlockDeviceFacts{{}, false, false, true, {}}, false},
        {"internal unknown", BlockDeviceFacts{{}, false, false, std::nullopt, {}}, false},
        {"nothing known", BlockDeviceFacts{}, false},
        {"device unknown", std::nullopt, false},
    };
    for (const Case &c : cases) {
        FakeBlockDevices devices;
        // For "device unknown" the device is left out of the map, which differs from an entry
        // whose facts are all empty.
        if (c.facts)
            devices.devices[QStringLiteral("/dev/sdz1")] = *c.facts;
        const ExternalVolume volume{QStringLiteral("/media/z"), QStringLiteral("z"), 1, 1, QStringLiteral("/dev/sdz1"), false};
        EXPECT_EQ(ExternalVolumeList::isEjectable(volume, devices), c.ejectable) << c.what;
    }
}

TEST(Mounts, SysfsTellsTheBusAndRemovableFlagOfTheDisk)
{
    const SysfsBlockDevices sysfs(SysRoot(TestSupport::fixturePath(QStringLiteral("disk-machine"))));
    const auto usb = sysfs.facts(QStringLiteral("/dev/sdb1"));
    ASSERT_TRUE(usb);
    // The comparison is with an optional, so an unknown value fails here as well; it does not pass
    // for false.
    EXPECT_EQ(usb->internal, false);
    // The removable flag is not set on this USB disk. It is the bus, through the internal fact,
    // that makes its volume ejectable.
    EXPECT_EQ(usb->removable, false);
    EXPECT_EQ(usb->label, QStringLiteral("Backup"));
    EXPECT_EQ(sysfs.facts(QStringLiteral("/dev/mmcblk0p1"))->internal, false);
    EXPECT_EQ(sysfs.facts(QStringLiteral("/dev/sda1"))->internal, true);
    const auto root = sysfs.facts(QStringLiteral("/dev/nvme0n1p2"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->internal, true);
    EXPECT_EQ(root->label, QStringLiteral("Orlicat Root")); // "\x20" decoded
    // Device-mapper devices have no bus; the link in /dev/mapper is followed.
    EXPECT_EQ(sysfs.facts(QStringLiteral("/dev/mapper/vg-data"))->internal, std::nullopt);
    // A device that is not there and a source that is no device path both give no facts at all,
    // unlike the mapper device above, which has facts but an unknown bus.
    EXPECT_FALSE(sysfs.facts(QStringLiteral("/dev/absent")));
    EXPECT_FALSE(sysfs.facts(QStringLiteral("tmpfs")));
}

// Uses the real sources, so it asserts relations and not figures: the root is there, is flagged,
// has a size, and is never offered as an external volume.
TEST(Mounts, ReadsThisMachine)
{
    const QList<MountEntry> mounts = ExternalVolumeList::readMounts(StorageSources::system());
    const auto root = std::find_if(mounts.begin(), mounts.end(), [](const MountEntry &m) { return m.path == QLatin1String("/"); });
    ASSERT_NE(root, mounts.end());
    EXPECT_TRUE(root->isRoot);
    EXPECT_GT(root->totalBytes, 0u);
    EXPECT_LE(root->availableBytes, root->totalBytes);
    for (const ExternalVolume &volume : ExternalVolumeList::externalVolumes(mounts))
        EXPECT_NE(volume.path, QStringLiteral("/"));
}
