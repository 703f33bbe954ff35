// The window's disk views: the disk page with its external disks and drive
// health, the folder-size block in its states, and the eject outcomes.

#include "Gallery.h"

#include "Platform/Storage/UDisksStorage.h"
#include "UI/Window/Pillars/DiskPage.h"
#include "UI/Window/Pillars/VolumeEjection.h"
#include "fakes/Storage/UDisksMock.h"
#include "fakes/Storage/VolumeHolder.h"
#include "fakes/Window/DiskPageFixture.h"
#include "support/TestSupport.h"

#include <QDBusConnection>

#include <cmath>

using namespace Orlicat;

namespace {

// The fake machine of one view; it lives as long as the view.
class DiskStage final : public QObject
{
public:
    // The drive health goes straight to the fixture's constructor, so it has to be known when the
    // stage is created; without it the stage has no health reading.
    explicit DiskStage(std::optional<SSDHealth> health = std::nullopt)
        : fixture(health)
    {
    }

    // A minute of disk activity, one reading a second.
    void run()
    {
        // Only whole disks with a device count.
        QDir().mkpath(fixture.machine() + QStringLiteral("/sys/block/nvme0n1/device"));
        // The kernel's disk counters are running totals, so the starting values do not matter in
        // themselves; activity is the difference between two readings. The 61 rounds below give 60
        // such differences.
        quint64 reads = 812345;
        quint64 writes = 1523342;
        for (int i = 0; i <= 60; ++i) {
            // Every step is positive, as running totals must not fall: reads grow by at least 10,
            // with 120 more on each seventh round, and writes by at least 5. Round 0 adds 40 + 0 +
            // 120 = 160 reads.
            reads += quint64(40 + 30 * std::sin(i * 0.3) + (i % 7 == 0 ? 120 : 0));
            writes += quint64(25 + 20 * std::cos(i * 0.2));
            // In this kernel format the two filled columns are the completed reads and completed
            // writes. Sectors and times stay zero.
            fixture.write(QStringLiteral("/proc/diskstats"),
                          QStringLiteral("259 0 nvme0n1 %1 0 0 0 %2 0 0 0 0 0 0 0 0 0 0 0 0\n")
                              .arg(reads)
                              .arg(writes)
                              .toUtf8());
            // The file is written before the tick that reads it, and the clock moves only after
            // the reading has settled. Advancing earlier would give a reading the time of the next
            // one.
            fixture.disk->tick();
            fixture.settle();
            fixture.clock.advance(1);
        }
    }

    // A folder of 17 items under the home folder, analysed.
    void analyze()
    {
        const QString root = fixture.home(QStringLiteral("Projects"));
        const auto file = [](const QString &path, qsizetype bytes) {
            // QFile does not create missing folders, so the parent path is made first.
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            if (out.open(QIODevice::WriteOnly))
                out.write(QByteArray(bytes, 'x'));
        };
        file(root + QStringLiteral("/video-renders/final.mkv"), 2'400'000);
        file(root + QStringLiteral("/video-renders/draft.mkv"), 900'000);
        file(root + QStringLiteral("/node_modules/a.js"), 1'300'000);
        // The sizes fall from 8192 * 40 = 327680 bytes to 8192 * 12 = 98304, all different and all
        // below the two folders' totals, so an order by size has no ties. With those two folders
        // the 15 notes make 17 items. The padded numbers, 00 to 14, keep the names in order as
        // well.
        for (int i = 0; i < 15; ++i)
            file(root + QStringLiteral("/notes-%1.md").arg(i, 2, 10, QLatin1Char('0')), 8192 * (40 - 2 * i));
        // The callback stands where a folder dialog would be and answers with the path at once.
        // The scan finishes later, hence the wait for it on the next line.
        fixture.scanner->choose([root](const QString &) { return root; });
        TestSupport::spinUntil([this] { return !fixture.scanner->listing().isScanning(); });
    }

    // Members are destroyed in reverse order, so the fixture goes last. Its folders and disk
    // monitor still exist while the holder, the mock and the ejection shut down; keep it declared
    // first.
    DiskPageFixture fixture;
    std::unique_ptr<VolumeEjection> ejection;
    std::unique_ptr<UDisksMock> udisks;
    std::unique_ptr<VolumeHolder> holder;
};

// Percentages are whole numbers out of 100, and the byte counts are decimal: 38.4 TB written and
// 61.2 TB read. The spare of 100 is far above its threshold of 10.
SSDHealth sampleHealth()
{
    SSDHealth health;
    health.percentageUsed = 4;
    health.availableSparePercent = 100;
    health.availableSpareThreshold = 10;
    health.bytesWritten = 38'400'000'000'000;
    health.bytesRead = 61'200'000'000'000;
    health.powerOnHours = 6120;
    health.temperatureCelsius = 38;
    return health;
}

QWidget *diskPage()
{
    auto *stage = new DiskStage(sampleHealth());
    DiskPageFixture &f = stage->fixture;
    f.setMounts({{"/media/alice/Backup Drive", "/dev/sdb1", 2'000'000'000'000, 260'000'000'000, DiskPageFixture::usb()},
                 {"/media/alice/CAMERA", "/dev/mmcblk0p1", 64'000'000'000, 51'000'000'000, DiskPageFixture::usb()},
                 {"/mnt/data", "/dev/sdc1", 1'000'000'000'000, 420'000'000'000, DiskPageFixture::usb(false)}});
    stage->run();
    // The health arrives while events are processed, so the page built further down already finds
    // it.
    TestSupport::spinUntil([&f] { return f.disk->ssd().health().has_value(); }, 2000);
    stage->analyze();
    auto *frame = new PillarPage(Pillar::disk, f.defaults, {});
    DiskPageServices services;
    // Does nothing, so using the reveal action in the gallery opens no file manager.
    services.reveal = [](const QString &) {};
    // The controls are made when the page asks for them, through a reference into the stage. The
    // stage must therefore outlive the page, which the parenting at the end arranges.
    services.ejectControls = [&f] {
        EjectionServices ejection;
        ejection.defaults = &f.defaults;
        return std::make_unique<PageEjectControls>(*f.disk, ejection);
    };
    auto *page = new DiskPage(*frame, *f.disk, f.feed, *f.alerts, *f.history, *f.scanner, f.defaults, f.clock,
                              services);
    f.disk->externalVolumes().beginListing();
    f.settle();
    // The page and its folder block are refreshed separately, after the listing has settled, so
    // that both show the data gathered above.
    page->refreshNow();
    page->folderBlock()->refreshNow();
    auto *view = Gallery::stacked({page}, 0, 0);
    // The sources go after the views that read them.
    frame->setParent(view);
    // The page was moved out of its frame into the view, but the frame must stay alive. As a child
    // it would appear together with the view unless hidden explicitly.
    frame->hide();
    stage->setParent(view);
    return view;
}

// Each state gets a stage of its own, because the remembered folder lives in the defaults and the
// listing in the scanner. On a shared stage one state would overwrite another.
QWidget *folderStates()
{
    auto *intro = new DiskStage;
    // The bookmark has to be stored before loadRemembered() is called. This one points at the
    // fixture's home folder; the next stage stores a path below its home that is never created,
    // and so ends as unavailable.
    intro->fixture.defaults.setValue(FolderBookmark::bookmarkKey, intro->fixture.home());
    auto *introBlock = new DiskSpaceBlock(*intro->fixture.scanner, [](const QString &) {});
    intro->fixture.scanner->loadRemembered();
    TestSupport::spinUntil([intro] { return intro->fixture.scanner->bookmark().remembered().has_value(); });
    introBlock->refreshNow();

    auto *gone = new DiskStage;
    gone->fixture.defaults.setValue(FolderBookmark::bookmarkKey, gone->fixture.home(QStringLiteral("gone")));
    auto *goneBlock = new DiskSpaceBlock(*gone->fixture.scanner, [](const QString &) {});
    gone->fixture.scanner->loadRemembered();
    TestSupport::spinUntil([gone] { return gone->fixture.scanner->bookmark().rememberedIsUnavailable(); });
    goneBlock->refreshNow();

    auto *list = new DiskStage;
    list->analyze();
    auto *listBlock = new DiskSpaceBlock(*list->fixture.scanner, [](const QString &) {});
    listBlock->refreshNow();

    auto *empty = new DiskStage;
    QDir().mkpath(empty->fixture.home(QStringLiteral("Empty")));
    empty->fixture.scanner->choose([empty](const QString &) { return empty->fixture.home(QStringLiteral("Empty")); });
    TestSupport::spinUntil([empty] { return !empty->fixture.scanner->listing().isScanning(); });
    auto *emptyBlock = new DiskSpaceBlock(*empty->fixture.scanner, [](const QString &) {});
    emptyBlock->refreshNow();

    auto *column = Gallery::stacked({
        Gallery::captioned(QStringLiteral("No folder yet, last folder remembered"), introBlock),
        Gallery::captioned(QStringLiteral("No folder yet, last folder gone"), goneBlock),
        Gallery::captioned(QStringLiteral("17 items: 15 rows and the rest"), listBlock),
        Gallery::captioned(QStringLiteral("Empty folder"), emptyBlock),
    }, 14, 20);
    // The stages are attached only after the blocks are in the column. They are then deleted with
    // it, behind the blocks that use their scanners.
    for (DiskStage *stage : {intro, gone, list, empty})
        stage->setParent(column);
    return column;
}

QWidget *ejectOutcomes()
{
    // Without the storage service an eject fails with the system's words.
    auto *stage = new DiskStage;
    DiskPageFixture &f = stage->fixture;
    f.setMounts({{"/media/alice/CAMERA", "/dev/mmcblk0p1", 64'000'000'000, 51'000'000'000, DiskPageFixture::usb()}});
    f.disk->externalVolumes().beginListing();
    f.settle();
    EjectionServices services;
    // No connection was ever registered under this name, so Qt gives a disconnected one and calls
    // over it fail without touching the real system bus.
    services.ejector = std::make_shared<VolumeEjector>(VolumeEjector::Setup{
        std::make_shared<UDisksStorage>(QDBusConnection(QStringLiteral("never-connected"))), nullptr, SysRoot()});
    services.defaults = &f.defaults;
    stage->ejection = std::make_unique<VolumeEjection>(services);
    // value(0) gives a default-constructed volume if the list is empty, where at(0) would require
    // an entry.
    const ExternalVolume camera = f.disk->externalVolumes().volumes().value(0);
    // The button and the result share one ejection object, which keeps the phase by volume path.
    // That is how both show the same attempt.
    auto *failedButton = new EjectButton(camera, *stage->ejection, *f.disk);
    auto *failed = new EjectResult(camera, *stage->ejection);
    stage->ejection->eject(camera, *f.disk);
    TestSupport::spinUntil([stage, &camera] {
        const auto phase = stage->ejection->phase(camera.path);
        return phase && phase->kind == EjectPhase::Kind::failed;
    }, 5000);

    // Nothing run yet.
    auto *running = new DiskStage;
    running->fixture.setMounts(
        {{"/media/alice/Backup Drive", "/dev/sdb1", 2'000'000'000'000, 260'000'000'000, DiskPageFixture::usb()}});
    running->fixture.disk->externalVolumes().beginListing();
    running->fixture.settle();
    // The services are reused as they are, including the disconnected ejector, but eject() is
    // never called on this object. The button therefore stays idle despite the variable's name.
    running->ejection = std::make_unique<VolumeEjection>(services);
    const ExternalVolume backup = running->fixture.disk->externalVolumes().volumes().value(0);
    auto *ejecting = new EjectButton(backup, *running->ejection, *running->fixture.disk);

    // Busy, against a UDisks2 mock on a private bus when one can be started.
    auto *busy = new DiskStage;
    // A real folder serves as the mount point, since the holder needs an existing place to occupy.
    // The same path goes to the mock, the holder and the mount list, so all three speak of one
    // volume.
    const QString folder = busy->fixture.home(QStringLiteral("Backup Drive"));
    QDir().mkpath(folder);
    busy->udisks = std::make_unique<UDisksMock>(
        QList<UDisksMock::Drive>{{"Stick", false, true}},
        QList<UDisksMock::FileSystem>{
            {"sdb1", "Stick", "1111", {folder}, QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy")}});
    QList<QWidget *> busyViews;
    // If the mock did not start, the list stays empty and the busy example is left out of the
    // column instead of failing the view.
    if (busy->udisks->isRunning()) {
        busy->holder = std::make_unique<VolumeHolder>(folder);
        // The holder must be in place before the eject starts, or there would be nobody to name
        // when the volume is reported busy.
        busy->holder->settled();
        busy->fixture.setMounts({{folder, "/dev/sdb1", 2'000'000'000'000, 260'000'000'000, DiskPageFixture::usb()}});
        busy->fixture.disk->externalVolumes().beginListing();
        busy->fixture.settle();
        // A copy, so the ejector and the permission to quit change for this stage only. The other
        // services remain those of the first case.
        EjectionServices held = services;
        held.ejector = std::make_shared<VolumeEjector>(VolumeEjector::Setup{
            std::make_shared<UDisksStorage>(busy->udisks->connection()), nullptr, SysRoot()});
        held.canTerminate = [](qint32) { return true; };
        busy->ejection = std::make_unique<VolumeEjection>(held);
        const ExternalVolume drive = busy->fixture.disk->externalVolumes().volumes().value(0);
        busyViews = {new EjectButton(drive, *busy->ejection, *busy->fixture.disk),
                     new EjectResult(drive, *busy->ejection)};
        busy->ejection->eject(drive, *busy->fixture.disk);
        TestSupport::spinUntil([&busy, &drive] {
            const auto phase = busy->ejection->phase(drive.path);
            return phase && phase->kind == EjectPhase::Kind::busy;
        }, 5000);
    }

    QList<QWidget *> views{
        Gallery::captioned(QStringLiteral("Failed: the button offers a new attempt, the message under it"),
                           Gallery::stacked({failedButton, failed}, 4, 0)),
        Gallery::captioned(QStringLiteral("Idle eject link"), ejecting),
    };
    if (!busyViews.isEmpty())
        views.append(Gallery::captioned(QStringLiteral("Busy: who holds the volume, with a quit link"),
                                        Gallery::stacked(busyViews, 4, 0)));
    auto *column = Gallery::stacked(views, 14, 20);
    stage->setParent(column);
    running->setParent(column);
    // Attached even when the mock did not start, so the stage is freed with the column either way.
    busy->setParent(column);
    return column;
}

const Gallery::Area windowDiskArea{QStringLiteral("window-disk"), QStringLiteral("Window: disk page, folder sizes, ejection"), {
    {QStringLiteral("page"), QStringLiteral("Disk page: space, drive health, external disks, activity, folder sizes"),
     diskPage, 900, Gallery::Surface::window},
    {QStringLiteral("folders"), QStringLiteral("Folder sizes: remembered, gone, a long list, empty"), folderStates, 760,
     Gallery::Surface::window},
    {QStringLiteral("eject"), QStringLiteral("Eject link and a failed eject"), ejectOutcomes, 560,
     Gallery::Surface::window},
}};

} // namespace
