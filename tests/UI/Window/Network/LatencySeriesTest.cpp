// The latency chart's series: one per target, named and coloured by position.

#include "UI/Window/Pillars/Network/LatencySeries.h"

#include "History/HistoryStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "Kit/Palette.h"
#include "Readings/NetworkMonitorTypes.h"
#include "fakes/FakeClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

// Checks the colours and the contents of the latency chart's series without drawing a chart. The
// first test asks latencySeriesColor for positions 0 to 4. The second passes targets, a router
// probe and a history store on temporary files to latencySeries and reads the list it returns. The
// samples are stamped a few seconds before the fake clock that the store also uses, so they fall
// within the five-minute range whatever the real time is.
TEST(LatencySeries, FirstByLevelOthersFadingGrey)
{
    const Palette palette = Palette::light();
    EXPECT_EQ(latencySeriesColor(0, AlertLevel::normal, palette), palette.accent);
    EXPECT_EQ(latencySeriesColor(0, AlertLevel::warning, palette), palette.orange);
    EXPECT_EQ(latencySeriesColor(0, AlertLevel::critical, palette), palette.red);

    const QColor second = latencySeriesColor(1, AlertLevel::critical, palette);
    // For positions 1 to 4, hence the i - 1 below: the second series is opaque, and each one after
    // it loses 0.2.
    const qreal opacities[] = {1.0, 0.8, 0.6, 0.4};
    for (int i = 1; i <= 4; ++i) {
        // The level passed is critical, yet the colour stays grey: the level counts for position 0
        // alone.
        const QColor color = latencySeriesColor(i, AlertLevel::critical, palette);
        EXPECT_NEAR(color.alphaF(), opacities[i - 1], 0.01) << i;
        // rgb() leaves the opacity out, so the fading doesn't disturb this comparison.
        EXPECT_EQ(color.rgb(), second.rgb()) << i; // one grey
    }
    EXPECT_NE(second.rgb(), palette.accent.rgb());
}

TEST(LatencySeries, OneSeriesPerTargetThenTheRouterWhenItHasSamples)
{
    FakeClock clock;
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")), clock);
    SettingsDefault::registerDefaults(defaults);
    HistoryStore history(dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                         std::nullopt, std::nullopt, defaults, clock);
    QList<PingTarget> targets;
    for (const char *host : {"1.1.1.1", "example.org", "8.8.8.8", "1.0.0.1", "149.112.112.112"})
        targets.append(PingTarget(QString::fromLatin1(host)));
    targets[1].method = LatencyMethod::tcp;
    // The one target with a sample. The others have none and still get a series, unlike the
    // router.
    targets[0].history.append(12, clock.now().addSecs(-10));

    const Palette palette = Palette::dark();
    const auto names = [](const QList<TrendSeries> &series) {
        QStringList list;
        for (const TrendSeries &s : series)
            list.append(s.name);
        return list;
    };
    // A router probe without samples in the range adds nothing.
    RouterProbe router;
    router.address = QStringLiteral("192.168.1.1");
    QList<TrendSeries> series =
        latencySeries(targets, router, AlertLevel::warning, history, TimeRange::fiveMinutes, palette);
    EXPECT_EQ(names(series), QStringList({"1.1.1.1", "example.org (TCP)", "8.8.8.8", "1.0.0.1", "149.112.112.112"}));
    // The warning level passed above colours the first target.
    EXPECT_EQ(series[0].color, palette.orange);
    EXPECT_EQ(series[0].samples.size(), 1);
    EXPECT_NEAR(series[4].color.alphaF(), 0.4, 0.01);

    router.history.append(3, clock.now().addSecs(-5));
    series = latencySeries({}, router, AlertLevel::normal, history, TimeRange::fiveMinutes, palette);
    ASSERT_EQ(names(series), QStringList({"Router"}));
    // The router is fainter than the faintest target, 0.35 against 0.4, and keeps that look even
    // as the only series.
    EXPECT_NEAR(series[0].color.alphaF(), 0.35, 0.01);
    EXPECT_TRUE(latencySeries({}, std::nullopt, AlertLevel::normal, history, TimeRange::fiveMinutes, palette).isEmpty());
}
