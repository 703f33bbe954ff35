// The disk page: its figures, space bar, drive health and external disks
// from the monitor's readings, and what it keeps listed while it shows.

#include "UI/Window/Pillars/DiskPage.h"

#include "Core/Format.h"
#include "Kit/ClampedText.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/Pillars/DriveHealthBlock.h"
#include "UI/Window/Pillars/VolumeEjection.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/SectionBlocks.h"
#include "fakes/Window/DiskPageFixture.h"
#include "support/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <limits>

using namespace Orlicat;

namespace {

QString statValue(const QList<Stat> &stats, const QString &label)
{
    for (const Stat &stat : stats) {
        if (stat.label == label)
            return stat.value;
    }
    return QStringLiteral("<none>");
}

// The common starting point: known activity and space, but no drive health and no external disks.
// Tests change their own copy, so each one shows just the reading it is about.
DiskPageInputs inputs()
{
    DiskPageInputs in;
    in.readIOPS = 12.4;
    in.writeIOPS = 3;
    in.openFileCount = 1824;
    in.volumeName = QStringLiteral("System");
    in.totalBytes = 500'000'000'000;
    in.availableBytes = 120'000'000'000;
    return in;
}

} // namespace

TEST(DiskPage, FiguresAndSpaceFollowTheReadings)
{
    const Palette palette = Palette::light();
    const DiskPageModel full = diskPageModel(inputs(), palette);
    EXPECT_EQ(full.hero.value, PillarSections::iopsValue(12.4, 3));
    EXPECT_EQ(full.hero.unit, QStringLiteral("IOPS"));
    ASSERT_TRUE(full.space);
    // The bar lists used space first and free space second. Used is derived: 500 GB total less 120
    // GB available gives 380 GB.
    EXPECT_EQ(full.space->at(0).bytes, 380'000'000'000u);
    EXPECT_EQ(full.space->at(1).bytes, 120'000'000'000u);
    EXPECT_EQ(statValue(full.stats, QStringLiteral("Free")), Format::bytes(120'000'000'000));
    EXPECT_EQ(statValue(full.stats, QStringLiteral("Open files")), QStringLiteral("1,824"));
    // Linux never reports purgeable space, and a note needs at least a gigabyte of it.
    EXPECT_FALSE(full.purgeableNote);
    EXPECT_FALSE(full.health);
    EXPECT_TRUE(full.volumes.isEmpty());

    DiskPageInputs unknown = inputs();
    // With the free space unknown, the used part cannot be worked out, so the bar goes entirely
    // while the "Free" figure stays with a dash.
    unknown.availableBytes.reset();
    const DiskPageModel noFree = diskPageModel(unknown, palette);
    EXPECT_FALSE(noFree.space);
    EXPECT_EQ(statValue(noFree.stats, QStringLiteral("Free")), QStringLiteral("—"));
    DiskPageInputs odd = inputs();
    odd.totalBytes = 100;
    // More available than the total would make the used part negative, 100 - 200, so such a
    // reading gives no bar.
    odd.availableBytes = 200;
    EXPECT_FALSE(diskPageModel(odd, palette).space);
}

TEST(DiskPage, DriveHealthAndExternalDisks)
{
    const Palette palette = Palette::light();
    SSDHealth health;
    health.percentageUsed = 7;
    health.bytesWritten = 40'000'000'000'000;
    health.bytesRead = 60'000'000'000'000;
    // The largest value the counter can hold, which is how a saturated or nonsensical reading
    // would look.
    health.powerOnHours = std::numeric_limits<std::uint64_t>::max();
    DiskPageInputs in = inputs();
    in.ssdHealth = health;
    const DiskPageModel model = diskPageModel(in, palette);
    ASSERT_TRUE(model.health);
    EXPECT_EQ(model.health->summary, DiskEvaluator::driveHealth(health).summary);
    EXPECT_EQ(statValue(model.health->stats, QStringLiteral("Lifespan used")), QStringLiteral("7%"));
    // A saturated counter is capped before it becomes seconds.
    EXPECT_DOUBLE_EQ(powerOnSeconds(std::numeric_limits<std::uint64_t>::max()), 4294967295.0 * 3600);
    // The page has to use the same cap of 4294967295 hours as powerOnSeconds; multiplying the raw
    // counter by 3600 would give an absurd time.
    EXPECT_EQ(statValue(model.health->stats, QStringLiteral("Power-on time")), Format::uptime(4294967295.0 * 3600));
    // A drive that reports no temperature gets no such figure, not even a dash.
    EXPECT_EQ(statValue(model.health->stats, QStringLiteral("Temperature")), QStringLiteral("<none>"));
    // The inputs hold their own copy of the health values, so this change does not reach them.
    // That is why the block's model is built directly here.
    health.temperatureCelsius = 41;
    EXPECT_EQ(statValue(driveHealthModel(health, palette).stats, QStringLiteral("Temperature")),
              Format::temperature(41));

    in.externalVolumes = {
        {QStringLiteral("/media/u/Stick"), QStringLiteral("Stick"), 64'000'000'000, 16'000'000'000,
         QStringLiteral("/dev/sdb1"), true},
        {QStringLiteral("/media/u/Blank"), QStringLiteral("Blank"), 0, 5'000, QStringLiteral("/dev/sdc1"), false},
    };
    // Levels belong to the volumes by position: the warning goes to Stick and colours its free
    // space orange, the normal level leaves Blank in the primary colour.
    in.volumeLevels = {AlertLevel::warning, AlertLevel::normal};
    const DiskPageModel volumes = diskPageModel(in, palette);
    ASSERT_EQ(volumes.volumes.size(), 2);
    // The share is free space over total: 16 of 64 GB is 25%. Blank has a total of 0, which cannot
    // be divided by, and shows 100%.
    EXPECT_EQ(volumes.volumes.at(0).free, Format::bytes(16'000'000'000) + QStringLiteral(" · 25%"));
    EXPECT_EQ(volumes.volumes.at(0).freeColor, palette.orange);
    EXPECT_EQ(volumes.volumes.at(1).free, Format::bytes(5'000) + QStringLiteral(" · 100%"));
    EXPECT_EQ(volumes.volumes.at(1).freeColor, palette.primary);
}

TEST(DiskPage, ListsExternalDisksWhileShownWithEjectLinksForEjectableOnes)
{
    DiskPageFixture f;
    // Two USB disks that differ in the flag passed to usb(). Both must be listed, but one eject
    // link is expected.
    f.setMounts({{"/media/u/Stick", "/dev/sdb1", 64'000'000'000, 16'000'000'000, DiskPageFixture::usb()},
                 {"/media/u/Fixed", "/dev/sdc1", 64'000'000'000, 16'000'000'000, DiskPageFixture::usb(false)}});
    f.disk->tick();
    int made = 0;
    DiskPageServices services;
    services.ejectControls = [&] {
        ++made;
        EjectionServices ejection;
        ejection.defaults = &f.defaults;
        return std::make_unique<PageEjectControls>(*f.disk, ejection);
    };
    DiskPage *page = nullptr;
    // The frame calls this builder while it is being constructed and takes over the page it
    // returns. The raw pointer is kept for the checks and is valid only as long as the frame
    // lives.
    auto frame = std::make_unique<PillarPage>(Pillar::disk, f.defaults, [&](PillarPage &p) {
        page = new DiskPage(p, *f.disk, f.feed, *f.alerts, *f.history, *f.scanner, f.defaults, f.clock,
                            services);
        return page;
    });
    frame->resize(900, 800);
    page->refreshNow();
    // The controls are made once, before the page has ever been shown.
    EXPECT_EQ(made, 1);
    // The monitor already knows the mounts, but a hidden page is not a viewer of the list, so a
    // refresh leaves the rows empty.
    EXPECT_EQ(f.disk->externalVolumes().listViewers(), 0);
    EXPECT_TRUE(page->volumesBlock()->rows().isEmpty());
    EXPECT_TRUE(page->healthBlock()->isHidden());
    EXPECT_EQ(page->processesBlock()->emptyLabel()->text(),
              QStringLiteral("No app is reading or writing to the disk right now."));

    frame->show();
    EXPECT_EQ(f.disk->externalVolumes().listViewers(), 1);
    // The list is read after the page registers, so the fixture has to settle before the refresh
    // can show any rows.
    f.settle();
    page->refreshNow();
    ASSERT_EQ(page->volumesBlock()->rows().size(), 2);
    EXPECT_FALSE(page->volumesBlock()->isHidden());
    EXPECT_EQ(page->volumesBlock()->ejectButtons().size(), 1);

    // Destroys the page while it is still shown. The viewer must be given back on this path too,
    // not just on hiding.
    frame.reset();
    EXPECT_EQ(f.disk->externalVolumes().listViewers(), 0);
}

namespace {

// Eject controls that count what they make.
struct TallyingEjectControls final : VolumeEjectControls
{
    // Counts buttons and not results, so one row adds exactly one.
    int made = 0;
    QWidget *makeButton(const ExternalVolume &, QWidget *parent) override
    {
        ++made;
        return new QWidget(parent);
    }
    QWidget *makeResult(const ExternalVolume &, QWidget *parent) override { return new QWidget(parent); }
    void prune(const QList<ExternalVolume> &) override {}
};

} // namespace

// A volume's free space changes every few seconds; its eject link (and a
// question or quit link under it) must stay, only the figures change.
TEST(DiskPage, ExternalVolumeRowsArePatchedNotRebuilt)
{
    const Palette &palette = ThemeState::shared().palette();
    TallyingEjectControls controls;
    // The block gets a plain pointer and does not own the controls; they are declared first so
    // that they are destroyed after it.
    ExternalVolumesBlock block(&controls);
    const ExternalVolume stick{QStringLiteral("/media/a/Stick"), QStringLiteral("Stick"), 64, 32, QStringLiteral("/dev/sdb1"), true};
    const ExternalVolume card{QStringLiteral("/media/a/Card"), QStringLiteral("Card"), 16, 8, QStringLiteral("/dev/sdc1"), true};
    const auto row = [&](ExternalVolume volume, const char *free) {
        return ExternalVolumeRow{volume, QStringLiteral("64 B"), QString::fromUtf8(free), palette.primary};
    };
    block.setRows({row(stick, "32 B · 50%"), row(card, "8 B · 50%")});
    ASSERT_EQ(controls.made, 2);
    // A QPointer turns null when its widget is deleted, so it tells a kept link from a rebuilt
    // one, which a plain pointer could not.
    const QList<QPointer<QWidget>> buttons{block.ejectButtons().at(0), block.ejectButtons().at(1)};

    // Same path, name and device with a new free space: the row must count as the same volume.
    ExternalVolume fuller = stick;
    fuller.availableBytes = 16;
    block.setRows({row(fuller, "16 B · 25%"), row(card, "8 B · 50%")});
    EXPECT_EQ(controls.made, 2);
    EXPECT_TRUE(buttons.at(0) && buttons.at(1));
    QStringList texts;
    // Gathers the texts of the whole block, so the old figure would also be found if it were left
    // in a second label beside the new one.
    for (const ClampedText *text : block.findChildren<ClampedText *>())
        texts.append(text->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("16 B · 25%"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("32 B · 50%")));

    // Another volume in a row's place gets its own controls; a volume gone takes its row.
    block.setRows({row(card, "8 B · 50%")});
    // Card moves up into the place of Stick. It already had a link in the second row, but rows are
    // matched by position, so the first row makes a third one.
    EXPECT_EQ(controls.made, 3);
    EXPECT_EQ(block.ejectButtons().size(), 1);
    // No event loop runs before this check, so the old link has to be deleted by the time setRows
    // returns, not merely scheduled for it.
    EXPECT_TRUE(buttons.at(0).isNull());
}
