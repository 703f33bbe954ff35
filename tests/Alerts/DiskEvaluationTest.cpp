/*
 * Checks the disk alerts: free space on the startup volume, a forecast of when it fills up, nearly
 * full external volumes and the health of the SSD. Evaluation has two stages: systemDiskStatus
 * judges the startup volume, and diskStatus takes that result with the same reading and lets
 * external volumes or a drive problem replace it. Tests that need just the startup volume stop
 * after the first stage. Limits are settings read through the fixture, so a test that changes one
 * has to restore it before relying on the default again.
 */
#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;
// With a total of 10^12 bytes, 10 GB is one percent, so the percentages can be read off the byte
// counts.
constexpr std::uint64_t total = 1'000'000'000'000;

// The size defaults to the round total; passing an empty optional or zero makes the share of free
// space unknown.
DiskReading startup(std::optional<std::uint64_t> available, std::optional<std::uint64_t> size = total)
{
    DiskReading disk = emptyDiskReading();
    disk.volumeName = QStringLiteral("root");
    disk.availableBytes = available;
    disk.totalBytes = size;
    return disk;
}

// Samples every 10 s over the last hour, falling by `rate` bytes a second to `latest` now.
QList<Sample> falling(const Clock &clock, double latest, double rate)
{
    QList<Sample> samples;
    // The loop gives 361 samples, oldest first, and the last one lies at now with exactly the
    // latest value. Older samples hold rate × age more, so a negative rate describes growing free
    // space.
    for (int ago = 3600; ago >= 0; ago -= 10)
        samples.append({int(samples.size()), clock.now().addSecs(-ago), latest + rate * ago});
    return samples;
}

ExternalVolume volume(const QString &name, std::uint64_t available, std::uint64_t size)
{
    ExternalVolume v;
    v.path = QStringLiteral("/media/") + name;
    v.name = name;
    v.availableBytes = available;
    v.totalBytes = size;
    return v;
}

QString spaceAdvice()
{
    return QStringLiteral("Open the Disk page and use Space by folder to see what takes up the most room.");
}

} // namespace

TEST(DiskStatus, WalksThroughTheLevelsWithTheirTexts)
{
    EngineFixture f;
    struct Step
    {
        std::uint64_t available;
        L level;
        const char *summary;
    };
    // Both bounds inclusive: 5.0 % is critical, 5.1 % and 10.0 % warnings, 10.1 % normal.
    const Step steps[] = {
        {101'000'000'000, L::normal, "Plenty of space · %1 free"}, {100'000'000'000, L::warning, "Getting full · %1 free"},
        {51'000'000'000, L::warning, "Getting full · %1 free"},    {50'000'000'000, L::critical, "Almost full · %1 free"},
        {101'000'000'000, L::normal, "Plenty of space · %1 free"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.available);
        const DiskReading disk = startup(step.available);
        // The startup status has to exist before the second stage. With no external volumes and no
        // SSD data set by this test, it should come through unchanged.
        const PillarStatus system = f.engine->disk().systemDiskStatus(disk);
        const PillarStatus status = f.engine->disk().diskStatus(system, disk);
        const QString free = Format::bytes(step.available);
        EXPECT_EQ(status.pillar, Pillar::disk);
        EXPECT_EQ(status.level, step.level);
        EXPECT_EQ(status.summary, QString::fromUtf8(step.summary).arg(free));
        EXPECT_EQ(status.title, QStringLiteral("Disk is almost full"));
        // The percentage in the message has no decimals, so 51 GB and 50 GB both read as 5%
        // although their levels differ.
        EXPECT_EQ(status.message, QStringLiteral("Only %1 free (%2%) on root.")
                                      .arg(free, Format::number(double(step.available) * 100 / double(total), 0)));
        if (step.level == L::normal)
            EXPECT_EQ(status.advice, std::nullopt);
        else
            EXPECT_EQ(status.advice, spaceAdvice());
    }
}

TEST(DiskStatus, UnknownSpaceIsNormalWithDashes)
{
    EngineFixture f;
    const QString dash = QStringLiteral("\u2014");
    // The share can't be worked out if either number is missing, nor with a size of zero, which
    // would be a division by zero.
    for (const DiskReading &disk : {startup(std::nullopt), startup(5, 0), startup(std::nullopt, std::nullopt)}) {
        const PillarStatus status = f.engine->disk().systemDiskStatus(disk);
        EXPECT_EQ(status.level, L::normal);
        EXPECT_EQ(status.advice, std::nullopt);
    }
    const PillarStatus status = f.engine->disk().systemDiskStatus(startup(std::nullopt));
    EXPECT_EQ(status.summary, QStringLiteral("Plenty of space · %1 free").arg(dash));
    // Free space and percentage both become a dash, so one placeholder serves twice and the
    // percent sign disappears.
    EXPECT_EQ(status.message, QStringLiteral("Only %1 free (%1) on root.").arg(dash));

    // The projection still runs on the history when the total is known.
    DiskReading filling = startup(std::nullopt);
    // The history ends at 56 GB, 600 s above the 50 GB that make up 5 % of the total. The summary
    // still shows a dash because the reading itself has no free space.
    filling.availableHistory = falling(f.clock, 50'000'000'000 + 600 * 1e7, 1e7);
    EXPECT_EQ(f.engine->disk().systemDiskStatus(filling).summary, QStringLiteral("Filling up · %1 free").arg(dash));
}

TEST(DiskStatus, FillingProjectionWithinSixHours)
{
    EngineFixture f;
    const double rate = 1e7; // bytes a second
    // The forecast runs down to 5 % free, not to zero, so the time left is counted from this
    // reserve.
    const double reserve = 0.05 * double(total);
    struct Case
    {
        double secondsLeft;
        bool filling;
        int minutes;
    };
    // Six hours are 21,600 s, and that bound is included. Minutes are rounded down, 21,599 s to
    // 359, but never to less than one, as the 30 s row shows. With no time left there is no
    // forecast.
    const Case cases[] = {{21599, true, 359}, {21600, true, 360}, {21601, false, 0}, {30, true, 1}, {0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        const double latest = reserve + c.secondsLeft * rate;
        // Free space in the reading is held at 20 % or more, so the ordinary limits stay quiet and
        // the history alone raises the level. With 30 s left the history ends at 50.3 GB while the
        // reading says 200 GB.
        DiskReading disk = startup(std::uint64_t(std::max(latest, 0.2 * double(total))));
        disk.availableHistory = falling(f.clock, latest, rate);
        const PillarStatus status = f.engine->disk().systemDiskStatus(disk);
        const QString free = Format::bytes(*disk.availableBytes);
        if (c.filling) {
            EXPECT_EQ(status.level, L::warning);
            EXPECT_EQ(status.summary, QStringLiteral("Filling up · %1 free").arg(free));
            EXPECT_EQ(status.title, QStringLiteral("Disk is filling up"));
            EXPECT_EQ(status.message, QStringLiteral("At this pace, under 5% free in about %1 on root.")
                                          .arg(Format::duration(c.minutes)));
            EXPECT_EQ(status.advice, spaceAdvice());
        } else {
            EXPECT_EQ(status.level, L::normal);
            EXPECT_EQ(status.summary, QStringLiteral("Plenty of space · %1 free").arg(free));
        }
    }

    // Growing free space projects nothing.
    DiskReading growing = startup(300'000'000'000);
    // The negative rate makes the older samples smaller, so free space rises towards now.
    growing.availableHistory = falling(f.clock, 300'000'000'000, -rate);
    EXPECT_EQ(f.engine->disk().systemDiskStatus(growing).level, L::normal);
}

TEST(DiskStatus, PurgeableSpaceIsNamedFromFiveGigabytes)
{
    EngineFixture f;
    // 8 % free is already a warning, which provides the space advice that the purgeable note is
    // added to.
    DiskReading disk = startup(80'000'000'000);
    disk.purgeableBytes = 4'999'999'999;
    EXPECT_EQ(f.engine->disk().systemDiskStatus(disk).advice, spaceAdvice());
    disk.purgeableBytes = 5'000'000'000;
    EXPECT_EQ(f.engine->disk().systemDiskStatus(disk).advice,
              spaceAdvice() + QStringLiteral(" The system also holds %1 of temporary space it can reclaim when needed.")
                                  .arg(Format::bytes(5'000'000'000)));
}

TEST(DiskStatus, ExternalVolumes)
{
    EngineFixture f;
    DiskReading disk = startup(500'000'000'000);
    // The free shares are 4 %, 3 % and 6 %, with one volume of size zero. Against the limit of 5 %
    // two are low, and the message lists them by share and not in the order given here.
    disk.externalVolumes = {volume(QStringLiteral("Photos"), 40, 1000), volume(QStringLiteral("Empty"), 0, 0),
                            volume(QStringLiteral("Backup"), 30, 1000), volume(QStringLiteral("Roomy"), 60, 1000)};

    PillarStatus status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(disk), disk);
    EXPECT_EQ(status.level, L::warning);
    EXPECT_EQ(status.summary, QStringLiteral("2 external disks are almost full"));
    EXPECT_EQ(status.title, QStringLiteral("An external disk is almost full"));
    // Lowest free share first.
    EXPECT_EQ(status.message, QStringLiteral("Only %1 free (3%) on Backup. Only %2 free (4%) on Photos.")
                                  .arg(Format::bytes(30), Format::bytes(40)));
    EXPECT_EQ(status.advice, QStringLiteral("Make room on it before copying more. To stop these warnings, turn off "
                                            "external disk alerts in Settings → Alert thresholds."));

    // Removing Backup leaves Photos as the one low volume, and the summary changes from a count to
    // its name.
    disk.externalVolumes.removeAt(2);
    status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(disk), disk);
    EXPECT_EQ(status.summary, QStringLiteral("\u201CPhotos\u201D is almost full · %1 free").arg(Format::bytes(40)));

    // A volume of 0 bytes counts as all free.
    EXPECT_EQ(f.engine->disk().level(volume(QStringLiteral("Empty"), 0, 0)), L::normal);
    // A limit of 100 % shows both rules at once: the empty volume counts as 100 % free, and the
    // bound is inclusive.
    f.defaults->setValue(SettingsKey::externalDiskFreeLimit, 100.0);
    EXPECT_EQ(f.engine->disk().level(volume(QStringLiteral("Empty"), 0, 0)), L::warning);
    // The limit goes back to 5 % because the checks below count on Photos being low and Roomy not.
    f.defaults->setValue(SettingsKey::externalDiskFreeLimit, 5.0);

    // The startup volume's own warning wins.
    DiskReading tight = disk;
    tight.availableBytes = 80'000'000'000;
    status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(tight), tight);
    EXPECT_EQ(status.summary, QStringLiteral("Getting full · %1 free").arg(Format::bytes(80'000'000'000)));

    // Switching the alerts off affects the combined status and the level of a single volume alike;
    // Photos is still at 4 %.
    f.defaults->setValue(SettingsKey::externalDiskAlerts, false);
    status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(disk), disk);
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(f.engine->disk().level(disk.externalVolumes.first()), L::normal);
}

TEST(DiskStatus, SSDHealth)
{
    EngineFixture f;
    SSDHealth health;
    health.availableSparePercent = 100;
    health.availableSpareThreshold = 10;
    health.bytesWritten = 12'000'000'000'000;

    struct Case
    {
        std::uint8_t bits;
        int spare;
        bool trouble;
    };
    // Each listed bit except 0x02 means trouble by itself. The spare has to fall below the
    // threshold of 10: 9 is trouble and 10 is not.
    const Case cases[] = {{0x00, 100, false}, {0x02, 100, false}, {0x01, 100, true}, {0x04, 100, true},
                          {0x08, 100, true},  {0x10, 100, true},  {0x00, 9, true},   {0x00, 10, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.bits));
        // Half the disk is free, so the space gives no alert and the drive alone decides the
        // level.
        DiskReading disk = startup(500'000'000'000);
        health.criticalWarning = c.bits;
        health.availableSparePercent = c.spare;
        disk.ssdHealth = health;
        const PillarStatus status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(disk), disk);
        EXPECT_EQ(status.level, c.trouble ? L::critical : L::normal);
        // The static function has to reach the same verdict as the full evaluation.
        EXPECT_EQ(DiskEvaluator::driveHealth(health).level, c.trouble ? L::critical : L::normal);
        if (c.trouble) {
            EXPECT_EQ(status.summary, QStringLiteral("Drive problem · back up your files"));
            EXPECT_EQ(status.title, QStringLiteral("Your computer's SSD reported a problem"));
            EXPECT_EQ(DiskEvaluator::driveHealth(health).brief, QStringLiteral("Hardware warning"));
        }
    }

    // Wear alone never raises the level; its advice yields to the space advice.
    health.criticalWarning = 0;
    health.availableSparePercent = 100;
    health.percentageUsed = 85;
    DiskReading disk = startup(500'000'000'000);
    disk.ssdHealth = health;
    PillarStatus status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(disk), disk);
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(status.advice,
              QStringLiteral("Your SSD has used 85% of its rated lifespan. Keep your backups up to date."));
    // At 8 % free the space advice replaces the wear advice; the two are not joined.
    disk.availableBytes = 80'000'000'000;
    status = f.engine->disk().diskStatus(f.engine->disk().systemDiskStatus(disk), disk);
    EXPECT_EQ(status.advice, spaceAdvice());

    const DiskEvaluator::DriveHealth worn = DiskEvaluator::driveHealth(health);
    EXPECT_EQ(worn.brief, QStringLiteral("Showing wear · 85% used"));
    EXPECT_EQ(worn.summary, QStringLiteral("Showing wear · 85% of estimated lifespan used · %1 written")
                                .arg(Format::bytes(health.bytesWritten)));
    // 79 % used still reads as healthy while 85 % shows wear. Both remain at the normal level.
    health.percentageUsed = 79;
    EXPECT_EQ(DiskEvaluator::driveHealth(health).brief, QStringLiteral("Healthy · 79% used"));
    EXPECT_EQ(DiskEvaluator::driveHealth(health).level, L::normal);
}

// The system disk is evaluated every second, its sizes change far less often:
// an unchanged reading formats nothing again, a new size or language does.
TEST(DiskStatus, AnUnchangedReadingIsNotFormattedAgain)
{
    EngineFixture f;
    DiskReading disk = startup(200'000'000'000);
    disk.purgeableBytes = 6'000'000'000;
    const PillarStatus first = f.engine->disk().systemDiskStatus(disk);
    // The counter is read after the first evaluation, which has to format its texts. Nothing else
    // may be formatted before the second reading of it, so expected texts are not built in
    // between.
    const std::uint64_t formatted = Format::formattedCount();
    EXPECT_EQ(f.engine->disk().systemDiskStatus(disk), first);
    EXPECT_EQ(Format::formattedCount(), formatted);

    // A changed size must not be answered with the earlier texts.
    disk.availableBytes = 150'000'000'000;
    EXPECT_EQ(f.engine->disk().systemDiskStatus(disk).summary,
              QStringLiteral("Plenty of space · %1 free").arg(Format::bytes(150'000'000'000)));

    // A default-constructed QLocale copies the current default. That default applies to the whole
    // process, so it has to be put back or later tests would format in German.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The reading is the same as in the call before, so the comma shows that a change of locale
    // alone renews the texts. A failed expectation does not leave the test, so the restore below
    // still runs.
    EXPECT_EQ(f.engine->disk().systemDiskStatus(disk).summary, QStringLiteral("Plenty of space · 150,0 GB free"));
    QLocale::setDefault(previous);
}
