/*
 * Checks the charts and the connection path, from plain values up to the widgets that show them.
 * Helpers build samples and plots from one fixed start time, and the plot tests read the scale,
 * layers, captions and axis labels computed from them. The chart widget tests hand over data and
 * then flush the chart's refresher, since what is shown is read only after that. One group paints
 * a chart into an image and compares it with a fresh drawing of the same plot. Tests that compare
 * written numbers or dates set the default locale first, because the texts depend on it.
 */
#include "Core/Format.h"
#include "History/ChartLoads.h"
#include "UI/Charts/DailyDataChart.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Theme/Accessibility.h"
#include "UI/Theme/ConnectionPath.h"
#include "Kit/ThemeState.h"

#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Decimal units, as the byte labels and ticks under test count in steps of 1,000 and not 1,024.
constexpr double chartMB = 1e6;
constexpr double chartGB = 1e9;

// A fixed instant keeps positions and expected dates independent of when the tests run. It is also
// the left edge of the domain in plotOf.
const QDateTime chartStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Samples are numbered from 0 and evenly spaced from the first date. For example, {10, 20, 30}
// with 10 seconds apart puts 10 at the start, 20 at 10 s and 30 at 20 s. An empty list gives no
// samples.
QList<Sample> chartSamples(const QList<double> &values, int secondsApart = 1, const QDateTime &first = chartStart)
{
    QList<Sample> result;
    for (int i = 0; i < values.size(); ++i)
        result.append({i, first.addSecs(qint64(i) * secondsApart), values.at(i)});
    return result;
}

// Sets the default locale for one test and puts the previous one back.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_previous); }

private:
    // Default construction copies the current default locale, and members are initialized before
    // the constructor's body runs, so this holds the old locale before it is replaced. Nested
    // guards unwind in reverse order and so restore correctly.
    QLocale m_previous;
};

// The domain is one minute from the start whatever the samples cover. Limit, fixed top and
// stacking are left off unless a test asks for them.
TrendChartPlot plotOf(QList<TrendSeries> series, std::optional<double> yMax = std::nullopt,
                      std::optional<double> threshold = std::nullopt, bool stacked = false)
{
    TrendChartPlot plot;
    plot.series = std::move(series);
    plot.domain = {chartStart, chartStart.addSecs(60)};
    plot.yMax = yMax;
    plot.threshold = threshold;
    plot.stacked = stacked;
    return plot;
}

TEST(TrendChartPlot, ScaleFollowsDataLimitAndFixedTop)
{
    struct Case
    {
        QList<double> values;
        std::optional<double> yMax;
        std::optional<double> threshold;
        double top;
    };
    // The free scale leaves a tenth above the data, so a peak of 4 gives 4.4. A limit of 5 raises
    // the top to 6.6, more than the 5.5 that a tenth above it would give. A fixed top of 100 wins
    // even over a sample of 150, and no data or all zeros give 1 so that the axis keeps a height.
    const QList<Case> cases{
        {{2, 4, 3}, std::nullopt, std::nullopt, 4.4},
        {{2, 4, 3}, std::nullopt, 5, 6.6}, // the limit line keeps room above it
        {{0, 0, 0}, std::nullopt, std::nullopt, 1},
        {{50, 150}, 100, std::nullopt, 100},
        {{}, std::nullopt, std::nullopt, 1},
    };
    for (const Case &c : cases) {
        const TrendChartPlot plot = plotOf({{QStringLiteral("A"), chartSamples(c.values), Qt::blue}}, c.yMax, c.threshold);
        EXPECT_NEAR(plot.top(), c.top, 1e-9) << c.values.size();
        const ChartSpec spec = plot.chart(std::nullopt);
        // The top goes into the spec unchanged, so exact equality holds here, while the line above
        // needs a tolerance for the rounding of the multiplication.
        EXPECT_EQ(spec.yUpper, plot.top());
        EXPECT_EQ(spec.threshold, c.threshold);
        EXPECT_TRUE(spec.showsXAxis && spec.showsYAxis);
        EXPECT_FALSE(spec.thresholdLeading);
        ASSERT_EQ(spec.layers.size(), 1);
        // A single series gets a faint fill. Several unstacked lines get none, and stacked ones a
        // stronger fill, as the next test shows.
        EXPECT_EQ(spec.layers.first().areaOpacity, 0.08);
    }
}

TEST(TrendChartPlot, StacksByPositionAndFillsOnlyWhereAsked)
{
    // The second series is one sample longer than the first, to show what happens where there is
    // nothing to stack on.
    const TrendChartPlot stacked = plotOf({{QStringLiteral("A"), chartSamples({1, 2}), Qt::blue},
                                           {QStringLiteral("B"), chartSamples({3, 4, 5}), Qt::red}},
                                          std::nullopt, std::nullopt, true);
    const QList<ChartLayer> layers = stacked.layers();
    ASSERT_EQ(layers.size(), 2);
    // The second series starts where the first ends at the same index: 1 to 1 + 3 = 4, then 2 to 2
    // + 4 = 6.
    EXPECT_EQ(layers.at(1).points.at(0).low, 1);
    EXPECT_EQ(layers.at(1).points.at(0).high, 4);
    EXPECT_EQ(layers.at(1).points.at(1).low, 2);
    EXPECT_EQ(layers.at(1).points.at(1).high, 6);
    // Beyond the shorter series below it, a point starts again from the bottom.
    EXPECT_EQ(layers.at(1).points.at(2).low, 0);
    EXPECT_EQ(layers.at(1).points.at(2).high, 5);
    EXPECT_EQ(layers.at(0).areaOpacity, 0.35);
    EXPECT_EQ(layers.at(1).areaOpacity, 0.35);
    // The scale follows the stacked sums and not the single values: the highest point is 6, and a
    // tenth above it gives 6.6.
    EXPECT_NEAR(stacked.top(), 6.6, 1e-9);

    // The same data without stacking: each series is measured from 0 again and drawn as a bare
    // line, as overlapping fills would hide one another.
    TrendChartPlot lines = stacked;
    lines.stacked = false;
    for (const ChartLayer &layer : lines.layers()) {
        EXPECT_EQ(layer.areaOpacity, 0);
        EXPECT_TRUE(layer.showsLine);
    }
    EXPECT_EQ(lines.layers().at(1).points.at(0).low, 0);
}

TEST(TrendChartPlot, NearestSampleTakesTheEarlierOnATie)
{
    // The samples stand at 0, 10 and 20 seconds, so the tie between the first two is at 5 seconds.
    // One millisecond more decides for the later sample, which shows that distances are not cut to
    // whole seconds.
    const QList<Sample> values = chartSamples({10, 20, 30}, 10);
    EXPECT_EQ(nearest(values, chartStart.addSecs(5)), 10);     // half-way
    EXPECT_EQ(nearest(values, chartStart.addMSecs(5001)), 20); // just past half-way
    // A date far beyond the last sample still gives that sample, while an empty list gives no
    // value at all.
    EXPECT_EQ(nearest(values, chartStart.addSecs(500)), 30);
    EXPECT_EQ(nearest({}, chartStart), std::nullopt);
}

TEST(TrendChartPlot, CaptionIsLegendAndReadout)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // One second after the start is exactly the second sample, so the read-outs below are 4 and 7.
    const QDateTime hover = chartStart.addSecs(1);

    TrendChartPlot one = plotOf({{QStringLiteral("Memory"), chartSamples({2, 4, 3}), Qt::blue}});
    one.format = [](double v) { return Format::number(v, 0) + QStringLiteral("%"); };
    // One series needs no legend, so without a hover its caption is empty. With a hover it gives
    // the date and the value, still without a swatch.
    EXPECT_EQ(one.caption(std::nullopt), TrendCaption{});
    const TrendCaption hovered = one.caption(hover);
    ASSERT_TRUE(hovered.date);
    EXPECT_EQ(*hovered.date, readoutFormat(TimeRange::oneMinute, hover));
    ASSERT_EQ(hovered.items.size(), 1);
    EXPECT_FALSE(hovered.items.first().showsSwatch);
    EXPECT_EQ(hovered.items.first().value, QStringLiteral("4%"));

    // Two series: swatches and names always; a series without samples gives no value.
    const TrendChartPlot two = plotOf({{QStringLiteral("Read"), chartSamples({5, 7}), Qt::blue},
                                       {QStringLiteral("Write"), {}, Qt::red}});
    const TrendCaption legend = two.caption(std::nullopt);
    ASSERT_EQ(legend.items.size(), 2);
    EXPECT_TRUE(legend.items.at(0).showsSwatch && legend.items.at(1).showsSwatch);
    // The legend lists both names without values until the pointer picks a date.
    EXPECT_FALSE(legend.items.at(0).value);
    const TrendCaption readout = two.caption(hover);
    EXPECT_EQ(readout.items.at(0).value, QStringLiteral("7"));
    EXPECT_FALSE(readout.items.at(1).value);

    EXPECT_EQ(two.accessibleName(), QStringLiteral("Read, Write"));
    // With no hover, the spoken value gives the last sample of each series and leaves out a series
    // that has none.
    EXPECT_EQ(two.accessibleValue(), QStringLiteral("Read 7"));
}

TEST(TrendChartPlot, RangeDateFormats)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The formats write local time, so the date is built in the system's time zone and reads
    // 3:04:05 PM wherever the test runs. The odd seconds make it visible whether a format includes
    // them.
    const QDateTime date(QDate(2026, 5, 14), QTime(15, 4, 5), QTimeZone::systemTimeZone());
    // Week: weekday and day on the axis; the read-out adds hour and minute.
    const QString axis = axisFormat(TimeRange::week, date);
    EXPECT_TRUE(axis.contains(QStringLiteral("Thu")) && axis.contains(QStringLiteral("14"))) << axis.toStdString();
    EXPECT_FALSE(axis.contains(QStringLiteral("3:04")));
    const QString readout = readoutFormat(TimeRange::week, date);
    EXPECT_TRUE(readout.contains(QStringLiteral("Thu")) && readout.contains(QStringLiteral("3:04")))
        << readout.toStdString();
    // The week read-out stops at the minute, so the five seconds must not show.
    EXPECT_FALSE(readout.contains(QStringLiteral(":05")));
    // ICU puts a narrow no-break space before the marker.
    const auto plain = [](QString text) { return text.replace(QChar(0x202F), QLatin1Char(' ')); };
    EXPECT_EQ(plain(axisFormat(TimeRange::oneHour, date)), QStringLiteral("3:04 PM"));
    EXPECT_EQ(plain(axisFormat(TimeRange::oneMinute, date)), QStringLiteral("3:04:05 PM"));
    EXPECT_EQ(plain(readoutFormat(TimeRange::day, date)), QStringLiteral("3:04:05 PM"));
}

// Each range's time axis labels its four ticks (at 1/8, 3/8, 5/8 and 7/8 of
// the span) so that they read as evenly apart: no minute skipped or repeated.
TEST(TrendChartPlot, TimeAxisLabelsEveryTickApart)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime start(QDate(2026, 5, 14), QTime(15, 0, 0), QTimeZone::systemTimeZone());
    const struct
    {
        TimeRange range;
        qint64 seconds;
    } cases[] = {{TimeRange::oneMinute, 60}, {TimeRange::fiveMinutes, 300}, {TimeRange::oneHour, 3600}, {TimeRange::day, 86400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.range));
        QList<QTime> read;
        // For one minute the ticks fall at 7.5, 22.5, 37.5 and 52.5 seconds. For a day starting at
        // 15:00 they fall at 18:00, 0:00, 6:00 and 12:00.
        for (const double fraction : {1.0 / 8, 3.0 / 8, 5.0 / 8, 7.0 / 8}) {
            QString label = axisFormat(c.range, start.addMSecs(qint64(fraction * c.seconds * 1000)));
            label.replace(QChar(0x202F), QLatin1Char(' '));
            // The longer form with seconds is tried first. A label that stops at the minute does
            // not match it and is read by the second form.
            QTime time = QTime::fromString(label, QStringLiteral("h:mm:ss AP"));
            if (!time.isValid())
                time = QTime::fromString(label, QStringLiteral("h:mm AP"));
            ASSERT_TRUE(time.isValid()) << label.toStdString();
            read.append(time);
        }
        // Read back, the labels stand as far apart as the ticks, give or take what they round away.
        const int spacing = int(c.seconds / 4);
        for (qsizetype i = 1; i < read.size(); ++i) {
            // Labels carry no date, so a step across midnight reads as negative. From 18:00 to
            // 0:00 is -64,800 seconds, and adding a day before the remainder gives the true
            // 21,600.
            const int apart = (read.at(i - 1).secsTo(read.at(i)) + 86400) % 86400;
            // Five minutes have ticks 75 seconds apart and a tolerance of 19.75. Labels without
            // seconds would read 0, 1, 3 and 4 minutes past, and the step of 120 seconds would
            // fail.
            EXPECT_NEAR(apart, spacing, spacing / 4.0 + 1) << read.at(i - 1).toString().toStdString() << " → "
                                                           << read.at(i).toString().toStdString();
        }
    }
}

TEST(TrendChart, RedrawsOnlyForChangesThatShowAndHoversWithThePointer)
{
    // The clock stands at the end of the sampled minute, so the one-minute range covers the
    // samples and its left edge is the start time.
    FakeClock clock(chartStart.addSecs(60));
    TrendChart chart(clock);
    chart.resize(400, 140);
    auto *placeholder = new QLabel(QStringLiteral("empty"));
    chart.setPlaceholder(placeholder);
    chart.setSeries({{QStringLiteral("CPU"), {}, Qt::blue}}, TimeRange::oneMinute);
    chart.refresher().flush();
    // The chart is not on screen, so isVisible would be false either way. isHidden tells whether
    // the label itself was hidden.
    EXPECT_FALSE(placeholder->isHidden());

    const QList<TrendSeries> series{{QStringLiteral("CPU"), chartSamples({10, 30, 20}, 20), Qt::blue}};
    chart.setSeries(series, TimeRange::oneMinute);
    chart.refresher().flush();
    EXPECT_TRUE(placeholder->isHidden());
    // Taken after the flush, so that the next comparison sees just the effect of the format
    // change.
    const int changes = chart.changes();
    // Only the format changed: nothing to redraw.
    chart.setSeries(series, TimeRange::oneMinute, 0, std::nullopt, std::nullopt, false, false,
                    [](double v) { return QString::number(v) + QStringLiteral(" %"); });
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), changes);
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("CPU"));
    // The spoken value is the last sample. It reads without the new " %", as a change of format
    // alone does not replace what is shown.
    EXPECT_EQ(Accessibility::value(&chart), QStringLiteral("CPU 20"));

    // The event is sent straight to the widget, so no real pointer is needed. The y position lies
    // below the caption row, and x is close to the left edge.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 80), chart.mapToGlobal(QPointF(5, 80)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    ASSERT_TRUE(chart.hoverDate());
    // Across the full width of 400, 5 pixels are 0.75 seconds of the 60, so two seconds allow for
    // a plot area somewhat narrower than the widget.
    EXPECT_LE(std::abs(chart.hoverDate()->secsTo(chartStart)), 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    EXPECT_FALSE(chart.hoverDate());
}

namespace {

// The chart part of a trend chart widget (below its caption row) as it paints
// itself, and as the engine draws the shown plot afresh.
QImage trendChartArea(TrendChart &chart, int scale)
{
    // The image is sized in device pixels, and the ratio set next lets the widget paint in its own
    // logical units. Without both, a scale of 2 would not give the sharper picture to compare.
    QImage image(chart.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // on white, like the fresh drawing
    // QImage::copy counts device pixels, so the caption row and the gap below it must be scaled
    // before they are cut off.
    const int top = (TrendChart::captionHeight + TrendChart::spacing) * scale;
    return image.copy(0, top, image.width(), image.height() - top);
}

QImage trendChartDrawnAfresh(const TrendChart &chart, int scale)
{
    // Logical units here, unlike in the function above: the painter applies the image's ratio, so
    // the engine gets the unscaled size.
    const int top = TrendChart::captionHeight + TrendChart::spacing;
    const QSize size(chart.width(), chart.height() - top);
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Draws from the plot the chart currently shows, with its current hover date. The chart must
    // have been flushed with data before, as the shown state is dereferenced without a check.
    ChartEngine::draw(painter, chart.shown()->plot.chart(chart.hoverDate()), size, ThemeState::shared().palette());
    return image;
}

// How many pixels differ by more than a rounding step in some channel.
int differingPixels(const QImage &a, const QImage &b)
{
    // Images of different size cannot be compared pixel by pixel, so the whole larger area counts
    // as different and the mismatch cannot pass as zero.
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3
                || std::abs(qBlue(p) - qBlue(q)) > 3)
                ++count;
        }
    return count;
}

} // namespace

// What the chart keeps between paints is redrawn whenever the data, the size
// or the scale change; a hover draws its read-out over it.
TEST(TrendChart, KeptPictureFollowsDataSizeScaleAndHover)
{
    FakeClock clock(chartStart.addSecs(60));
    TrendChart chart(clock);
    chart.resize(300, 140);
    // Ten values six seconds apart cover 0 to 54 seconds of the minute. The flush is part of the
    // helper because both pictures read the shown plot.
    const auto show = [&](const QList<double> &values) {
        chart.setSeries({{QStringLiteral("CPU"), chartSamples(values, 6), QColor(10, 132, 255)}},
                        TimeRange::oneMinute, 0, std::nullopt, 50.0);
        chart.refresher().flush();
    };
    // The painted image comes back to the caller, so that one step can also be compared with an
    // earlier one.
    const auto matches = [&](int scale) {
        const QImage painted = trendChartArea(chart, scale);
        const QImage afresh = trendChartDrawnAfresh(chart, scale);
        EXPECT_EQ(differingPixels(painted, afresh), 0) << "scale " << scale;
        return painted;
    };
    show({10, 30, 20, 45, 5, 25, 35, 15, 40, 10});
    const QImage first = matches(1);
    show({40, 5, 35, 10, 45, 15, 20, 30, 5, 25});
    // Without this check, a chart that kept its first picture and its first plot would still match
    // its own fresh drawing.
    EXPECT_GT(differingPixels(matches(1), first), 0); // the new data shows
    // The data stay the same and only the scale changes, so a picture kept at scale 1 must not be
    // stretched to 2.
    matches(2);
    // At 18 seconds the hover falls on a sample. The next one, at 40 seconds, falls between those
    // at 36 and 42, and goes back to scale 1 at the same time.
    chart.setHoverDate(chartStart.addSecs(18));
    matches(2);
    chart.setHoverDate(chartStart.addSecs(40));
    matches(1);
    chart.setHoverDate(std::nullopt);
    // Clearing the hover and resizing come together, so neither the old read-out nor the old size
    // may remain.
    chart.resize(360, 170);
    matches(1);
}

TEST(TrendChart, EmptyChartCountsAsNoDataWhileHeld)
{
    FakeClock clock(chartStart);
    ChartLoads loads(clock);
    // A load is begun and not ended before the chart gets its empty data, which is the held state
    // this test is about.
    loads.begin();
    TrendChart chart(clock);
    chart.setChartLoads(&loads);
    chart.setSeries({}, TimeRange::oneMinute);
    chart.refresher().flush();
    ASSERT_TRUE(chart.shown());
    // The chart does have a shown state, but a fully transparent one. The assertion before it
    // guards the dereference.
    EXPECT_EQ(chart.shown()->opacity, 0);
}

TEST(DailyDataPlot, ByteAxisLabelsAreDecimal)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The unit is picked before rounding: one byte below a gigabyte stays in megabytes, and
    // 999.999999 rounds to "1,000 MB" instead of "1.0 GB". Negative values and NaN read as zero,
    // so that the axis does not print nonsense.
    const QList<std::pair<double, QString>> cases{
        {1.5 * chartGB, QStringLiteral("1.5 GB")},
        {500 * chartMB, QStringLiteral("500 MB")},
        {0, QStringLiteral("0 KB")},
        {-4096, QStringLiteral("0 KB")},
        {chartGB, QStringLiteral("1.0 GB")},
        {chartGB - 1, QStringLiteral("1,000 MB")},
        {NAN, QStringLiteral("0 KB")},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(DailyDataPlot::byteLabel(value), text) << value;
}

TEST(DailyDataPlot, AboutThreeRoundTicksCoverThePeak)
{
    // The ticks run in round steps until they reach the peak: 700 MB takes steps of 250 MB and
    // ends at 750 MB. A peak that is itself a tick, such as 1.5 GB, ends the list. One byte still
    // gets a step of a whole megabyte.
    const QList<std::pair<double, QList<double>>> cases{
        {5 * chartMB, {0, 2 * chartMB, 4 * chartMB, 6 * chartMB}},
        {1.5 * chartGB, {0, 0.5 * chartGB, 1 * chartGB, 1.5 * chartGB}},
        {700 * chartMB, {0, 250 * chartMB, 500 * chartMB, 750 * chartMB}},
        {12 * chartGB, {0, 5 * chartGB, 10 * chartGB, 15 * chartGB}},
        {1, {0, chartMB}},
    };
    for (const auto &[peak, ticks] : cases)
        EXPECT_EQ(DailyDataPlot::byteTicks(peak), ticks) << peak;
    // An absurdly large peak must still end in a handful of ticks and not in an endless list.
    EXPECT_LE(DailyDataPlot::byteTicks(1e30).size(), 4);
}

TEST(DailyDataPlot, DataAndDays)
{
    // The extra parentheses are needed because the preprocessor would split the macro's argument
    // at the commas inside the braces.
    EXPECT_FALSE((DailyDataPlot{{}, {}}.hasData()));
    // Samples that are all zero count as no data, just like empty lists.
    EXPECT_FALSE((DailyDataPlot{chartSamples({0, 0}, 86400), chartSamples({0}, 86400)}.hasData()));
    EXPECT_TRUE((DailyDataPlot{chartSamples({5 * chartMB}), {}}.hasData()));

    const QTimeZone utc = QTimeZone::utc();
    // Noon keeps the samples well inside their day, and grouping is done in the same zone as the
    // dates are built in.
    const QDateTime noon(QDate(2026, 5, 11), QTime(12, 0), utc);
    QList<Sample> download = chartSamples({1, 2, 3, 4, 5, 6, 7}, 86400, noon);
    download.append({99, noon.addSecs(3600), 10});  // a second sample on the first day adds up
    // Downloads run from 11 to 17 May and this upload falls on the 20th, so the 18th and 19th have
    // no samples. They are still listed with zeros, which makes ten days and keeps the bars evenly
    // spaced.
    const QList<Sample> upload = chartSamples({1}, 86400, noon.addDays(9)); // leaves a gap
    const QList<DailyDataPlot::Day> days = DailyDataPlot{download, upload}.days(utc);
    ASSERT_EQ(days.size(), 10);
    // The first day adds the late sample to its own: 1 + 10 = 11.
    EXPECT_EQ(days.first(), (DailyDataPlot::Day{QDate(2026, 5, 11), 11, 0}));
    EXPECT_EQ(days.at(7), (DailyDataPlot::Day{QDate(2026, 5, 18), 0, 0}));
    EXPECT_EQ(days.last(), (DailyDataPlot::Day{QDate(2026, 5, 20), 0, 1}));

    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString label = DailyDataPlot::dayLabel(QDate(2026, 5, 11));
    EXPECT_TRUE(label.contains(QStringLiteral("Mon")) && label.contains(QStringLiteral("11"))) << label.toStdString();
}

TEST(DailyDataChart, PlaceholderWhileAllZero)
{
    DailyDataChart chart;
    auto *placeholder = new QLabel;
    chart.setPlaceholder(placeholder);
    // Two days of zeros still show the placeholder. One day with traffic is enough to hide it
    // below.
    chart.setData(chartSamples({0, 0}, 86400), {});
    chart.refresher().flush();
    EXPECT_FALSE(placeholder->isHidden());
    chart.setData(chartSamples({0, 5 * chartMB}, 86400), {});
    chart.refresher().flush();
    EXPECT_TRUE(placeholder->isHidden());
}

using Stops = ConnectionPathStops;
using Caption = Stops::Caption;

TEST(ConnectionPath, CaptionTexts)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The number of decimals is chosen before rounding: 9.96 is below 10, keeps one decimal and so
    // reads "10.0", while 10.4 reads "10".
    EXPECT_EQ(Caption::latency(9.96).text(), QStringLiteral("10.0 ms"));
    EXPECT_EQ(Caption::latency(10.4).text(), QStringLiteral("10 ms"));
    EXPECT_EQ(Caption::of(Caption::Kind::unknown).text(), QStringLiteral("\u2014"));
    EXPECT_EQ(Caption::signal(WiFiQuality::weak).text(), QStringLiteral("Weak signal"));
    // Latencies compare by value, so even a tenth of a millisecond makes another caption.
    EXPECT_NE(Caption::latency(4.2), Caption::latency(4.3));
    // Signal and latency mean nothing for this kind, so leftovers in those fields must not make
    // two captions differ.
    EXPECT_EQ(Caption::of(Caption::Kind::off), (Caption{Caption::Kind::off, WiFiQuality::weak, 7}));
    // This guard nests inside the English one and is destroyed first. The caption is written when
    // text() is called, so the comma appears at once.
    const LocaleGuard portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(Caption::latency(4.2).text(), QStringLiteral("4,2 ms"));
}

TEST(ConnectionPath, SpokenLabels)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case
    {
        QString title;
        QStringList tags;
        Stops::Stop stop;
        QString spoken;
    };
    // The label is the title with its tags, then the caption, then a word for the level. An
    // unknown caption reads "not checked" without the level even when that is critical, and a
    // working one does not say "working" twice.
    const QList<Case> cases{
        {QStringLiteral("Router"), {}, {AlertLevel::normal, Caption::latency(4.2)}, QStringLiteral("Router: 4.2 ms, working")},
        {QStringLiteral("Wi-Fi"), {}, {AlertLevel::warning, Caption::signal(WiFiQuality::weak)},
         QStringLiteral("Wi-Fi: Weak signal, needs attention")},
        {QStringLiteral("Internet"), {QStringLiteral("DNS")}, {AlertLevel::critical, Caption::of(Caption::Kind::noResponse)},
         QStringLiteral("Internet, DNS: No response, problem")},
        {QStringLiteral("Router"), {}, {AlertLevel::critical, Caption::of(Caption::Kind::unknown)},
         QStringLiteral("Router: not checked")},
        {QStringLiteral("Router"), {}, {AlertLevel::normal, Caption::of(Caption::Kind::working)},
         QStringLiteral("Router: working")},
    };
    // The id and the empty field after the title are placeholders, as the spoken label does not
    // depend on them.
    for (const Case &c : cases)
        EXPECT_EQ((Stops::Node{2, c.title, {}, c.stop, c.tags}.accessibilityLabel()), c.spoken);
}

TEST(ConnectionPath, NodesBySymbolAndTags)
{
    Stops path;
    path.link = Stops::Link::wifi;
    // The off state sits on the connection stop, which is node 1, and on a Wi-Fi link it turns the
    // symbol into the crossed-out one.
    path.connection.caption = Caption::of(Caption::Kind::off);
    path.blamesDNS = true;
    path.hasVPN = true;
    QList<Stops::Node> nodes = path.nodes(QStringLiteral("laptopcomputer"));
    ASSERT_EQ(nodes.size(), 4);
    // The computer's symbol is passed in and used as it is, so the diagram can match the symbol
    // chosen for the machine.
    EXPECT_EQ(nodes.at(0).symbol, QStringLiteral("laptopcomputer"));
    EXPECT_EQ(nodes.at(1).symbol, QStringLiteral("wifi.slash"));
    // The tags belong to the last stop and come in a fixed order, the DNS one first.
    EXPECT_EQ(nodes.at(3).tags, (QStringList{QStringLiteral("DNS"), QStringLiteral("VPN")}));
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(nodes.at(id).id, id);

    // Off keeps the normal symbol on other links.
    path.link = Stops::Link::wired;
    EXPECT_EQ(path.nodes({}).at(1).symbol, QStringLiteral("cable.connector"));
    path.link = Stops::Link::other;
    EXPECT_EQ(path.nodes({}).at(1).symbol, QStringLiteral("network"));
    path.blamesDNS = false;
    path.hasVPN = false;
    EXPECT_TRUE(path.nodes({}).at(3).tags.isEmpty());
}

TEST(ConnectionPathDiagram, SpeaksEachStopAndKeepsEqualColumns)
{
    const LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    ConnectionPathDiagram diagram;
    // The stops are given in path order: computer, connection, router, Internet. The two flags at
    // the end turn on the DNS and VPN tags.
    Stops path{Stops::Link::wifi, {AlertLevel::normal, Caption::of(Caption::Kind::working)},
               {AlertLevel::warning, Caption::signal(WiFiQuality::weak)},
               {AlertLevel::normal, Caption::latency(4.2)},
               {AlertLevel::critical, Caption::of(Caption::Kind::noResponse)}, true, true};
    diagram.setPath(path, QStringLiteral("desktopcomputer"));
    diagram.resize(560, 120);
    // Showing the widget and handling the pending events lets the layout run, as the column widths
    // below are not settled before that.
    diagram.show();
    QApplication::processEvents();

    const QStringList expected{QStringLiteral("This computer: working"), QStringLiteral("Wi-Fi: Weak signal, needs attention"),
                               QStringLiteral("Router: 4.2 ms, working"),
                               QStringLiteral("Internet, DNS, VPN: No response, problem")};
    const QList<QWidget *> nodes = diagram.nodeWidgets();
    ASSERT_EQ(nodes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(nodes.at(i));
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->text(QAccessible::Name), expected.at(i));
        // The texts differ a lot in length, yet the columns must stay equal. One pixel of slack
        // covers a width that does not divide evenly.
        EXPECT_NEAR(nodes.at(i)->width(), nodes.at(0)->width(), 1);
    }
}

} // namespace

// The engine's empty and zero-range cases, the same for every chart: a chart
// without samples shows the empty state by itself, and an axis never names
// one value twice (an all-zero traffic chart reads "0 KB/s" once).
TEST(TrendChart, EmptyAndZeroRangeCases)
{
    FakeClock clock(chartStart.addSecs(60));
    TrendChart chart(clock);
    chart.resize(400, 140);
    chart.setSeries({{QStringLiteral("Download"), {}, Qt::blue}}, TimeRange::oneMinute);
    chart.refresher().flush();
    // No placeholder was set here, so the chart must bring one of its own.
    ASSERT_NE(chart.placeholder(), nullptr);
    EXPECT_FALSE(chart.placeholder()->isHidden());

    // The format rounds to whole kilobytes, so ticks at 0 and 1 would both read "0 KB/s". That
    // makes repeated labels likely on an all-zero chart, whose top is 1.
    const auto kilobytes = [](double value) { return QString::number(value / 1024.0, 'f', 0) + QStringLiteral(" KB/s"); };
    const struct
    {
        QList<double> values;
        bool binary;
    } cases[] = {{{0, 0, 0}, false}, {{0, 0, 0}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.binary ? "binary steps" : "decimal steps");
        TrendChartPlot plot = plotOf({{QStringLiteral("Download"), chartSamples(c.values, 20), Qt::blue}});
        plot.binaryAxis = c.binary;
        plot.format = kilobytes;
        const ChartSpec spec = plot.chart(std::nullopt);
        QStringList labels;
        // The ticks come from the engine and the texts from the spec, the pair that decides what
        // stands on the axis.
        for (const double tick : ChartEngine::plot(spec, QSizeF(400, 120)).ticks)
            labels.append(spec.yLabel(tick));
        EXPECT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.count(QStringLiteral("0 KB/s")), 1) << labels.join(QStringLiteral(" | ")).toStdString();
        // A set drops repeated texts, so equal sizes mean that no two ticks read alike.
        EXPECT_EQ(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
    }
    // Zeros are real samples for this chart and hide the placeholder, unlike in the daily data
    // chart, where all zeros count as empty.
    chart.setSeries({{QStringLiteral("Download"), chartSamples({0, 0, 0}, 20), Qt::blue}}, TimeRange::oneMinute);
    chart.refresher().flush();
    EXPECT_TRUE(chart.placeholder()->isHidden());
}
