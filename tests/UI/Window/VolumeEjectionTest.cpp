// Volume ejection from a page, against a UDisks2 daemon of python3-dbusmock
// on a private bus: the question for a disk with several volumes, one eject
// at a time, the holders of a busy volume with their quit links, the
// system's words on failure, pruning, and an eject that outlives its page.

#include "UI/Window/Pillars/VolumeEjection.h"

#include "Kit/ButtonStyles.h"
#include "fakes/Storage/UDisksMock.h"
#include "fakes/Storage/VolumeHolder.h"
#include "fakes/Window/DiskPageFixture.h"
#include "support/TestSupport.h"
#include "../DialogFakes.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

const ExternalVolume *listed(const DiskMonitor &disk, const QString &name)
{
    for (const ExternalVolume &volume : disk.externalVolumes().volumes()) {
        if (volume.name == name)
            return &volume;
    }
    return nullptr;
}

} // namespace

TEST(VolumeEjection, SaysHowAHolderUsesTheDisk)
{
    const struct
    {
        int openFiles;
        const char *text;
    } cases[] = {{0, "working in a folder on this disk"}, {1, "1 open file"}, {3, "3 open files"}, {1200, "1,200 open files"}};
    for (const auto &c : cases)
        EXPECT_EQ(VolumeEjection::usage({1, QStringLiteral("app"), c.openFiles}), QLatin1String(c.text)) << c.openFiles;

    const ExternalVolume one{QStringLiteral("/media/a/One"), QStringLiteral("One"), 1, 1, QStringLiteral("/dev/sdb1"), true};
    const ExternalVolume two{QStringLiteral("/media/a/Two"), QStringLiteral("Two"), 1, 1, QStringLiteral("/dev/sdb2"), true};
    const ExternalVolume three{QStringLiteral("/media/a/Three"), QStringLiteral("Three"), 1, 1, QStringLiteral("/dev/sdb3"), true};
    EXPECT_EQ(VolumeEjection::ejectAllRequest(one, {two, three}).message,
              QStringLiteral("These volumes are on the same disk and will be ejected too: “Two” and “Three”."));
}

TEST(VolumeEjection, EjectsThroughTheStorageServiceAndTellsWhatBecameOfIt)
{
    DiskPageFixture f;
    const QString busy = f.home(QStringLiteral("busy"));
    QDir().mkpath(busy);
    UDisksMock udisks({{"Stick", false, true}, {"Card", false, true}, {"Disk", false, true}, {"Other", false, true}},
                      {{"sdb1", "Stick", "1111", {"/media/a/One"}, {}},
                       {"sdb2", "Stick", "2222", {"/media/a/Two"}, {}},
                       {"sdc1", "Card", "3333", {busy}, QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy")},
                       {"sdd1", "Disk", "4444", {"/media/a/Stuck"}, QStringLiteral("org.freedesktop.UDisks2.Error.Failed")},
                       {"sde1", "Other", "5555", {"/media/a/Three"}, {}}});
    if (!udisks.isRunning())
        GTEST_SKIP() << "no UDisks2 mock on a private bus: " << qPrintable(udisks.error());

    using Mount = DiskPageFixture::Mount;
    const Mount one{"/media/a/One", "/dev/sdb1", 64'000'000'000, 32'000'000'000, DiskPageFixture::usb()};
    const Mount two{"/media/a/Two", "/dev/sdb2", 64'000'000'000, 60'000'000'000, DiskPageFixture::usb()};
    const Mount held{busy, "/dev/sdc1", 16'000'000'000, 1'000'000'000, DiskPageFixture::usb()};
    const Mount stuck{"/media/a/Stuck", "/dev/sdd1", 8'000'000'000, 4'000'000'000, DiskPageFixture::usb()};
    const Mount three{"/media/a/Three", "/dev/sde1", 8'000'000'000, 4'000'000'000, DiskPageFixture::usb()};
    f.setMounts({one, two, held, stuck, three});
    f.disk->externalVolumes().beginListing();
    f.settle();
    ASSERT_EQ(f.disk->externalVolumes().volumes().size(), 5);

    EjectionServices services;
    services.ejector = std::make_shared<VolumeEjector>(
        VolumeEjector::Setup{std::make_shared<UDisksStorage>(udisks.connection()), nullptr, SysRoot()});
    // Partitions of one whole disk share the device name without the number.
    services.siblings = [](const ExternalVolume &volume, const QList<ExternalVolume> &volumes) {
        const auto disk = [](QString device) {
            while (!device.isEmpty() && device.back().isDigit())
                device.chop(1);
            return device;
        };
        QList<ExternalVolume> same;
        for (const ExternalVolume &other : volumes) {
            if (other.path != volume.path && disk(other.device) == disk(volume.device))
                same.append(other);
        }
        return same;
    };
    services.canTerminate = [](qint32) { return true; };
    services.defaults = &f.defaults;
    PageEjectControls controls(*f.disk, services);
    VolumeEjection &ejection = controls.ejection();
    FakeDialogPresenter dialogs;
    DialogPresenter::Scoped installed(dialogs);

    // Two volumes on one disk: declining the question changes nothing.
    const ExternalVolume first = *listed(*f.disk, QStringLiteral("One"));
    QWidget page;
    auto *button = qobject_cast<EjectButton *>(controls.makeButton(first, &page));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->button()->text(), QStringLiteral("Eject"));
    EXPECT_EQ(button->button()->accessibleName(), QStringLiteral("Eject One"));
    button->button()->click();
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations.first(),
              (ConfirmationRequest{QStringLiteral("Eject “One” and the other volumes on its disk?"),
                                   QStringLiteral("These volumes are on the same disk and will be ejected too: “Two”."),
                                   QStringLiteral("Eject All")}));
    EXPECT_TRUE(ejection.phases().isEmpty());
    EXPECT_EQ(button->button()->text(), QStringLiteral("Eject"));

    // Confirmed: one eject runs, a second click is ignored, and once ejected
    // the phase goes and the volumes are read again at once.
    dialogs.confirmAnswer = true;
    button->button()->click();
    EXPECT_EQ(ejection.phase(first.path), EjectPhase::ejecting());
    EXPECT_EQ(button->button()->text(), QStringLiteral("Ejecting…"));
    EXPECT_FALSE(button->button()->isEnabled());
    ejection.eject(first, *f.disk);
    EXPECT_EQ(dialogs.confirmations.size(), 2);
    f.setMounts({held, stuck, three});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return ejection.phases().isEmpty(); }));
    f.settle();
    EXPECT_FALSE(listed(*f.disk, QStringLiteral("One")));
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb1"), "Unmount"), 1);
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb2"), "Unmount"), 1);

    // Busy: who holds it, each with a quit link; the button offers a new attempt.
    {
        VolumeHolder holder(busy);
        ASSERT_TRUE(holder.settled());
        const ExternalVolume card = *listed(*f.disk, QStringLiteral("busy"));
        auto *result = qobject_cast<EjectResult *>(controls.makeResult(card, &page));
        auto *cardButton = qobject_cast<EjectButton *>(controls.makeButton(card, &page));
        ASSERT_TRUE(result && cardButton);
        EXPECT_TRUE(result->isHidden());
        ejection.eject(card, *f.disk);
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            const auto phase = ejection.phase(card.path);
            return phase && phase->kind != EjectPhase::Kind::ejecting;
        }));
        EXPECT_EQ(ejection.phase(card.path), EjectPhase::busy({{holder.pid(), QStringLiteral("sleep"), 0}}));
        EXPECT_FALSE(result->isHidden());
        EXPECT_EQ(result->texts(),
                  (QStringList{QStringLiteral("“busy” is in use. Quit what is using it, then eject again."),
                               QStringLiteral("sleep · working in a folder on this disk")}));
        ASSERT_EQ(result->quitButtons().size(), 1);
        EXPECT_EQ(result->quitButtons().first()->action()->process.pid, holder.pid());
        EXPECT_EQ(cardButton->button()->text(), QStringLiteral("Eject"));
        EXPECT_TRUE(cardButton->button()->isEnabled());
    }

    // Any other failure: the system's words under the volume.
    const ExternalVolume stuckVolume = *listed(*f.disk, QStringLiteral("Stuck"));
    auto *stuckResult = qobject_cast<EjectResult *>(controls.makeResult(stuckVolume, &page));
    ejection.eject(stuckVolume, *f.disk);
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const auto phase = ejection.phase(stuckVolume.path);
        return phase && phase->kind == EjectPhase::Kind::failed;
    }));
    ASSERT_EQ(stuckResult->texts().size(), 1);
    EXPECT_EQ(stuckResult->texts().first(), ejection.phase(stuckVolume.path)->message);
    EXPECT_FALSE(stuckResult->texts().first().isEmpty());

    // Pruning with every volume still listed tells nobody; a volume gone takes its phase along.
    int changes = 0;
    QObject::connect(&ejection, &VolumeEjection::phasesChanged, [&changes] { ++changes; });
    ejection.prune(f.disk->externalVolumes().volumes());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ejection.phases().size(), 2);
    ejection.prune({*listed(*f.disk, QStringLiteral("busy"))});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ejection.phases().keys(), QStringList{busy});
    EXPECT_TRUE(stuckResult->isHidden());

    // The page goes while an eject runs: it still completes and the volumes are read again.
    auto gone = std::make_unique<VolumeEjection>(services);
    gone->eject(*listed(*f.disk, QStringLiteral("Three")), *f.disk);
    gone.reset();
    f.setMounts({held, stuck});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !listed(*f.disk, QStringLiteral("Three")); }));
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sde1"), "Unmount"), 1);

    // Nothing happens for a volume no longer listed.
    ejection.eject(first, *f.disk);
    EXPECT_FALSE(ejection.phase(first.path));
}

// The program's ejector outlives the pages; it must not hold the program up
// at exit (this test's process exits after it, with that ejector made).
TEST(VolumeEjection, TheProgramsEjectorIsSharedAndLetsTheProgramExit)
{
    DiskPageFixture f;
    const EjectionServices first = EjectionServices::system(f.processes.get(), f.defaults);
    const EjectionServices second = EjectionServices::system(f.processes.get(), f.defaults);
    ASSERT_TRUE(first.ejector && first.siblings && first.canTerminate);
    EXPECT_EQ(first.ejector, second.ejector);
}

// The question about a disk's volumes stays open while the page may go or
// the volume may leave: only an answer to a page still shown, about a volume
// still listed, ejects.
TEST(VolumeEjection, AQuestionOutlivedByItsPageOrItsVolumeEjectsNothing)
{
    DiskPageFixture f;
    UDisksMock udisks({{"Stick", false, true}},
                      {{"sdb1", "Stick", "1111", {"/media/a/One"}, {}}, {"sdb2", "Stick", "2222", {"/media/a/Two"}, {}}});
    if (!udisks.isRunning())
        GTEST_SKIP() << "no UDisks2 mock on a private bus: " << qPrintable(udisks.error());
    using Mount = DiskPageFixture::Mount;
    const Mount one{"/media/a/One", "/dev/sdb1", 64'000'000'000, 32'000'000'000, DiskPageFixture::usb()};
    const Mount two{"/media/a/Two", "/dev/sdb2", 64'000'000'000, 60'000'000'000, DiskPageFixture::usb()};
    f.setMounts({one, two});
    f.disk->externalVolumes().beginListing();
    f.settle();
    ASSERT_EQ(f.disk->externalVolumes().volumes().size(), 2);

    EjectionServices services;
    services.ejector = std::make_shared<VolumeEjector>(
        VolumeEjector::Setup{std::make_shared<UDisksStorage>(udisks.connection()), nullptr, SysRoot()});
    services.siblings = [](const ExternalVolume &volume, const QList<ExternalVolume> &volumes) {
        QList<ExternalVolume> others;
        for (const ExternalVolume &other : volumes) {
            if (other.path != volume.path)
                others.append(other);
        }
        return others;
    };
    services.defaults = &f.defaults;
    FakeDialogPresenter dialogs;
    dialogs.holdConfirmations = true;
    DialogPresenter::Scoped installed(dialogs);

    // The page goes with the question open; a yes afterwards does nothing.
    {
        auto controls = std::make_unique<PageEjectControls>(*f.disk, services);
        QWidget page;
        auto *button = qobject_cast<EjectButton *>(controls->makeButton(*listed(*f.disk, QStringLiteral("One")), &page));
        ASSERT_TRUE(button);
        QTest::mouseClick(button->button(), Qt::LeftButton);
        ASSERT_EQ(dialogs.openConfirmations(), 1);
        controls.reset();
        dialogs.answerConfirmation(true);
    }

    // The volume leaves while the question is open: a yes ejects nothing.
    PageEjectControls controls(*f.disk, services);
    QWidget page;
    auto *button = qobject_cast<EjectButton *>(controls.makeButton(*listed(*f.disk, QStringLiteral("One")), &page));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    ASSERT_EQ(dialogs.openConfirmations(), 1);
    f.setMounts({two});
    f.disk->externalVolumes().refresh();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !listed(*f.disk, QStringLiteral("One")); }));
    dialogs.answerConfirmation(true);
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(controls.ejection().phases().isEmpty());
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb1"), "Unmount"), 0);
    EXPECT_EQ(udisks.calls(UDisksMock::blockPath("sdb2"), "Unmount"), 0);

    // Still listed and still shown: the yes ejects.
    f.setMounts({one, two});
    f.disk->externalVolumes().refresh();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return listed(*f.disk, QStringLiteral("One")) != nullptr; }));
    QWidget again;
    button = qobject_cast<EjectButton *>(controls.makeButton(*listed(*f.disk, QStringLiteral("One")), &again));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    dialogs.answerConfirmation(true);
    EXPECT_EQ(controls.ejection().phase(QStringLiteral("/media/a/One")), EjectPhase::ejecting());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return udisks.calls(UDisksMock::blockPath("sdb1"), "Unmount") == 1; }));
}
