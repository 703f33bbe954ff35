/*
 * Checks the per-core strip and the memory composition bar at two levels. Tables of cases with
 * worked values cover the pure calculations: tile widths, rows, colours, segment widths and legend
 * texts. The widget tests then hand data to a real widget, flush its refresher and read the result
 * back through the accessibility interface, the accessible name or the pixels of an image. The
 * flush stands between setting and reading in each of them. Expected pixels are taken at positions
 * computed from the same geometry that the tables pin down.
 */
#include "UI/Theme/Accessibility.h"
#include "UI/Theme/CoreStrip.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include "TestArtifacts.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Orlicat;

namespace {

// Bytes per binary gigabyte, the divisor for memory amounts; the disk case passes 1e9 instead.
constexpr double gib = 1024.0 * 1024.0 * 1024.0;

// Paints the widget at exactly `size` onto white. Passing DrawChildren alone leaves out the window
// background, so places the widget does not paint stay white and translucent colours blend with a
// known base.
QImage render(QWidget &widget, QSize size)
{
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares red, green and blue separately and ignores alpha. The tolerance is per channel: with
// the default 3, 100 matches 103 but not 104.
bool closeColor(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(CoreStrip, TilesFill110PixelsBetween2And8Wide)
{
    // Gaps of 2 come off the 110 first. Twelve cores leave 110 - 22 = 88, so 7.33 each. Eight
    // would get (110 - 14) / 8 = 12 and are held to 8; forty would get (110 - 78) / 40 = 0.8 and
    // are raised to 2.
    const QList<QPair<int, qreal>> cases{{1, 8}, {8, 8}, {12, (110.0 - 22) / 12}, {40, 2}, {128, 2}};
    for (const auto &[cores, width] : cases)
        EXPECT_DOUBLE_EQ(CoreStripGeometry::tileWidthFor(cores), width) << cores;
}

TEST(CoreStrip, ManyCoresWrapIntoEvenRowsInsteadOfWidening)
{
    struct Case
    {
        int cores;
        qreal width;
        CoreStripGeometry expected;
    };
    // The expected values are tile width, columns and rows. Forty tiles of 2 with 39 gaps of 2
    // make 158. At width 40, four tiles of 8 take 38 and a fifth would need 48, so eight cores
    // make two rows of four. No cores still give one column and one row.
    const Case cases[] = {
        {8, 158, {8, 8, 1}},
        {12, 158, {(110.0 - 22) / 12, 12, 1}},
        {40, 158, {2, 40, 1}},   // exactly the column's width
        {128, 158, {2, 32, 4}},  // 40 fit a row: four rows of 32
        {8, 40, {8, 4, 2}},      // a narrow place wraps early
        {0, 158, {8, 1, 1}},
    };
    for (const Case &c : cases) {
        const CoreStripGeometry geometry = CoreStripGeometry::of(c.cores, c.width);
        EXPECT_EQ(geometry, c.expected) << c.cores << " in " << c.width;
        // A row stays within the given width unless a single tile is already wider than that,
        // which is why the tile width is the other bound.
        EXPECT_LE(geometry.rowWidth(), std::max(c.width, geometry.tileWidth)) << c.cores;
    }
    // Four rows of 8 with three gaps of 2 between them: 38.
    EXPECT_EQ(CoreStripGeometry::of(128, 158).height(), 4 * 8 + 3 * 2);
}

TEST(CoreStrip, ColoursAgainstTheLimit)
{
    const Palette palette = Palette::light();
    struct Case
    {
        double usage;
        double limit;
        QColor color;
        qreal opacity;
    };
    // Usage is a fraction, the limit a percentage. Both marks are inclusive: orange starts at the
    // limit, red at the smaller of the midpoint between limit and 100 and one and a half times the
    // limit. For 80 that is min(90, 120) = 90, for 20 it is min(60, 30) = 30. Opacity grows from
    // 0.45 by 0.55 times the usage, except for nearly idle cores, which get 0.
    const Case cases[] = {
        {0.79, 80, palette.accent, 0.45 + 0.55 * 0.79},
        {0.80, 80, palette.orange, 0.45 + 0.55 * 0.80},
        {0.899, 80, palette.orange, 0.45 + 0.55 * 0.899},
        {0.90, 80, palette.red, 0.45 + 0.55 * 0.90}, // min(90, 120)
        {0.75, 50, palette.red, 0.45 + 0.55 * 0.75}, // min(75, 75)
        {0.29, 20, palette.orange, 0.45 + 0.55 * 0.29},
        {0.30, 20, palette.red, 0.45 + 0.55 * 0.30}, // min(60, 30)
        {1.00, 100, palette.orange, 1.0},             // no critical mark from 100 on
        {1.00, 120, palette.accent, 1.0},
        {0.01, 80, palette.accent, 0},                // only the track
        {0.03, 80, palette.accent, 0.45 + 0.55 * 0.03},
        {-0.2, 80, palette.accent, 0},                // drawn as 0
        {1.4, 80, palette.red, 1.0},                  // drawn as 1
    };
    for (const Case &c : cases) {
        const CoreTile tile = CoreStripModel::tile(c.usage, c.limit, palette);
        EXPECT_EQ(tile.color, c.color) << c.usage << " " << c.limit;
        EXPECT_NEAR(tile.opacity, c.opacity, 1e-9) << c.usage << " " << c.limit;
    }
    // An infinite mark can be compared like any other, and no usage reaches it.
    EXPECT_TRUE(std::isinf(CoreStripModel::criticalMark(100)));
}

TEST(CoreStrip, IsReadAsPerCoreUsageWithTheMeanOfTheRawLoads)
{
    CoreStrip strip;
    // The raw loads add up to 2.4, a mean of 0.6. Clamping each to 0..1 first would give 2.2 / 4 =
    // 55%, so the expected 60% tells the two apart.
    strip.setUsage({-0.2, 1.4, 0.5, 0.7}, 80);
    strip.refresher().flush();
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Per-core usage"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("60%"));

    // With no cores there is nothing to divide by, and the value must still read 0%. The interface
    // obtained earlier is asked again, so it has to report the current state.
    strip.setUsage({}, 80);
    strip.refresher().flush();
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("0%"));
    EXPECT_TRUE(strip.shown().tiles.isEmpty());
}

TEST(CoreStrip, DrawsTheTrackUnderIdleCoresAndTheColourOverBusyOnes)
{
    CoreStrip strip;
    // One core for each look: 100% is past the critical mark of 90, 0% shows only the track, and
    // 85% lies between the limit and that mark.
    strip.setUsage({1.0, 0.0, 0.85}, 80);
    strip.refresher().flush();
    const QImage image = render(strip, QSize(158, 8));
    TestArtifacts::save(TestArtifacts::enlarged(image, 4), QStringLiteral("core-strip"));
    const Palette &palette = ThemeState::shared().palette();
    // Tiles of 8 with 2 between them: centres at 4, 14, 24.
    EXPECT_TRUE(closeColor(image.pixelColor(4, 4), palette.red));
    // The track is the primary colour at 8% over white, so each channel is 1 - 0.08 * (1 -
    // channel).
    EXPECT_TRUE(closeColor(image.pixelColor(14, 4), QColor::fromRgbF(1 - 0.08f * (1 - palette.primary.redF()),
                                                              1 - 0.08f * (1 - palette.primary.greenF()),
                                                              1 - 0.08f * (1 - palette.primary.blueF()))));
    // The orange here is blended at 0.45 + 0.55 * 0.85 = 0.9175, so the check asks only that
    // something was painted.
    EXPECT_FALSE(closeColor(image.pixelColor(24, 4), Qt::white));
    EXPECT_TRUE(closeColor(image.pixelColor(40, 4), Qt::white)); // nothing after the last tile
}

TEST(MemoryCompositionBar, SegmentsTakeTheirShareLessTheGap)
{
    struct Case
    {
        QList<std::uint64_t> bytes;
        qreal width;
        QList<qreal> expected;
    };
    // Each segment takes its share of the full width and then gives up 1 for the gap: 201 * 3/4 -
    // 1 = 149.75 and 201 * 1/4 - 1 = 49.25. An empty segment would come to -1 and is held at 0.
    const Case cases[] = {
        {{3ULL << 30, 1ULL << 30}, 201, {149.75, 49.25}},
        {{0, 0, 0}, 201, {0, 0, 0}},   // a total of 0 counts as 1
        {{1, 0}, 100, {99, 0}},         // never below 0
        {{}, 100, {}},
    };
    for (const Case &c : cases) {
        QList<MemorySegment> segments;
        for (const std::uint64_t bytes : c.bytes)
            segments.append({QStringLiteral("part%1").arg(segments.size()), bytes, Qt::red});
        const QList<qreal> widths = MemoryCompositionModel::segmentWidths(segments, c.width);
        // Fatal on purpose, as the loop below indexes both lists with the same index.
        ASSERT_EQ(widths.size(), c.expected.size());
        for (qsizetype index = 0; index < widths.size(); ++index)
            EXPECT_DOUBLE_EQ(widths.at(index), c.expected.at(index));
    }
}

TEST(MemoryCompositionBar, LegendShowsNameAndAmountWithOneDecimal)
{
    // 1,610,612,736 bytes are 1.5 times 2^30. A part of 0 bytes keeps its legend entry, although
    // its segment has no width.
    const MemoryCompositionModel model = MemoryCompositionModel::make(
        {{QStringLiteral("App"), 1'610'612'736ULL, Qt::blue}, {QStringLiteral("Free"), 0, Qt::gray}}, 2, gib);
    EXPECT_EQ(model.legend, (QStringList{QStringLiteral("App 1.5"), QStringLiteral("Free 0.0")}));
    // Decimal gigabytes for disks.
    EXPECT_EQ(MemoryCompositionModel::legendText({QStringLiteral("Used"), 412'000'000'000ULL, Qt::blue}, 1e9),
              QStringLiteral("Used 412.0"));
}

TEST(MemoryCompositionBar, DrawsProportionalSegmentsAndALegendGrid)
{
    MemoryCompositionBar bar;
    bar.setComposition({{QStringLiteral("App"), 3ULL << 30, QColor(0, 0, 255)}, {QStringLiteral("Free"), 1ULL << 30, QColor(0, 160, 0)}},
                       2, gib);
    bar.refresher().flush();
    const QImage image = render(bar, QSize(201, bar.sizeHint().height()));
    TestArtifacts::save(TestArtifacts::enlarged(image, 3), QStringLiteral("memory-composition-bar"));
    // The first segment ends at 149.75, a 1-pixel gap, then the second.
    EXPECT_TRUE(closeColor(image.pixelColor(100, 3), QColor(0, 0, 255)));
    // The second segment runs from 150.75 to 200, so x = 175 is well inside it.
    EXPECT_TRUE(closeColor(image.pixelColor(175, 3), QColor(0, 160, 0)));
    // The swatches of both legend columns sit under the bar.
    const int legendRow = 6 + 5 + 5;
    EXPECT_TRUE(closeColor(image.pixelColor(3, legendRow), QColor(0, 0, 255), 40));
    // Two columns share the 201 pixels less a gap of 8, so each is 96.5 wide and the second starts
    // at 104.5. Three pixels further in, cut to an integer, is x = 107.
    EXPECT_TRUE(closeColor(image.pixelColor(int((201 - 8) / 2.0 + 8 + 3), legendRow), QColor(0, 160, 0), 40));
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("App 3.0, Free 1.0"));
}
