/*
 * Exercises volume ejection, from path comparisons up to whole ejects over D-Bus. The static
 * helpers are checked against tables, a fixture tree and fake block devices; the search for
 * blocking processes then runs against real child processes and against a hand-built proc tree.
 * Last, an ejector talks to a UDisks2 mock on a private bus. Order matters there, since the mock's
 * call counts add up through the test and a busy volume ends differently while a holder lives and
 * after it has gone.
 */
#include "Monitors/Storage/VolumeEjector.h"

#include "fakes/Storage/FakeStorage.h"
#include "fakes/Storage/UDisksMock.h"
#include "fakes/Storage/VolumeHolder.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

const SysRoot diskMachine()
{
    return SysRoot(TestSupport::fixturePath(QStringLiteral("disk-machine")));
}

QString sleepProgram()
{
    return VolumeHolder::sleepProgram();
}

using Holder = VolumeHolder;

} // namespace

TEST(VolumeEjector, TellsWhatLiesInsideAMount)
{
    // Paths match by whole components: /media/stick2/a begins with the characters of /media/stick
    // but lies outside it. Slashes at the end of the mount are ignored, and the mount itself
    // counts as inside. The root and the empty mount contain nothing; otherwise every path would
    // count as lying on the volume.
    struct Case
    {
        const char *path;
        const char *mount;
        bool inside;
    };
    const Case cases[] = {
        {"/media/stick", "/media/stick", true},
        {"/media/stick/a/b", "/media/stick", true},
        {"/media/stick/a", "/media/stick/", true},
        {"/media/stick/a", "/media/stick//", true},
        {"/media/stick2/a", "/media/stick", false},
        {"/media", "/media/stick", false},
        {"/anything", "/", false},
        {"/anything", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VolumeEjector::isInside(QString::fromUtf8(c.path), QString::fromUtf8(c.mount)), c.inside)
            << c.path << " in " << c.mount;
}

TEST(VolumeEjector, FindsWholeDisksAndSiblingsInSysfs)
{
    const SysRoot root = diskMachine();
    struct Case
    {
        const char *device;
        std::optional<QString> disk;
    };
    // Partition names are built differently: sdb1 only adds a digit to its disk, nvme0n1p2 and
    // mmcblk0p1 add a p and a digit. A mapper name leads to its kernel node dm-0, and loop0 is
    // whole already. The fixture knows no sdz9, so a name that merely looks like a partition gives
    // nothing.
    const Case cases[] = {
        {"/dev/sdb1", QStringLiteral("sdb")},
        {"/dev/nvme0n1p2", QStringLiteral("nvme0n1")},
        {"/dev/mmcblk0p1", QStringLiteral("mmcblk0")},
        {"/dev/loop0", QStringLiteral("loop0")},
        {"/dev/mapper/vg-data", QStringLiteral("dm-0")},
        {"/dev/sdz9", std::nullopt},
        {"nas.local:/export", std::nullopt},
        {"tmpfs", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VolumeEjector::wholeDisk(QString::fromUtf8(c.device), root), c.disk) << c.device;

    const ExternalVolume boot{"/boot/efi", "efi", 1, 1, "/dev/nvme0n1p1", true};
    const ExternalVolume system{"/", "root", 1, 1, "/dev/nvme0n1p2", true};
    const ExternalVolume stick{"/media/alice/Backup Drive", "Backup Drive", 1, 1, "/dev/sdb1", true};
    const ExternalVolume nas{"/mnt/nas", "nas", 1, 1, "nas.local:/export", false};
    const QList<ExternalVolume> volumes = {boot, system, stick, nas};
    // The volume asked about is left out of its own siblings: boot and system both lie on nvme0n1,
    // yet only system comes back. The stick is alone on sdb, and the network export has no whole
    // disk to share.
    EXPECT_EQ(VolumeEjector::siblings(boot, volumes, root), QList<ExternalVolume>{system});
    EXPECT_TRUE(VolumeEjector::siblings(stick, volumes, root).isEmpty());
    EXPECT_TRUE(VolumeEjector::siblings(nas, volumes, root).isEmpty());
}

TEST(VolumeEjector, CanEjectWhatTheDriveFactsAllow)
{
    StorageSources sources;
    sources.root = diskMachine();
    auto devices = std::make_shared<FakeBlockDevices>();
    // The first and last devices differ only in the fourth flag, which makes /home refused. The
    // card has that flag too, but its third flag allows ejecting all the same.
    devices->devices.insert("/dev/sdb1", BlockDeviceFacts{false, false, false, false, "Backup"});
    devices->devices.insert("/dev/mmcblk0p1", BlockDeviceFacts{false, false, true, true, ""});
    devices->devices.insert("/dev/sda1", BlockDeviceFacts{false, false, false, true, ""});
    sources.devices = devices;
    // canEject is given a mount path, not a device, so the fixture root has to lead each path to
    // the device whose facts were inserted above.
    EXPECT_TRUE(VolumeEjector::canEject("/media/alice/Backup Drive", sources)); // not internal
    EXPECT_TRUE(VolumeEjector::canEject("/run/media/alice/alpha/", sources));   // removable
    EXPECT_FALSE(VolumeEjector::canEject("/home", sources));                    // internal, fixed
    EXPECT_FALSE(VolumeEjector::canEject("/mnt/nas", sources));                 // not a block device
    EXPECT_FALSE(VolumeEjector::canEject("/nowhere", sources));
}

TEST(VolumeEjector, NamesTheProcessesThatHoldAVolume)
{
    // A plain directory can stand for the volume, because the search compares paths and needs no
    // real mount.
    QTemporaryDir dir;
    const QString mount = dir.path();
    const QString file = mount + QStringLiteral("/notes.txt");
    QFile(file).open(QIODevice::WriteOnly);
    Holder worker(mount);         // only works there
    // It works in the root directory, outside the volume, so only its descriptors can make it a
    // holder.
    Holder reader(QDir::rootPath(), file); // holds the file open twice
    ASSERT_TRUE(worker.settled() && reader.settled());

    // Outside any application's install prefix, each is listed under its own name.
    QList<BlockingProcess> holders = VolumeEjector::blockingProcesses(mount, {});
    // Holders come ordered by pid, and either child may have the lower one, so min and max place
    // the rows and the comparisons pick the counts. The count is of open files: a working
    // directory makes a process a holder but adds 0.
    const QList<BlockingProcess> expected = {
        {std::min(worker.pid(), reader.pid()), "sleep", worker.pid() < reader.pid() ? 0 : 2},
        {std::max(worker.pid(), reader.pid()), "sleep", worker.pid() < reader.pid() ? 2 : 0},
    };
    EXPECT_EQ(holders, expected);
    EXPECT_EQ(VolumeEjector::blockingProcesses(mount + QStringLiteral("/"), {}), expected);
    // The reader works in the root directory, but the root is no volume to search, just as
    // isInside finds nothing inside it.
    EXPECT_TRUE(VolumeEjector::blockingProcesses(QStringLiteral("/"), {}).isEmpty());

    // Children whose executables lie in the prefix of the application above them count for it.
    RunningApplication runner;
    runner.pid = qint32(::getpid());
    runner.name = QStringLiteral("Test Runner");
    // The prefix is the directory of the holders' own executable, so both fold into the runner's
    // entry and their counts add up: 0 + 2 = 2.
    runner.bundlePath = QFileInfo(sleepProgram()).path();
    holders = VolumeEjector::blockingProcesses(mount, {runner});
    EXPECT_EQ(holders, (QList<BlockingProcess>{{runner.pid, "Test Runner", 2}}));
    // Being a child is not enough: with the prefix elsewhere, the two are listed one by one again.
    runner.bundlePath = QStringLiteral("/opt/runner");
    EXPECT_EQ(VolumeEjector::blockingProcesses(mount, {runner}), expected);
}

// A process stuck in the kernel holds its memory map: reading its maps waits
// as long as it is stuck. The search gives that read its deadline and still
// counts the process by its descriptors, and the rest as ever.
TEST(VolumeEjector, AMemoryMapThatDoesNotAnswerHoldsUpNothingButItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Makes the parent directories first, and is true only when the whole text was written, so the
    // ASSERTs below stop on a half-built tree.
    const auto write = [&](const QString &path, const QByteArray &text) {
        QDir().mkpath(QFileInfo(dir.filePath(path)).path());
        QFile file(dir.filePath(path));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // The targets need not exist: the search goes by the path a descriptor link names.
    const auto link = [&](const QString &path, const QString &target) {
        QDir().mkpath(QFileInfo(dir.filePath(path)).path());
        return QFile::link(target, dir.filePath(path));
    };
    // The rest of a proc stat line after the command name. Both processes share it, so both are
    // sleeping children of process 1 and neither descends from the other.
    const QByteArray statTail = " S 1 1 1 0 -1 4194560 10 0 0 0 100 50 0 0 20 0 1 0 500 1000 100 0 0 0 0 0 0 0 0 0 0 0 "
                                "0 0 17 1 0 0 0 0 0";
    ASSERT_TRUE(write(QStringLiteral("proc/100/stat"), "100 (editor)" + statTail));
    ASSERT_TRUE(write(QStringLiteral("proc/100/comm"), "editor\n"));
    ASSERT_TRUE(link(QStringLiteral("proc/100/fd/3"), QStringLiteral("/media/usb/notes.txt")));
    // One of the two mappings lies on the volume. Together with descriptor 3 it gives the editor
    // its count of 2.
    ASSERT_TRUE(write(QStringLiteral("proc/100/maps"),
                      "7f00-7f10 r-xp 00000000 08:11 12 /media/usb/lib/plugin.so\n"
                      "7f10-7f20 r--p 00000000 08:01 13 /usr/lib/libc.so.6\n"));
    ASSERT_TRUE(write(QStringLiteral("proc/200/stat"), "200 (stuck)" + statTail));
    ASSERT_TRUE(write(QStringLiteral("proc/200/comm"), "stuck\n"));
    ASSERT_TRUE(link(QStringLiteral("proc/200/fd/4"), QStringLiteral("/media/usb/video.mkv")));
    // A pipe nobody writes: opening it waits, as the stuck process's map does.
    const QByteArray stuckMap = QFile::encodeName(dir.filePath(QStringLiteral("proc/200/maps")));
    ASSERT_EQ(::mkfifo(stuckMap.constData(), 0600), 0);

    // The search has a thread of its own so that the test can limit its time. The destructor of a
    // future from std::async waits for the task, so the guard below must be declared after this
    // one: locals are destroyed in reverse order, and the pipe is let go before that wait.
    std::future<QList<BlockingProcess>> search = std::async(std::launch::async, [&] {
        return VolumeEjector::blockingProcesses(QStringLiteral("/media/usb"), {}, SysRoot(dir.path()));
    });
    // Lets the read that waits go, whoever waits, on every way out of the test
    // (before the search is waited for at its end).
    const auto releaseStuckRead = qScopeGuard([&] {
        // Opening the write end lets a blocked reader through, and closing it gives that reader
        // the end of the file. With O_NONBLOCK this open fails at once when nobody is reading,
        // where it would otherwise block the test.
        const int fd = ::open(stuckMap.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
    // Far beyond the deadline: a search that waits for the map never ends by itself.
    ASSERT_EQ(search.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The stuck process keeps the 1 from its descriptor; only its mappings are missing from the
    // count.
    EXPECT_EQ(search.get(), (QList<BlockingProcess>{{100, "editor", 2}, {200, "stuck", 1}}));
}

TEST(VolumeEjector, EjectsThroughUDisks2AndNamesWhoKeepsItBusy)
{
    QTemporaryDir dir;
    const QString busyMount = dir.filePath(QStringLiteral("busy"));
    QDir().mkpath(busyMount);
    const QString busyError = QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy");
    // Each drive has two flags: the Disc, with the first set, is ejected below, and the Stick,
    // with the second set, is powered off. A file system names its drive, its mount points and the
    // error its unmounting gives, if any.
    UDisksMock udisks({{"Stick", false, true}, {"Disc", true, false}, {"Card", false, true}},
                      {{"sdb1", "Stick", "1111", {"/media/a/One"}, {}},
                       {"sdb2", "Stick", "2222", {"/media/a/Two"}, {}},
                       {"sr0", "Disc", "3333", {"/media/a/Disc"}, {}},
                       {"sdc1", "Card", "4444", {busyMount}, busyError},
                       {"sdd1", "Card", "5555", {"/media/a/Stuck"}, QStringLiteral("org.freedesktop.UDisks2.Error.Failed")}});
    if (!udisks.isRunning())
        GTEST_SKIP() << "no UDisks2 mock on a private bus: " << qPrintable(udisks.error());
    VolumeEjector ejector({std::make_shared<UDisksStorage>(udisks.connection()), nullptr, SysRoot()});

    // Both file systems of the stick go, then the stick is powered off.
    EjectOutcome outcome;
    bool done = false;
    QObject context;
    // The result arrives through the event loop, on the main thread, so the test has to spin until
    // done is set.
    ejector.eject(QStringLiteral("/media/a/One"), &context, [&](const EjectOutcome &result) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        outcome = result;
        done = true;
    });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return done; }));
    EXPECT_EQ(outcome.kind, EjectOutcome::Kind::ejected);
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb1"), "Unmount"), 1);
    // Nobody asked for this one, but it shares the drive with the volume that was asked for, so it
    // must be unmounted before the power goes.
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb2"), "Unmount"), 1);
    EXPECT_EQ(udisks.calls(UDisksMock::drivePath("Stick"), "Eject"), 0);
    EXPECT_EQ(udisks.calls(UDisksMock::drivePath("Stick"), "PowerOff"), 1);

    // An ejectable drive is ejected.
    EXPECT_EQ(ejector.ejectNow(QStringLiteral("/media/a/Disc")).kind, EjectOutcome::Kind::ejected);
    EXPECT_EQ(udisks.calls(UDisksMock::drivePath("Disc"), "Eject"), 1);

    // Busy: the holders are named and the drive stays.
    {
        // Holds the volume by its working directory alone, hence the count of 0 below. It ends
        // with this block, so the next attempt meets the same refusal with no process to name.
        Holder shell(busyMount);
        ASSERT_TRUE(shell.settled());
        outcome = ejector.ejectNow(busyMount);
        EXPECT_EQ(outcome.kind, EjectOutcome::Kind::busy);
        EXPECT_EQ(outcome.processes, (QList<BlockingProcess>{{shell.pid(), "sleep", 0}}));
        EXPECT_EQ(udisks.calls(UDisksMock::drivePath("Card"), "PowerOff"), 0);
    }
    // Busy with nobody to name, or another refusal: the daemon's words.
    outcome = ejector.ejectNow(busyMount);
    EXPECT_EQ(outcome.kind, EjectOutcome::Kind::failed);
    EXPECT_EQ(outcome.error, QStringLiteral("Error unmounting: target is busy"));
    EXPECT_EQ(ejector.ejectNow(QStringLiteral("/media/a/Stuck")).kind, EjectOutcome::Kind::failed);
    // Not a volume the daemon knows.
    outcome = ejector.ejectNow(QStringLiteral("/home"));
    EXPECT_EQ(outcome.kind, EjectOutcome::Kind::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST(VolumeEjector, WithoutTheStorageServiceNothingIsEjected)
{
    // No connection was ever registered under this name, so QDBusConnection gives a disconnected
    // one and no bus is needed for the failure.
    VolumeEjector ejector({std::make_shared<UDisksStorage>(QDBusConnection(QStringLiteral("never-connected"))), nullptr,
                           SysRoot()});
    const EjectOutcome outcome = ejector.ejectNow(QStringLiteral("/media/a/One"));
    EXPECT_EQ(outcome.kind, EjectOutcome::Kind::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
}
