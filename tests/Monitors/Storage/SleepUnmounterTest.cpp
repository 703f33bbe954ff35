/*
 * Exercises the unmounting of plugged-in drives around a system sleep, with a fake disk service
 * and clock, and with mocked logind and UDisks2 services on private buses. Tests of the unmounter
 * fill a Fixture's mount list and the fake's answers, then start the work through sleep() or
 * through a PrepareForSleep signal, and read back the recorded calls, the last result and the
 * state of the sleep lock. Callbacks and signals may arrive later through the event loop, so a
 * check that depends on them spins the loop first. The bus tests skip themselves when their mock
 * cannot be started.
 */
#include "Monitors/Storage/SleepUnmounter.h"

#include "fakes/FakeClock.h"
#include "fakes/Power/PrivateBus.h"
#include "fakes/Storage/UDisksMock.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace Orlicat;

namespace {

// A disk service whose answers and delays the test sets; it is called off the main thread.
class FakeArbiter final : public DiskArbiter
{
public:
    // Tests write this table and the other answer tables without taking the mutex, so they must be
    // filled before the work that reads them starts. A device missing here is one the service
    // knows nothing of.
    QHash<QString, DiskDescription> descriptions;
    QHash<QString, bool> unmountAnswers;  // missing: unmounts
    // Unmounts of these devices wait until the test lets them go.
    QSet<QString> held;
    // Starts empty, so a held unmount blocks until a release. One release lets one unmount go,
    // whichever device it is for.
    QSemaphore letGo;
    // Counts finished unmounts, whatever their answer, while m_unmounted lists the started ones.
    // Atomic because the test polls it while workers raise it.
    std::atomic<int> unmountsDone = 0;
    QHash<QString, QString> devicesByUUID; // what a fresh look-up finds

    std::optional<DiskDescription> describe(const QString &device) override
    {
        QMutexLocker lock(&m_mutex);
        const auto found = descriptions.constFind(device);
        return found == descriptions.cend() ? std::nullopt : std::optional(*found);
    }
    bool unmount(const QString &device) override
    {
        // Both values are copied out under the mutex and used after it is let go. Waiting with the
        // mutex held would block unmountCalls() and the unmounts of other disks.
        bool hold = false;
        bool answer = true;
        {
            QMutexLocker lock(&m_mutex);
            m_unmounted.append(device);
            hold = held.contains(device);
            answer = unmountAnswers.value(device, true);
        }
        if (hold)
            letGo.acquire();
        // Raised before the answer is returned, so a test that sees the count rise must still give
        // the unmounter time to receive that answer.
        ++unmountsDone;
        return answer;
    }
    // The UUID is recorded before the look-up, so mountCalls() also lists file systems that were
    // asked for and not found.
    std::optional<QString> mountByUUID(const QString &uuid) override
    {
        QMutexLocker lock(&m_mutex);
        m_mounted.append(uuid);
        const auto found = devicesByUUID.constFind(uuid);
        return found == devicesByUUID.cend() ? std::nullopt : std::optional(*found);
    }
    QStringList unmountCalls()
    {
        QMutexLocker lock(&m_mutex);
        return m_unmounted;
    }
    QStringList mountCalls()
    {
        QMutexLocker lock(&m_mutex);
        return m_mounted;
    }

private:
    QMutex m_mutex;
    QStringList m_unmounted;
    QStringList m_mounted;
};

// The defaults describe a mount that may be unmounted: local, browsable and not the root. No name
// is set; the tests expect the last part of the path as the name, so "/media/a/One" shows up as
// "One".
MountEntry mount(const QString &path, const QString &device, bool local = true, bool browsable = true, bool root = false)
{
    MountEntry entry;
    entry.path = path;
    entry.device = device;
    entry.isLocal = local;
    entry.isBrowsable = browsable;
    entry.isRoot = root;
    return entry;
}

// A null uuid gives a file system without a UUID, which can be unmounted but not found again. The
// two false flags mean neither internal nor a disk image.
DiskDescription external(const char *uuid)
{
    return {uuid ? std::optional<QString>(QString::fromUtf8(uuid)) : std::nullopt, false, false};
}

// "/dev/sdb1" → "sdb", "/dev/nvme0n1p2" → "nvme0n1"; other names have no whole disk.
std::optional<QString> wholeDiskOf(const QString &device)
{
    // Cut before the prefix is checked, which does no harm as the next test refuses other names:
    // "tmpfs" leaves an empty string, and "/dev/1weird" leaves "1weird", which does not begin with
    // a letter.
    QString name = device.mid(5);
    if (!device.startsWith(QLatin1String("/dev/")) || name.isEmpty() || !name.front().isLetter())
        return std::nullopt;
    // NVMe disk names end in a digit themselves, so stripping digits would turn "nvme0n1p2" into
    // "nvme0n1p". The cut is made at the first "p" from index 4 on; without one, indexOf gives -1
    // and left(-1) keeps the whole name.
    if (name.startsWith(QLatin1String("nvme")))
        return name.left(name.indexOf(QLatin1Char('p'), 4));
    while (!name.isEmpty() && name.back().isDigit())
        name.chop(1);
    return name;
}

struct Fixture
{
    // Declared before the unmounter, which holds a pointer to it: members are destroyed in reverse
    // order, so the clock outlives its user.
    FakeClock clock;
    std::shared_ptr<FakeArbiter> arbiter = std::make_shared<FakeArbiter>();
    // Shared with a plan the unmounter may leave running.
    const std::shared_ptr<QList<MountEntry>> mounts = std::make_shared<QList<MountEntry>>();
    std::unique_ptr<SleepUnmounter> unmounter;

    // The default bus is a connection name that was never opened, so a plain Fixture reaches no
    // logind and the test calls the unmounter directly.
    explicit Fixture(double timeout = 4.0, QDBusConnection bus = QDBusConnection(QStringLiteral("never-connected")))
    {
        SleepUnmounter::Setup setup;
        setup.arbiter = arbiter;
        // The list is copied when the function is called, not here, so a test can replace *mounts
        // after the unmounter has been built.
        setup.readMounts = decltype(setup.readMounts)::bind(
            [](const std::shared_ptr<QList<MountEntry>> &mounts) { return *mounts; }, mounts);
        setup.isEjectable = [](const QString &path) { return !path.startsWith(QLatin1String("/fixed")); };
        setup.wholeDisk = [](const QString &device) { return wholeDiskOf(device); };
        setup.bus = bus;
        setup.timeout = timeout;
        setup.clock = &clock;
        unmounter = std::make_unique<SleepUnmounter>(std::move(setup));
    }
    // Gives one permit for each held device before the members are destroyed, so that a worker
    // still waiting in unmount() can finish. Permits left over are harmless.
    ~Fixture() { arbiter->letGo.release(arbiter->held.size()); }

    // Runs one unmounting before sleep; whether its `done` came.
    bool sleep()
    {
        bool done = false;
        unmounter->prepareForSleep([&] { done = true; });
        return TestSupport::spinUntil([&] { return done; });
    }
    // Tells two cases apart: no value means that the callback never came, an empty list that it
    // came with nothing mounted. Comparing with QStringList{} therefore also checks that the
    // callback ran.
    std::optional<QStringList> wake()
    {
        std::optional<QStringList> mounted;
        unmounter->systemDidWake([&](const QStringList &devices) { mounted = devices; });
        TestSupport::spinUntil([&] { return mounted.has_value(); });
        return mounted;
    }
};

} // namespace

TEST(SleepUnmounter, PlansOnlyPluggedInDrivesGroupedByDisk)
{
    const QHash<QString, DiskDescription> descriptions = {
        {"/dev/sdb1", external("B1")},
        {"/dev/sdb2", external(nullptr)},
        {"/dev/sdc1", external("C1")},
        {"/dev/sda1", {QStringLiteral("A1"), true, false}},   // internal
        {"/dev/loop0", {QStringLiteral("L0"), false, true}},  // a disk image
        {"/dev/nvme0n1p2", external("N2")},
    };
    // Most entries break one condition for being planned. The root is described as external,
    // counts as ejectable here and has a whole disk, so only its being the root keeps it out.
    const QList<MountEntry> mounts = {
        mount("/", "/dev/nvme0n1p2", true, true, true),
        mount("/media/a/One", "/dev/sdb1"),
        mount("/media/a/Card", "/dev/sdc1"),
        mount("/media/a/Two", "/dev/sdb2"),
        mount("/media/a/Hidden", "/dev/sdc1", true, false),
        mount("/mnt/nas", "/dev/sdd1", false),
        mount("/media/a/Inside", "/dev/sda1"),
        mount("/media/a/Image", "/dev/loop0"),
        mount("/fixed/data", "/dev/sdc1"),       // not ejectable
        mount("/media/a/Odd", "/dev/1weird"),    // no whole disk
        mount("/media/a/Unknown", "/dev/sde1"),  // the service knows nothing of it
        mount("/media/a/Tmp", "tmpfs"),
    };
    const auto plan = SleepUnmounter::plan(mounts, [](const QString &path) { return !path.startsWith("/fixed"); },
                                           &wholeDiskOf, [&](const QString &device) {
                                               const auto found = descriptions.constFind(device);
                                               return found == descriptions.cend() ? std::nullopt
                                                                                   : std::optional(*found);
                                           });
    // "Two" joins "One" under sdb although "Card" is listed between them. It is planned even
    // without a UUID, since that matters only for mounting again.
    const QList<UnmountedDisk> expected = {
        {"sdb", {{"/dev/sdb1", QStringLiteral("B1"), "One"}, {"/dev/sdb2", std::nullopt, "Two"}}},
        {"sdc", {{"/dev/sdc1", QStringLiteral("C1"), "Card"}}},
    };
    EXPECT_EQ(plan, expected);
}

TEST(SleepUnmounter, UnmountsBeforeSleepAndMountsAgainByUUIDAfterWake)
{
    Fixture f;
    // No plugged-in drive: the sleep goes on at once and there is no result.
    EXPECT_TRUE(f.sleep());
    EXPECT_FALSE(f.unmounter->lastResult());

    *f.mounts = {mount("/media/a/One", "/dev/sdb1"), mount("/media/a/Two", "/dev/sdb2"),
                mount("/media/a/Busy", "/dev/sdc1"), mount("/media/a/NoId", "/dev/sdd1")};
    f.arbiter->descriptions = {{"/dev/sdb1", external("B1")}, {"/dev/sdb2", external("B2")},
                               {"/dev/sdc1", external("C1")}, {"/dev/sdd1", external(nullptr)}};
    f.arbiter->unmountAnswers = {{"/dev/sdc1", false}};
    ASSERT_TRUE(f.sleep());
    // The refusal for sdc1 does not keep sdd1 from being tried, and sdd1 is unmounted although it
    // has no UUID.
    EXPECT_EQ(f.arbiter->unmountCalls(), (QStringList{"/dev/sdb1", "/dev/sdb2", "/dev/sdc1", "/dev/sdd1"}));
    EXPECT_EQ(f.unmounter->lastResult(),
              (SleepUnmountResult{f.clock.now(), {"One", "Two", "NoId"}, {"Busy"}}));

    // After wake: each file system is found again by its UUID, wherever its device went;
    // one whose UUID is gone, or that had none, stays unmounted.
    f.arbiter->devicesByUUID = {{"B1", "/dev/sdf1"}};
    // B2 is asked for but not found, so only one device comes back. C1 is not asked for because
    // its unmount was refused and it stayed mounted.
    EXPECT_EQ(f.wake(), QStringList{"/dev/sdf1"});
    EXPECT_EQ(f.arbiter->mountCalls(), (QStringList{"B1", "B2"}));
    // The list was used up.
    EXPECT_EQ(f.wake(), QStringList{});
    EXPECT_EQ(f.arbiter->mountCalls().size(), 2);
}

TEST(SleepUnmounter, TheSleepWaitsNoLongerThanTheTimeOut)
{
    // A short time-out keeps the test quick, as sdc1 is held past it on purpose.
    Fixture f(0.3);
    *f.mounts = {mount("/media/a/Quick", "/dev/sdb1"), mount("/media/a/Slow", "/dev/sdc1")};
    f.arbiter->descriptions = {{"/dev/sdb1", external("B1")}, {"/dev/sdc1", external("C1")}};
    f.arbiter->held = {"/dev/sdc1"};
    f.arbiter->devicesByUUID = {{"B1", "/dev/sdb1"}, {"C1", "/dev/sdc1"}};

    ASSERT_TRUE(f.sleep()); // not held for the slow disk, which is still unmounting
    // Only the quick disk has finished; the slow one is still waiting on letGo inside the fake.
    EXPECT_EQ(f.arbiter->unmountsDone, 1);
    EXPECT_EQ(f.unmounter->lastResult()->unmounted, QStringList{"Quick"});
    EXPECT_EQ(f.unmounter->lastResult()->stayedMounted, QStringList{"Slow"});

    // The late disk is still remembered and comes back on wake; the result stays.
    f.arbiter->letGo.release();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.arbiter->unmountsDone == 2; }));
    // The count rises inside unmount(), before its answer gets back to the unmounter. Draining the
    // events lets the late answer arrive before the wake asks for the list.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(f.wake(), (QStringList{"/dev/sdb1", "/dev/sdc1"}));
    EXPECT_EQ(f.unmounter->lastResult()->stayedMounted, QStringList{"Slow"});
}

TEST(SleepUnmounter, WithoutADiskServiceNothingHappens)
{
    // An empty setup has no arbiter. Each callback must then still be called, or a caller waiting
    // to sleep would be held up for nothing.
    SleepUnmounter unmounter(SleepUnmounter::Setup{});
    bool done = false;
    unmounter.prepareForSleep([&] { done = true; });
    // Checked without spinning the event loop: the callback has to come from within
    // prepareForSleep() itself.
    EXPECT_TRUE(done);
    unmounter.setEnabled(true);
    EXPECT_FALSE(unmounter.isEnabled());
    std::optional<QStringList> mounted;
    unmounter.systemDidWake([&](const QStringList &devices) { mounted = devices; });
    EXPECT_EQ(mounted, QStringList{});
}

namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginManager = QStringLiteral("org.freedesktop.login1.Manager");

// Asks the mock to send the signal, with true before a sleep and false after the wake. The call
// returns once the mock has answered, but the signal reaches its listeners through the event loop,
// so callers spin afterwards.
void emitPrepareForSleep(PrivateBus &bus, bool sleeping)
{
    QDBusMessage call = QDBusMessage::createMethodCall(loginService, loginPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("EmitSignal"));
    call << loginManager << QStringLiteral("PrepareForSleep") << QStringLiteral("b") << QVariantList{QVariant(sleeping)};
    bus.connection().call(call);
}

// Counts the PrepareForSleep signals this process hears on the test's bus.
class SignalSeen : public QObject
{
    Q_OBJECT
public:
    explicit SignalSeen(PrivateBus &bus)
    {
        // The string-based SLOT form finds the slot by name through the meta-object, which is why
        // this class needs Q_OBJECT and the moc include at the end.
        bus.connection().connect(loginService, loginPath, loginManager, QStringLiteral("PrepareForSleep"), this,
                                 SLOT(heard(bool)));
    }
    int count = 0;

public Q_SLOTS:
    void heard(bool) { ++count; }
};

// The delay locks that logind holds: "who why mode" each.
QStringList inhibitors(PrivateBus &bus)
{
    const QDBusMessage reply = bus.connection().call(
        QDBusMessage::createMethodCall(loginService, loginPath, loginManager, QStringLiteral("ListInhibitors")));
    QStringList found;
    // A failed call gives an empty list too, the same as no locks.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        argument.beginStructure();
        // The fields have to be read in the order they are sent, so why, uid and pid are read as
        // well although only what, who and mode go into the text, as in "sleep Orlicat delay".
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        found.append(what + QLatin1Char(' ') + who + QLatin1Char(' ') + mode);
    }
    argument.endArray();
    return found;
}

} // namespace

TEST(SleepUnmounter, HoldsTheSleepWithALogindDelayLock)
{
    PrivateBus bus;
    if (!bus.isRunning() || !bus.startTemplate(QStringLiteral("logind"), loginService))
        GTEST_SKIP() << "no private bus with a logind mock: " << qPrintable(bus.error());
    Fixture f(4.0, bus.connection());
    *f.mounts = {mount("/media/a/One", "/dev/sdb1")};
    f.arbiter->descriptions = {{"/dev/sdb1", external("B1")}};
    f.arbiter->devicesByUUID = {{"B1", "/dev/sdb1"}};

    f.unmounter->setEnabled(true);
    f.unmounter->setEnabled(true); // once is enough
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.unmounter->holdsSleepLock(); }));
    // Exactly one entry shows that the second setEnabled(true) took no second lock.
    EXPECT_EQ(inhibitors(bus), QStringList{"sleep Orlicat delay"});

    // Before sleep: the drive is unmounted, then the lock is let go so that the sleep goes on.
    emitPrepareForSleep(bus, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.unmounter->holdsSleepLock(); }));
    EXPECT_EQ(f.arbiter->unmountCalls(), QStringList{"/dev/sdb1"});
    // The unmounter's own flag changes first and logind learns of the release separately, so its
    // list is polled.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return inhibitors(bus).isEmpty(); }));

    // After wake the lock is taken again, and the wake handler mounts the drive.
    emitPrepareForSleep(bus, false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.unmounter->holdsSleepLock(); }));
    // A device in the answer shows that the signal alone had not used up the list: mounting is
    // left to systemDidWake().
    EXPECT_EQ(f.wake(), QStringList{"/dev/sdb1"});

    f.unmounter->setEnabled(false);
    EXPECT_FALSE(f.unmounter->holdsSleepLock());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return inhibitors(bus).isEmpty(); }));
    // A listener of this process's own hears the signal: the unmounter had its chance to.
    SignalSeen seen(bus);
    emitPrepareForSleep(bus, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return seen.count > 0; }));
    // The listener may hear the signal before the unmounter would. Draining gives a wrongly kept
    // subscription time to act before the calls are counted.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(f.arbiter->unmountCalls().size(), 1);
}

TEST(UDisksArbiter, DescribesUnmountsAndFindsAFileSystemAgainByUUID)
{
    // Covers the three kinds that describe() must tell apart: a partition on a plugged-in drive,
    // one on an internal drive, and a loop device with no drive.
    UDisksMock udisks({{"Stick", false, true}, {"Inner", false, false, false, QStringLiteral("")}},
                      {{"sdb1", "Stick", "B1", {"/media/a/One"}, {}},
                       {"sda1", "Inner", "A1", {"/data"}, {}},
                       {"loop0", "", "L0", {"/media/a/Image"}, {}}});
    if (!udisks.isRunning())
        GTEST_SKIP() << "no UDisks2 mock on a private bus: " << qPrintable(udisks.error());
    UDisksArbiter arbiter(std::make_shared<UDisksStorage>(udisks.connection()));

    EXPECT_EQ(arbiter.describe("/dev/sdb1"), external("B1"));
    EXPECT_EQ(arbiter.describe("/dev/sda1"), (DiskDescription{QStringLiteral("A1"), true, false}));
    EXPECT_EQ(arbiter.describe("/dev/loop0"), (DiskDescription{QStringLiteral("L0"), false, true}));
    EXPECT_FALSE(arbiter.describe("/dev/sdz1"));

    EXPECT_TRUE(arbiter.unmount("/dev/sdb1"));
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb1"), "Unmount"), 1);
    // Plugged in again under another name: found by its UUID.
    udisks.setDevice("sdb1", "/dev/sdc1");
    EXPECT_EQ(arbiter.mountByUUID("B1"), QStringLiteral("/dev/sdc1"));
    // The calls are still counted under the sdb1 object path: setDevice changed the device name,
    // not the object that stands for the file system.
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb1"), "Mount"), 1);
    EXPECT_FALSE(arbiter.mountByUUID("gone"));
}

// The history is written out before every sleep, unmounting or not: the lock
// is held for it and let go only when the writing is done.
TEST(SleepUnmounter, HoldsTheSleepForTheWorkBeforeItWithoutUnmounting)
{
    PrivateBus bus;
    if (!bus.isRunning() || !bus.startTemplate(QStringLiteral("logind"), loginService))
        GTEST_SKIP() << "no private bus with a logind mock: " << qPrintable(bus.error());
    Fixture f(4.0, bus.connection());
    *f.mounts = {mount("/media/a/One", "/dev/sdb1")};
    f.arbiter->descriptions = {{"/dev/sdb1", external("B1")}};

    // Keeps the callback instead of calling it, so that the test decides when the work before
    // sleep is done.
    std::function<void()> finish;
    int asked = 0;
    f.unmounter->setBeforeSleep([&](std::function<void()> done) {
        ++asked;
        finish = std::move(done);
    });
    // setEnabled() was not called here; having work to do before sleep is reason enough to take
    // the lock.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.unmounter->holdsSleepLock(); }));

    emitPrepareForSleep(bus, true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return asked == 1; }));
    // Without this the next check could pass merely because an early release had not been handled
    // yet.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(f.unmounter->holdsSleepLock()) << "the sleep waits for the writing";
    finish();
    EXPECT_FALSE(f.unmounter->holdsSleepLock());
    EXPECT_TRUE(f.arbiter->unmountCalls().isEmpty()) << "unmounting is off";

    emitPrepareForSleep(bus, false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.unmounter->holdsSleepLock(); }));
    // With the work removed and unmounting off, nothing needs the lock any more, so it is let go
    // at once, without a signal.
    f.unmounter->setBeforeSleep(nullptr);
    EXPECT_FALSE(f.unmounter->holdsSleepLock());
}

#include "SleepUnmounterTest.moc"
