// The main window's charts: trend charts with one or more series, stacked and
// with a limit; the daily data chart; the connection-path diagram.

#include "Gallery.h"

#include "Core/Format.h"
#include "Core/TimeSeries.h"
#include "UI/Charts/DailyDataChart.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Theme/ConnectionPath.h"
#include "Kit/ThemeState.h"
#include "fakes/FakeClock.h"

#include <QLabel>

#include <cmath>

using namespace Orlicat;

namespace {

// The samples and the trend charts take their time from this one clock, so the newest sample falls
// exactly on the chart's present. The static is built at the first call and lives until the
// program ends, which keeps the references held by charts valid.
const FakeClock &trendClock()
{
    static const FakeClock fake(QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC));
    return fake;
}

// Read anew at each call, so a view takes the palette that the shared theme state has when the
// view is built.
const Palette &colours()
{
    return ThemeState::shared().palette();
}

// Spreads the samples evenly so that the first lies the given seconds back and the last is at the
// clock's time. The shape receives the position f, from 0 for the oldest to 1 for the newest. With
// 120 samples over 300 seconds there are 119 steps of about 2.5 seconds.
QList<Sample> sampleSeries(int count, double seconds, const std::function<double(double)> &shape)
{
    QList<Sample> samples;
    const QDateTime now = trendClock().now();
    for (int i = 0; i < count; ++i) {
        // A single sample gets position 1, so it lands on the present and the division by count -
        // 1 = 0 is avoided.
        const double f = count > 1 ? double(i) / (count - 1) : 1.0;
        // The offset is zero or negative: over 300 seconds, f = 0 gives -300000 ms and f = 1 gives
        // 0.
        samples.append({i, now.addMSecs(qint64((f - 1) * seconds * 1000)), shape(f)});
    }
    return samples;
}

// Fixes the height alone and leaves the width to the layout. Returning the same pointer lets the
// call sit inside a captioned() argument.
QWidget *sizedChart(QWidget *widget, int height)
{
    widget->setFixedHeight(height);
    return widget;
}

QWidget *placeholder()
{
    // Stands in for the shared empty-chart placeholder.
    auto *label = new QLabel(QStringLiteral("(placeholder shown without data)"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Expects values already on a 0 to 100 scale; a fraction such as 0.48 is not multiplied up.
QString percent(double value)
{
    return Format::number(value, 0) + QStringLiteral("%");
}

QWidget *trendSingle()
{
    auto *chart = new TrendChart(trendClock());
    // The shape stays between 42 and 74 (48 + 20 + 6 at most), so the line never reaches the limit
    // of 85.
    chart->setSeries({{QStringLiteral("Memory"), sampleSeries(120, 300, [](double f) { return 48 + 20 * f + 6 * std::sin(f * 30); }),
                       colours().accent}},
                     TimeRange::fiveMinutes, 0, 100, 85, false, false, percent);
    auto *hovered = new TrendChart(trendClock());
    hovered->setSeries({{QStringLiteral("Latency"), sampleSeries(60, 3600, [](double f) { return 20 + 12 * std::abs(std::sin(f * 9)); }),
                         colours().accent}},
                       TimeRange::oneHour, 0, std::nullopt, 40, false, false,
                       [](double v) { return Format::number(v, 0) + QStringLiteral(" ms"); });
    // Half of the hour falls between two samples: 60 samples make 59 steps, and the middle is step
    // 29.5. The hover therefore has no sample exactly at its time.
    hovered->setHoverDate(trendClock().now().addSecs(-1800));
    auto *empty = new TrendChart(trendClock());
    empty->setPlaceholder(placeholder());
    // The series keeps its name and colour but has no samples, which differs from passing no
    // series at all.
    empty->setSeries({{QStringLiteral("Memory"), {}, colours().accent}}, TimeRange::oneMinute);
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("One series, 5m, 0–100 with a limit at 85"), sizedChart(chart, 140)),
        Gallery::captioned(QStringLiteral("Latency, 1h, hovered half-way"), sizedChart(hovered, 140)),
        Gallery::captioned(QStringLiteral("No samples"), sizedChart(empty, 100)),
    });
}

QWidget *trendMany()
{
    auto *lines = new TrendChart(trendClock());
    // Values are bytes per second and only the formatter turns them into megabytes: 3 * 1048576 is
    // labelled as 3 MB/s. Download moves between 1 and 5 of these units, upload between 0.4 and
    // 1.6.
    lines->setSeries({{QStringLiteral("Download"), sampleSeries(90, 86400, [](double f) { return (3 + 2 * std::sin(f * 12)) * 1048576; }), colours().accent},
                      {QStringLiteral("Upload"), sampleSeries(90, 86400, [](double f) { return (1 + 0.6 * std::cos(f * 8)) * 1048576; }), QColor(142, 142, 147)}},
                     TimeRange::day, 0, std::nullopt, std::nullopt, false, true,
                     [](double v) { return Format::number(v / 1048576, 1) + QStringLiteral(" MB/s"); });
    auto *stacked = new TrendChart(trendClock());
    // Both series use the same count and span, so their samples share timestamps and can be added
    // point by point. The sum stays below 12 + 34 = 46, well inside the fixed 0 to 100 axis.
    stacked->setSeries({{QStringLiteral("System"), sampleSeries(60, 60, [](double f) { return 8 + 4 * std::sin(f * 11); }), QColor(142, 142, 147)},
                        {QStringLiteral("User"), sampleSeries(60, 60, [](double f) { return 22 + 12 * std::sin(f * 7); }), colours().accent}},
                       TimeRange::oneMinute, 0, 100, std::nullopt, true, false, percent);
    stacked->setHoverDate(trendClock().now().addSecs(-20));
    auto *week = new TrendChart(trendClock());
    // 168 samples over seven days are about an hour apart. The second series is empty, so the
    // hover set below finds a value for the temperature but none for the fan.
    week->setSeries({{QStringLiteral("Temperature"), sampleSeries(168, 7 * 86400, [](double f) { return 45 + 15 * std::sin(f * 44); }), colours().orange},
                     {QStringLiteral("Fan"), {}, colours().accent}},
                    TimeRange::week, 0, std::nullopt, 80, false, false,
                    [](double v) { return Format::number(v, 0) + QStringLiteral(" °C"); });
    week->setHoverDate(trendClock().now().addDays(-3));
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Two lines, 1d, binary axis"), sizedChart(lines, 140)),
        Gallery::captioned(QStringLiteral("Stacked, 1m, hovered"), sizedChart(stacked, 140)),
        Gallery::captioned(QStringLiteral("7d with an empty series, hovered"), sizedChart(week, 140)),
    });
}

// Takes one value a day, oldest first, with the last one on the clock's day. For seven values,
// index 0 gets 0 - 7 + 1 = -6 days and index 6 gets 0. The megabytes become bytes by the factor
// 1048576.
QList<Sample> daily(const QList<double> &megabytes)
{
    QList<Sample> samples;
    const QDateTime today = trendClock().now();
    for (int i = 0; i < megabytes.size(); ++i)
        samples.append({i, today.addDays(i - megabytes.size() + 1), megabytes.at(i) * 1048576});
    return samples;
}

QWidget *dailyData()
{
    auto *week = new DailyDataChart;
    week->setData(daily({820, 1240, 310, 1530, 960, 120, 700}), daily({90, 160, 45, 300, 110, 20, 85}));
    auto *one = new DailyDataChart;
    // A lone value falls on the present day (0 - 1 + 1 = 0). The second list is left empty, so the
    // chart has one day in one series only.
    one->setData(daily({5}), {});
    auto *zero = new DailyDataChart;
    zero->setPlaceholder(placeholder());
    // Samples do exist here, three in each list, but all are zero. That is a different input from
    // an empty list, and the placeholder is set for it.
    zero->setData(daily({0, 0, 0}), daily({0, 0, 0}));
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Seven days"), sizedChart(week, 150)),
        Gallery::captioned(QStringLiteral("One day of 5 MB"), sizedChart(one, 110)),
        Gallery::captioned(QStringLiteral("All zero"), sizedChart(zero, 80)),
    });
}

using Stops = ConnectionPathStops;
using Caption = Stops::Caption;

QWidget *diagram(const Stops &path, const QString &symbol = QStringLiteral("laptopcomputer"))
{
    auto *view = new ConnectionPathDiagram;
    view->setPath(path, symbol);
    return view;
}

QWidget *connectionPaths()
{
    // The values go by position: the kind of link, four stops that each pair a level with a
    // caption, and two flags. Swapping two stops would still compile, so keep the order when
    // editing.
    const Stops healthy{Stops::Link::wifi, {AlertLevel::normal, Caption::of(Caption::Kind::working)},
                        {AlertLevel::normal, Caption::signal(WiFiQuality::strong)},
                        {AlertLevel::normal, Caption::latency(4.2)},
                        {AlertLevel::normal, Caption::latency(23.6)}, false, false};
    // 9.96 lies just under ten: rounded to one decimal or to a whole number it becomes ten, while
    // cutting off the decimals gives nine.
    const Stops dnsVpn{Stops::Link::wifi, {AlertLevel::normal, Caption::of(Caption::Kind::working)},
                       {AlertLevel::warning, Caption::signal(WiFiQuality::weak)},
                       {AlertLevel::normal, Caption::latency(9.96)},
                       {AlertLevel::critical, Caption::of(Caption::Kind::noResponse)}, true, true};
    // Level and caption are set independently. The second stop is off at a normal level here,
    // while the Wi-Fi case below pairs the same caption with a critical level.
    const Stops wiredOff{Stops::Link::wired, {AlertLevel::critical, Caption::of(Caption::Kind::blocked)},
                         {AlertLevel::normal, Caption::of(Caption::Kind::off)},
                         {AlertLevel::normal, Caption::of(Caption::Kind::unknown)},
                         {AlertLevel::warning, Caption::of(Caption::Kind::vpnOff)}, false, false};
    const Stops wifiOff{Stops::Link::wifi, {AlertLevel::normal, Caption::of(Caption::Kind::working)},
                        {AlertLevel::critical, Caption::of(Caption::Kind::off)},
                        {AlertLevel::normal, Caption::of(Caption::Kind::unknown)},
                        {AlertLevel::normal, Caption::of(Caption::Kind::unknown)}, false, true};
    const Stops other{Stops::Link::other, {AlertLevel::normal, Caption::of(Caption::Kind::working)},
                      {AlertLevel::normal, Caption::of(Caption::Kind::connected)},
                      {AlertLevel::warning, Caption::latency(148)},
                      {AlertLevel::normal, Caption::of(Caption::Kind::notConnected)}, false, false};
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Healthy Wi-Fi"), diagram(healthy)),
        Gallery::captioned(QStringLiteral("DNS · VPN, weak signal, no response"), diagram(dnsVpn)),
        Gallery::captioned(QStringLiteral("Ethernet, blocked, not checked, VPN off"), diagram(wiredOff, QStringLiteral("desktopcomputer"))),
        Gallery::captioned(QStringLiteral("Wi-Fi off"), diagram(wifiOff)),
        Gallery::captioned(QStringLiteral("Other network, slow router"), diagram(other, QStringLiteral("desktopcomputer"))),
    }, 4, 0);
}

const Gallery::Area windowChartsArea{QStringLiteral("window-charts"), QStringLiteral("Window charts"), {
    {QStringLiteral("trend"), QStringLiteral("Trend chart: one series, hover, empty"), trendSingle, 560, Gallery::Surface::window},
    {QStringLiteral("trend-series"), QStringLiteral("Trend chart: several series, stacked, week"), trendMany, 560, Gallery::Surface::window},
    {QStringLiteral("daily-data"), QStringLiteral("Daily data chart"), dailyData, 560, Gallery::Surface::window},
    {QStringLiteral("connection-path"), QStringLiteral("Connection-path diagram"), connectionPaths, 560, Gallery::Surface::window},
}};

} // namespace
