/*
 * Checks the alerts for data use: a limit for the current metered connection, a daily limit, and
 * the naming of whoever used the data. Helpers build a healthy connection with a chosen latency,
 * to which a test attaches a metered session or a daily total before calling networkStatus. That
 * call weighs connection quality, the metered limit and the daily limit against each other, and a
 * limit status may then be extended by NetworkCulprits. The blame functions are also tested alone
 * on a status that they modify in place.
 */
#include "Alerts/AlertEngine.h"
#include "Alerts/NetworkCulprits.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace Orlicat;

namespace {

using L = AlertLevel;
// Units are decimal here and in the texts, while the blame thresholds below are binary.
constexpr double MB = 1e6;
constexpr double GB = 1e9;

// A connected reading whose primary target answers in `latency` ms.
NetworkReading measured(const Clock &clock, double latency)
{
    NetworkReading reading;
    reading.isConnected = true;
    PingTarget target(QStringLiteral("1.1.1.1"));
    target.latencyMs = latency;
    target.lossPercent = 0;
    // Ten good results, no loss and equal latencies leave the latency as the one thing that tells
    // these readings apart; any average over the list equals it.
    target.recentResults = QList<bool>(10, true);
    target.recentLatencies = QList<double>(PingTarget::latencyRounds, latency);
    target.history.append(latency, clock.now());
    reading.targets = {target};
    return reading;
}

MeteredSession hotspot(const QDateTime &start, std::uint64_t bytes)
{
    MeteredSession session;
    session.kind = MeteredKind::hotspot;
    session.startedAt = start;
    // Subtracting the quarter keeps the sum exact when the total isn't divisible by four:
    // 499,999,999 splits into 375,000,000 and 124,999,999. The limits are thus tested on both
    // directions added together.
    session.downloadBytes = bytes - bytes / 4;
    session.uploadBytes = bytes / 4;
    return session;
}

AppDataUsage usage(const QString &key, const QString &name, std::uint64_t bytes)
{
    // The whole amount goes into the first byte count, and the second stays zero.
    return {key, name, bytes, 0};
}

} // namespace

TEST(DataLimits, MeteredLinkLimitWalksThroughTheLevels)
{
    EngineFixture f;
    f.defaults->setValue(SettingsKey::meteredDataLimit, 500.0); // 500,000,000 bytes
    const QDateTime start = QDateTime(f.clock.now().date(), QTime(14, 5), Qt::UTC);
    // The message shows the start in the short format of the default locale, so the expected text
    // is built the same way and not written out.
    const QString startText = QLocale().toString(QTime(14, 5), QLocale::ShortFormat);

    struct Step
    {
        double latency;
        std::uint64_t bytes;
        L level;
        const char *summary;
    };
    // The limit is a warning when reached and critical at one and a half times, 750 MB for 500. It
    // replaces the connection quality only if its level is higher: at 160 ms, 500 MB ties and
    // loses, and 750 MB wins.
    const Step steps[] = {
        {30, 499'999'999, L::normal, "Stable"},
        {30, 500'000'000, L::warning, "Hotspot · 500 MB used, over your limit"},
        {160, 500'000'000, L::warning, "Slow · 160 ms"},           // already slow: the limit adds nothing
        {30, 750'000'000, L::critical, "Hotspot · 750 MB used, over your limit"},
        {160, 750'000'000, L::critical, "Hotspot · 750 MB used, over your limit"},
        {230, 750'000'000, L::critical, "Very slow · 230 ms"},     // already critical
        {30, 100'000'000, L::normal, "Stable"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.summary);
        NetworkReading reading = measured(f.clock, step.latency);
        reading.metered = hotspot(start, step.bytes);
        // The arguments after the reading are today's total, the heaviest process, today's top
        // application and the session's top application. Left empty, they keep the daily limit and
        // the blame out of this test.
        const PillarStatus status = f.engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt,
                                                            std::nullopt, {});
        EXPECT_EQ(status.level, step.level);
        EXPECT_TRUE(status.summary.startsWith(QString::fromUtf8(step.summary))) << status.summary.toStdString();
        // Rows where the connection quality wins have another title and message, so the limit text
        // is checked just where the limit status came out.
        if (status.title == QStringLiteral("Data limit for this connection passed")) {
            EXPECT_EQ(status.message, QStringLiteral("%1 used on this connection since %2 (limit 500 MB).")
                                          .arg(Format::number(double(step.bytes) / MB, 0) + QStringLiteral(" MB"),
                                               startText));
        }
    }

    NetworkReading reading = measured(f.clock, 30);
    MeteredSession session = hotspot(start, 572'000'000);
    // The kind of session changes the label in the summary; the limit applies to it in the same
    // way.
    session.kind = MeteredKind::lowData;
    reading.metered = session;
    EXPECT_EQ(f.engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}).summary,
              QStringLiteral("Low Data Mode · 572 MB used, over your limit"));

    // Zero turns the limit off: even 100 GB on the hotspot stays normal.
    f.defaults->setValue(SettingsKey::meteredDataLimit, 0.0);
    reading.metered = hotspot(start, 100'000'000'000);
    EXPECT_EQ(f.engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}).level,
              L::normal);
}

TEST(DataLimits, DailyLimitAndItsTexts)
{
    EngineFixture f;
    // The daily limit is given in gigabytes, the metered one in megabytes.
    f.defaults->setValue(SettingsKey::dataLimit, 2.0);
    f.defaults->setValue(SettingsKey::meteredDataLimit, 500.0);
    // The lambda uses the fixture by reference, so settings changed between calls take effect in
    // the next one.
    const auto evaluate = [&](const NetworkReading &reading, std::optional<double> today) {
        return f.engine->network().networkStatus(reading, today, std::nullopt, std::nullopt, std::nullopt, {});
    };

    NetworkReading reading = measured(f.clock, 30);
    // One byte below the limit is still normal. Reaching it is a warning, and 3 GB, one and a half
    // times 2 GB, is critical.
    EXPECT_EQ(evaluate(reading, 2 * GB - 1).level, L::normal);
    PillarStatus status = evaluate(reading, 2 * GB);
    EXPECT_EQ(status.level, L::warning);
    EXPECT_EQ(status.summary, QStringLiteral("Heavy data use · 2.0 GB today"));
    EXPECT_EQ(status.title, QStringLiteral("Data usage is high today"));
    EXPECT_EQ(status.message, QStringLiteral("2.0 GB used today (limit 2.0 GB)."));

    // A metered-link warning is not outdone by a daily warning, but is by a daily critical.
    reading.metered = hotspot(f.clock.now(), 500'000'000);
    EXPECT_EQ(evaluate(reading, 2 * GB).title, QStringLiteral("Data limit for this connection passed"));
    status = evaluate(reading, 3 * GB);
    EXPECT_EQ(status.level, L::critical);
    EXPECT_EQ(status.summary, QStringLiteral("Heavy data use · 3.0 GB today"));

    // A limit under one gigabyte is printed in megabytes, so 0.5 reads as 500 MB.
    f.defaults->setValue(SettingsKey::dataLimit, 0.5);
    reading.metered.reset();
    EXPECT_EQ(evaluate(reading, GB).message, QStringLiteral("1.0 GB used today (limit 500 MB)."));

    // Absurd totals and limits stay finite numbers in the texts.
    status = evaluate(reading, 1e30);
    // Amounts are capped at 1e18 bytes for the text, which gives 1,000,000 TB.
    EXPECT_EQ(status.message, QStringLiteral("%1 used today (limit 500 MB).")
                                  .arg(Format::number(1e18 / 1e12, 2) + QStringLiteral(" TB")));
    f.defaults->setValue(SettingsKey::dataLimit, 1e30);
    // Levels compare the uncapped values: the limit is 1e30 GB, or 1e39 bytes, so 1e30 bytes are
    // normal and 2e39 are over. In the message both then print as the same capped amount, hence
    // the repeated placeholder.
    EXPECT_EQ(evaluate(reading, 1e30).level, L::normal);
    EXPECT_EQ(evaluate(reading, 2e39).message, QStringLiteral("%1 used today (limit %1).")
                                                   .arg(Format::number(1e18 / 1e12, 2) + QStringLiteral(" TB")));

    f.defaults->setValue(SettingsKey::dataLimit, 0.0);
    EXPECT_EQ(evaluate(reading, 1e15).level, L::normal);
}

TEST(NetworkCulprits, BlameTheTopApplicationThenTheHeaviestProcess)
{
    // Blame appends its sentence to the message, so the text is set again before the calls that
    // check it.
    PillarStatus status;
    status.message = QStringLiteral("Used.");
    const QList<ProcessUsage> running = {processUsage(10, QStringLiteral("curl")),
                                         processUsage(11, QStringLiteral("Browser"))};

    // Under 10 MiB the application is not blamed.
    EXPECT_FALSE(
        NetworkCulprits::blame(usage(QStringLiteral("curl"), QStringLiteral("curl"), 10'485'759), running, status));
    // A false result leaves the status as it was. The amount is one byte short of 10 × 1,048,576.
    EXPECT_EQ(status.message, QStringLiteral("Used."));
    EXPECT_EQ(status.advice, std::nullopt);

    // A process without an application matches its bare name.
    ASSERT_TRUE(
        NetworkCulprits::blame(usage(QStringLiteral("curl"), QStringLiteral("curl"), 10'485'760), running, status));
    EXPECT_EQ(status.message, QStringLiteral("Used. curl used 10 MB."));
    ASSERT_TRUE(status.culprit);
    EXPECT_EQ(status.culprit->id, 10);
    EXPECT_EQ(status.advice, QStringLiteral("If you don't need curl right now, pausing or closing it will save data."));

    // An application no longer running is named, without a culprit.
    status.message = QStringLiteral("Used.");
    ASSERT_TRUE(NetworkCulprits::blame(usage(QStringLiteral("org.example.Sync"), QStringLiteral("Sync"), 1'000'000'000),
                                       running, status));
    EXPECT_EQ(status.message, QStringLiteral("Used. Sync used 1.0 GB."));
    // The status still held curl from the call before, so blame has to clear an old culprit when
    // it finds no running process.
    EXPECT_EQ(status.culprit, std::nullopt);
    status.message = QStringLiteral("Used.");
    NetworkCulprits::blame(usage(QStringLiteral("x"), QStringLiteral("x"), 999'999'999), running, status);
    // The unit is chosen before rounding: one byte under 1 GB stays in megabytes and rounds up to
    // 1,000.
    EXPECT_EQ(status.message, QStringLiteral("Used. x used 1,000 MB."));

    // An application by its desktop id.
    ProcessUsage browser = processUsage(12, QStringLiteral("browser"));
    // The process name differs from the application's name in its first letter, so the match comes
    // from the key.
    browser.historyKey = QStringLiteral("org.example.Browser");
    status = {};
    NetworkCulprits::blame(usage(QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), 50'000'000),
                           {processUsage(10, QStringLiteral("curl")), browser}, status);
    ASSERT_TRUE(status.culprit);
    EXPECT_EQ(status.culprit->id, 12);

    // The heaviest process from 50 KiB/s.
    ProcessUsage heavy = processUsage(20, QStringLiteral("rsync"));
    // One byte a second under 50 × 1,024 = 51,200. Below, 51,000 in and 200 out reach it together,
    // so both directions count.
    heavy.networkIn = 51'199;
    status = {};
    status.message = QStringLiteral("Used.");
    NetworkCulprits::blame(heavy, status);
    EXPECT_EQ(status.message, QStringLiteral("Used."));
    heavy.networkIn = 51'000;
    heavy.networkOut = 200;
    NetworkCulprits::blame(heavy, status);
    EXPECT_EQ(status.message, QStringLiteral("Used. Right now, rsync is using the most (51 KB/s)."));
    EXPECT_EQ(status.culprit->id, 20);
    EXPECT_EQ(status.advice, QStringLiteral("If you don't need rsync right now, pausing or closing it will save data."));
}

TEST(NetworkCulprits, TheEvaluationBlamesOnlyLimitStatuses)
{
    EngineFixture f;
    f.defaults->setValue(SettingsKey::dataLimit, 1.0);
    ProcessUsage heavy = processUsage(20, QStringLiteral("rsync"));
    heavy.networkIn = 2 * MB;
    // 1,000 bytes are far below the blame threshold, which makes the evaluation fall back to the
    // heaviest process.
    const auto small = usage(QStringLiteral("curl"), QStringLiteral("curl"), 1000);
    const auto big = usage(QStringLiteral("curl"), QStringLiteral("curl"), 200'000'000ull);

    NetworkReading reading = measured(f.clock, 30);
    PillarStatus status = f.engine->network().networkStatus(reading, GB, heavy, big, std::nullopt, {});
    EXPECT_EQ(status.message, QStringLiteral("1.0 GB used today (limit 1.0 GB). curl used 200 MB."));
    status = f.engine->network().networkStatus(reading, GB, heavy, small, std::nullopt, {});
    EXPECT_EQ(status.message,
              QStringLiteral("1.0 GB used today (limit 1.0 GB). Right now, rsync is using the most (2.0 MB/s)."));
    // The metered-link status blames the session's top application.
    f.defaults->setValue(SettingsKey::dataLimit, 0.0);
    f.defaults->setValue(SettingsKey::meteredDataLimit, 100.0);
    reading.metered = hotspot(f.clock.now(), 200'000'000ull);
    // The small application is passed for the day and the big one for the session, so the text
    // shows which of them was used.
    status = f.engine->network().networkStatus(reading, GB, heavy, small, big, {});
    EXPECT_TRUE(status.message.endsWith(QStringLiteral(" curl used 200 MB."))) << status.message.toStdString();
    // Other statuses blame no one.
    status = f.engine->network().networkStatus(measured(f.clock, 300), GB, heavy, big, big, {});
    EXPECT_EQ(status.culprit, std::nullopt);
}
