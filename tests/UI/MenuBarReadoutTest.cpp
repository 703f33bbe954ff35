/*
 * Draws readouts with MenuBarReadout's inline and stacked image functions at scale 1 and 2 and
 * checks the pixels that come back: image size, alignment, colours and how symbols fit their
 * boxes. Expected columns are worked out by hand from fixed gaps plus text widths measured by
 * widthOf, while drawnBounds and mostOpaque read the real image back in scale 1 coordinates. Tests
 * that read exact colours or bounds pass readoutPlain, so that no contour widens or tints what
 * they find. The last test compares no pixels: it saves pictures to look at and requires that the
 * listed symbols can be drawn.
 */
#include "UI/Tray/MenuBarReadout.h"
#include "UI/Tray/TrayInk.h"
#include "Kit/Symbols.h"

#include "TestArtifacts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace Orlicat;
using ReadoutItem = MenuBarReadout::Item;
using MenuBarReadout::Stack;
using Mark = MenuBarIcon::Mark;

namespace {

// The three colours lie far enough apart that nearReadoutColor cannot take one for another: the
// closest two, orange and red, still differ by 90 in green (159 against 69), well beyond its
// tolerance.
const QColor readoutInk(242, 242, 242);
const QColor readoutOrange(255, 159, 10);
const QColor readoutRed(255, 69, 58);
// The drawing itself, without the contour, so colours can be read exactly.
const TrayInk readoutPlain{.ink = readoutInk, .contour = std::nullopt};

// Gives the advance of the text, the distance the pen moves, which can differ by a pixel or so
// from the drawn bounds. Expected positions compared with drawn ones therefore carry a tolerance.
qreal widthOf(const QString &text, const QFont &font)
{
    // Font metrics depend on the resolution of the device they are taken for, so the text is
    // measured against a tray canvas and not against the default screen. One canvas is kept for
    // all calls.
    static const QImage reference = trayCanvas(QSizeF(1, 1), 1);
    return QFontMetricsF(font, &reference).horizontalAdvance(text);
}

// The bounds, in pixels at scale 1, of what is drawn in the columns [from, to).
QRectF drawnBounds(const QImage &image, qreal from, qreal to)
{
    // A QImage's width, height and pixel coordinates count device pixels, whereas callers give
    // columns at scale 1, so the columns are multiplied by the ratio here and the result is
    // divided by it at the end.
    const qreal scale = image.devicePixelRatio();
    // The bounds start inside out, so the first drawn pixel sets all four. If nothing is drawn,
    // right keeps its -1, which is how the empty case is recognised below.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    // The left column rounds down and the right one up, and both are held inside the image, so
    // callers may ask for columns past its edge. At scale 2, columns 25 to 39 become pixels 50 to
    // 77.
    for (int x = std::max(0, int(from * scale)); x < std::min(image.width(), int(std::ceil(to * scale))); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // A pixel with the faintest alpha counts as drawn, so antialiased edges widen the
            // bounds by up to a pixel on each side.
            if (image.pixelColor(x, y).alpha() == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // The last column and row are inclusive, hence the + 1. At scale 2, pixels 52 to 79 give (79 +
    // 1 - 52) / 2 = 14 wide.
    return QRectF(left / scale, top / scale, (right + 1 - left) / scale, (bottom + 1 - top) / scale);
}

// The most opaque pixel in the columns [from, to) and rows [top, bottom).
QColor mostOpaque(const QImage &image, QRectF area)
{
    // The area is given at scale 1 and, unlike in drawnBounds, is not held inside the image, so
    // callers must pass one that lies within it.
    const qreal scale = image.devicePixelRatio();
    QColor best(0, 0, 0, 0);
    for (int x = int(area.left() * scale); x < int(area.right() * scale); ++x) {
        for (int y = int(area.top() * scale); y < int(area.bottom() * scale); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Edge pixels of a glyph are partly transparent, so the most opaque one is the best
            // witness of the colour it was drawn in. Among equals the first found stays, and an
            // area with nothing in it gives transparent black.
            if (c.alpha() > best.alpha())
                best = c;
        }
    }
    return best;
}

// Alpha is compared as well, so the right hue at reduced strength fails. Callers that expect
// dimmed or thin text rebuild both colours as opaque and check alpha on its own.
bool nearReadoutColor(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

ReadoutItem cpuItem(const QString &text)
{
    // The widest text is fixed at 100% whatever the value, in both the inline and the stacked
    // form. The true at the end goes with an upper line that is a caption, drawn dimmed;
    // networkItem passes false because both of its lines are values.
    return {QStringLiteral("cpu"), text, QStringLiteral("100%"),
            Stack{QStringLiteral("CPU"), text, QStringLiteral("100%"), true}};
}

ReadoutItem networkItem(const QString &down, const QString &up)
{
    // Inline the download comes first, but stacked the upload is the upper line. Passing both
    // values to one arg call fills the two markers in a single pass, so a value cannot be mistaken
    // for a marker.
    return {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("↓%1 ↑%2").arg(down, up),
            QStringLiteral("↓99,9M ↑99,9M"),
            Stack{QStringLiteral("↑") + up, QStringLiteral("↓") + down, QStringLiteral("↓99,9M"), false}};
}

// The column is a gap of 8, a symbol box of 14, a gap of 3 and the widest text rounded up to a
// whole pixel: a widest text of 29.3 gives 8 + 14 + 3 + 30 = 55. The current text plays no part.
qreal inlineColumn(const ReadoutItem &item)
{
    return 8 + 14 + 3 + std::ceil(widthOf(item.widest, MenuBarReadout::font()));
}

} // namespace

TEST(MenuBarReadout, SizesFollowTheWidestTextsNotTheValues)
{
    const QList<ReadoutItem> narrow{cpuItem(QStringLiteral("3%")), networkItem(QStringLiteral("1K"), QStringLiteral("0K"))};
    const QList<ReadoutItem> wide{cpuItem(QStringLiteral("100%")), networkItem(QStringLiteral("99,9M"), QStringLiteral("99,9M"))};
    // The glyph takes 22 and a gap of 4 follows before the first column. The narrow items can
    // stand for the wide ones because both have the same widest texts.
    const qreal inlineWidth = 22 + 4 + inlineColumn(narrow[0]) + inlineColumn(narrow[1]);
    // The value and its caption use different fonts, so the wider of the two measured widths
    // decides the column.
    const qreal captionColumn = std::ceil(std::max(widthOf(QStringLiteral("100%"), MenuBarReadout::stackValueFont()),
                                                   widthOf(QStringLiteral("CPU"), MenuBarReadout::labelFont())));
    const qreal pairColumn = std::ceil(std::max(widthOf(QStringLiteral("↓99,9M"), MenuBarReadout::pairFont()),
                                                widthOf(QStringLiteral("↑0K"), MenuBarReadout::pairFont())));
    // Stacked columns have no symbol, just a gap of 7 before each text.
    const qreal stackedWidth = 22 + 4 + 7 + captionColumn + 7 + pairColumn;

    // Widths are at scale 1; the loop multiplies them by the scale.
    struct Case
    {
        const char *name;
        QList<ReadoutItem> items;
        std::optional<QString> badge;
        qreal inlineWidth;
        qreal stackedWidth;
    };
    // A badge adds 17 to the width, even when its symbol is unknown: 22 + 17 = 39. Without items
    // the gap of 4 is left out too, which is why the bare glyph is 22 and not 26.
    const Case cases[] = {
        {"glyph-only", {}, std::nullopt, 22, 22},
        {"badge-only", {}, QStringLiteral("lock.shield"), 39, 39},
        {"unknown-badge-keeps-its-room", {}, QStringLiteral("no.such.symbol"), 39, 39},
        {"narrow-values", narrow, std::nullopt, inlineWidth, stackedWidth},
        {"wide-values", wide, std::nullopt, inlineWidth, stackedWidth},
        {"badge-and-values", narrow, QStringLiteral("personalhotspot"), inlineWidth + 17, stackedWidth + 17},
    };
    for (const Case &c : cases) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(int(scale)));
            const QImage inlined = MenuBarReadout::inlineImage(c.items, c.badge, std::nullopt, Mark::none, std::nullopt, scale);
            // Rounding up comes after scaling, so a fractional width never cuts off the last
            // column. Heights are fixed: 17 inline and 22 stacked at scale 1, so 34 and 44 at
            // scale 2.
            EXPECT_EQ(inlined.width(), int(std::ceil(c.inlineWidth * scale)));
            EXPECT_EQ(inlined.height(), int(17 * scale));
            EXPECT_EQ(inlined.devicePixelRatio(), scale);
            const QImage stacked = MenuBarReadout::stackedImage(c.items, c.badge, std::nullopt, Mark::none, std::nullopt, scale);
            EXPECT_EQ(stacked.width(), int(std::ceil(c.stackedWidth * scale)));
            EXPECT_EQ(stacked.height(), int(22 * scale));
            EXPECT_EQ(stacked.devicePixelRatio(), scale);
        }
    }
}

TEST(MenuBarReadout, InlineValuesAreRightAlignedInTheirColumns)
{
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        for (const QString &value : {QStringLiteral("3%"), QStringLiteral("100%")}) {
            const ReadoutItem item = cpuItem(value);
            const QImage image = MenuBarReadout::inlineImage({item}, std::nullopt, std::nullopt, Mark::none, std::nullopt,
                                                             scale, readoutPlain);
            // The columns begin at 26, the glyph's 22 and the gap of 4, so the value's text area
            // begins at 51.
            const qreal valueStart = 26 + 8 + 14 + 3;
            const qreal right = 26 + inlineColumn(item);
            const QRectF text = drawnBounds(image, valueStart, right + 2);
            ASSERT_FALSE(text.isEmpty());
            // Both values must end at the same edge although 3% starts much further right than
            // 100%. The tolerance leaves room for the blank margin beside the last character.
            EXPECT_NEAR(text.right(), right, 1.5);
            EXPECT_NEAR(text.width(), widthOf(value, MenuBarReadout::font()), 2.0);
            // Centred on the line.
            EXPECT_NEAR(text.center().y(), 8.5, 2.0);
            // The symbol sits in its 14-pixel box before the value.
            const QRectF symbol = drawnBounds(image, 26 + 8, 26 + 8 + 14);
            // The box runs from 34 to 48, so its centre is at 41.
            EXPECT_NEAR(symbol.center().x(), 26 + 8 + 7, 1.0);
            EXPECT_NEAR(symbol.center().y(), 8.5, 1.0);
        }
    }
}

TEST(MenuBarReadout, AnUnknownSymbolKeepsItsRoomAndDrawsNothing)
{
    // The two images differ in the symbol's name alone, so equal sizes show that the box is kept,
    // and any difference in columns 26 to 50 comes from the symbol. The value starts after them,
    // at 51.
    ReadoutItem unknown = cpuItem(QStringLiteral("42%"));
    unknown.symbol = QStringLiteral("no.such.symbol");
    const QImage known = MenuBarReadout::inlineImage({cpuItem(QStringLiteral("42%"))}, std::nullopt, std::nullopt,
                                                     Mark::none, std::nullopt, 2, readoutPlain);
    const QImage image = MenuBarReadout::inlineImage({unknown}, std::nullopt, std::nullopt, Mark::none, std::nullopt, 2, readoutPlain);
    EXPECT_EQ(image.size(), known.size());
    EXPECT_TRUE(drawnBounds(image, 26, 26 + 8 + 14 + 2).isEmpty());
    EXPECT_FALSE(drawnBounds(known, 26, 26 + 8 + 14 + 2).isEmpty());
    EXPECT_FALSE(MenuBarReadout::symbol(QStringLiteral("no.such.symbol"), 1));
    EXPECT_TRUE(MenuBarReadout::symbol(QStringLiteral("cpu"), 1));
}

TEST(MenuBarReadout, ColoursOfInkLampAndText)
{
    const QList<ReadoutItem> items{cpuItem(QStringLiteral("100%"))};
    // With a badge the items begin at 39 instead of 22. Adding 4 and 8 puts the symbol at 51, and
    // 14 and 3 more put the value at 68.
    const qreal valueStart = 39 + 4 + 8 + 14 + 3;
    // Taking off 25, the column's 8 + 14 + 3, leaves the width of the text alone, so this area
    // ends exactly at the image's right edge.
    const QRectF valueArea(valueStart, 0, inlineColumn(items[0]) - 25, 17);
    const QRectF symbolArea(39 + 4 + 8, 0, 14, 17);
    const QRectF badgeArea(25, 0, 14, 17);
    // Two sample points on the glyph at scale 1, scaled and then cut to whole pixels: the lamp
    // point (4.9, 3.8) reads pixel (4, 3) at scale 1 and (9, 7) at scale 2.
    const QPointF tower(4.9, 13.5);
    const QPointF lamp(4.9, 3.8);

    // The lamp and the text colour are set independently: a lamp alone must leave the text in the
    // ink, and a text colour must reach the item's symbol as well as its value.
    struct Case
    {
        const char *name;
        std::optional<QColor> lamp;
        std::optional<QColor> textColor;
        QColor expectedText;
    };
    const Case cases[] = {
        {"quiet", std::nullopt, std::nullopt, readoutInk},
        {"lamp-only", readoutOrange, std::nullopt, readoutInk},
        {"coloured-text", std::nullopt, readoutRed, readoutRed},
        {"lamp-and-text", readoutRed, readoutRed, readoutRed},
    };
    for (const Case &c : cases) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(int(scale)));
            const QImage image = MenuBarReadout::inlineImage(items, QStringLiteral("lock.shield"), c.lamp, Mark::none,
                                                             c.textColor, scale, readoutPlain);
            EXPECT_TRUE(nearReadoutColor(mostOpaque(image, valueArea), c.expectedText));
            EXPECT_TRUE(nearReadoutColor(mostOpaque(image, symbolArea), c.expectedText));
            // The glyph and the badge keep the ink.
            EXPECT_TRUE(nearReadoutColor(mostOpaque(image, badgeArea), readoutInk));
            EXPECT_TRUE(nearReadoutColor(image.pixelColor(int(tower.x() * scale), int(tower.y() * scale)), readoutInk));
            const QColor lampPixel = image.pixelColor(int(lamp.x() * scale), int(lamp.y() * scale));
            if (c.lamp) {
                EXPECT_TRUE(nearReadoutColor(lampPixel, *c.lamp));
            } else {
                // At scale 1 the window's pixel also holds some of the lantern's
                // frame; the tray's contour leaves the window clear.
                const QImage shipped = MenuBarReadout::inlineImage(items, QStringLiteral("lock.shield"), c.lamp,
                                                                   Mark::none, c.textColor, scale);
                // At scale 2 a limit of 1 means an alpha of exactly 0. The second image is drawn
                // without readoutPlain, so it covers the default contour.
                for (const QImage &drawn : {image, shipped})
                    EXPECT_LT(drawn.pixelColor(int(lamp.x() * scale), int(lamp.y() * scale)).alpha(),
                              scale == 1.0 ? 64 : 1);
            }
        }
    }
}

TEST(MenuBarReadout, StackedCaptionsAreDimmedAndValuePairsAreNot)
{
    const ReadoutItem caption = cpuItem(QStringLiteral("100%"));
    const ReadoutItem pair = networkItem(QStringLiteral("99,9M"), QStringLiteral("99,9M"));
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = MenuBarReadout::stackedImage({caption, pair}, std::nullopt, std::nullopt, Mark::none, readoutRed,
                                                          scale, readoutPlain);
        // This measures the value alone, which gives the right column as long as CPU in the label
        // font is no wider than 100% in the value font.
        const qreal captionColumn = std::ceil(widthOf(QStringLiteral("100%"), MenuBarReadout::stackValueFont()));
        const qreal firstLeft = 26 + 7;
        const qreal firstRight = firstLeft + captionColumn;
        // The caption's line and the value's line, split halfway between their centres.
        const QRectF values = drawnBounds(image, firstLeft, firstRight + 1);
        ASSERT_FALSE(values.isEmpty());
        EXPECT_NEAR(values.center().y(), 11, 2.0);
        EXPECT_NEAR(values.right(), firstRight, 1.5);
        // Rows 8 to 11 belong to neither sample, so pixels near the split cannot be read as part
        // of the wrong line.
        const QColor captionInk = mostOpaque(image, QRectF(firstLeft, 0, captionColumn + 1, 8));
        const QColor valueInk = mostOpaque(image, QRectF(firstLeft, 11, captionColumn + 1, 11));
        EXPECT_TRUE(nearReadoutColor(valueInk, readoutRed));
        // The caption takes the text colour at 70% opacity. Its hue is compared separately below,
        // with the alpha dropped.
        EXPECT_NEAR(captionInk.alphaF(), 0.7, 0.05);
        EXPECT_TRUE(nearReadoutColor(QColor(captionInk.red(), captionInk.green(), captionInk.blue()), readoutRed, 12));

        const qreal secondLeft = firstRight + 7;
        const QColor pairTop = mostOpaque(image, QRectF(secondLeft, 0, image.width() / scale - secondLeft, 10));
        const QColor pairBottom = mostOpaque(image, QRectF(secondLeft, 12, image.width() / scale - secondLeft, 10));
        // Full strength in both lines (8.5-pixel text covers no whole pixel at scale 1).
        for (const QColor &line : {pairTop, pairBottom}) {
            EXPECT_GT(line.alpha(), scale == 1.0 ? 200 : 250);
            EXPECT_TRUE(nearReadoutColor(QColor(line.red(), line.green(), line.blue()), readoutRed, 12));
        }
        // The glyph sits 2.5 lower, centred in the taller image.
        EXPECT_EQ(image.pixelColor(int(4.9 * scale), int((13.5 + 2.5) * scale)).alpha(), 255);
        // The band window stays clear, in the tray's contour too.
        const QImage shipped =
            MenuBarReadout::stackedImage({caption, pair}, std::nullopt, std::nullopt, Mark::none, readoutRed, scale);
        // The window's row is 9.85 + 2.5 = 12.35, which reads row 12 at scale 1 and row 24 at
        // scale 2.
        for (const QImage &drawn : {image, shipped})
            EXPECT_EQ(drawn.pixelColor(int(4.9 * scale), int((9.85 + 2.5) * scale)).alpha(), 0);
    }
}

TEST(MenuBarReadout, ASingleStackedValueSitsWhereItsEmptyCaptionLeavesIt)
{
    // This item has no Stack, so the stacked image has just the plain text to draw, in the stack's
    // value font.
    const ReadoutItem single{QStringLiteral("cpu"), QStringLiteral("42%"), QStringLiteral("100%"), std::nullopt};
    const QFont &font = MenuBarReadout::stackValueFont();
    // The canvas is a temporary; the cast to a const reference allows its address to be taken, and
    // it lives until the metrics have been constructed.
    const QFontMetricsF fm(font, &static_cast<const QImage &>(trayCanvas(QSizeF(1, 1), 1)));
    const qreal right = 26 + 7 + std::ceil(widthOf(single.widest, font));
    // An empty caption is 0 high: the value's line is at (22 − 0 − h + 1) / 2 + 0 − 1.
    const qreal top = (22 - fm.height() + 1) / 2 - 1;
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = MenuBarReadout::stackedImage({single}, std::nullopt, std::nullopt, Mark::none, readoutRed,
                                                          scale, readoutPlain);
        // The expected picture is painted by hand on a canvas of the same size and scale. The
        // bounds are compared exactly, so hints, font and position all matter down to the edge
        // pixels.
        QImage expected = trayCanvas(image.deviceIndependentSize(), scale);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(readoutRed);
        // drawText takes the baseline, so the ascent is added to the line's top. Taking the
        // advance off the right edge aligns the text to the right.
        painter.drawText(QPointF(right - fm.horizontalAdvance(single.text), top + fm.ascent()), single.text);
        painter.end();
        EXPECT_EQ(drawnBounds(image, 26, right + 1), drawnBounds(expected, 26, right + 1));
    }
}

TEST(MenuBarReadout, SymbolsAreFittedNeverEnlarged)
{
    // One symbol is larger than the 14-pixel box in both directions and one is smaller. Both are
    // solid rectangles, so their drawn bounds are exactly their fitted size.
    Symbols::add(QStringLiteral("test.tall"), {QSizeF(28, 30), [](QPainter &p) { p.fillRect(QRectF(0, 0, 28, 30), Qt::black); }});
    Symbols::add(QStringLiteral("test.small"), {QSizeF(4, 4), [](QPainter &p) { p.fillRect(QRectF(0, 0, 4, 4), Qt::black); }});
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The empty text leaves the symbol as the item's only drawing.
        ReadoutItem tall = cpuItem({});
        tall.symbol = QStringLiteral("test.tall");
        ReadoutItem small = cpuItem({});
        small.symbol = QStringLiteral("test.small");
        const qreal box = 26 + 8;
        const QImage tallImage = MenuBarReadout::inlineImage({tall}, std::nullopt, std::nullopt, Mark::none, std::nullopt, scale, readoutPlain);
        const QRectF tallDrawn = drawnBounds(tallImage, box, box + 14);
        // Scaled by min(15 / 30, 14 / 28) = 0.5, keeping its shape, centred.
        EXPECT_NEAR(tallDrawn.width(), 14, 0.6);
        EXPECT_NEAR(tallDrawn.height(), 15, 0.6);
        EXPECT_NEAR(tallDrawn.center().y(), 8.5, 0.6);

        const QImage smallImage = MenuBarReadout::inlineImage({small}, std::nullopt, std::nullopt, Mark::none, std::nullopt, scale, readoutPlain);
        const QRectF smallDrawn = drawnBounds(smallImage, box, box + 14);
        // Filling the box would enlarge this symbol by min(15 / 4, 14 / 4) = 3.5. It must stay 4
        // wide and be centred instead, at 34 + 7 = 41.
        EXPECT_NEAR(smallDrawn.width(), 4, 0.6);
        EXPECT_NEAR(smallDrawn.height(), 4, 0.6);
        EXPECT_NEAR(smallDrawn.center().x(), box + 7, 0.6);
        EXPECT_NEAR(smallDrawn.center().y(), 8.5, 0.6);

        // In the stacked image the badge box is 20 high.
        const QImage badge = MenuBarReadout::stackedImage({}, QStringLiteral("test.tall"), std::nullopt, Mark::none, std::nullopt, scale, readoutPlain);
        const QRectF badgeDrawn = drawnBounds(badge, 25, 39);
        EXPECT_NEAR(badgeDrawn.width(), 14, 0.6); // min(20 / 30, 14 / 28) = 0.5
        EXPECT_NEAR(badgeDrawn.center().y(), 11, 0.6);
    }
}

TEST(MenuBarReadout, SavesExamplesToLookAt)
{
    ReadoutItem latency{QStringLiteral("speedometer"), QStringLiteral("24ms"), QStringLiteral("999ms"),
                 Stack{QStringLiteral("PING"), QStringLiteral("24ms"), QStringLiteral("999ms"), true}};
    ReadoutItem memory{QStringLiteral("memorychip"), QStringLiteral("7,4 GB"), QStringLiteral("99,9 GB"),
                Stack{QStringLiteral("MEM"), QStringLiteral("7,4 GB"), QStringLiteral("99,9 GB"), true}};
    const QList<ReadoutItem> items{cpuItem(QStringLiteral("12%")), latency, networkItem(QStringLiteral("1,2M"), QStringLiteral("80K"))};
    for (const qreal scale : {1.0, 2.0}) {
        const int s = int(scale);
        TestArtifacts::save(TestArtifacts::enlarged(TestArtifacts::onPanels(MenuBarReadout::inlineImage(items, QStringLiteral("lock.shield"), std::nullopt, Mark::none, std::nullopt, scale)), 4),
                            QStringLiteral("readout-inline-quiet@%1x").arg(s));
        TestArtifacts::save(TestArtifacts::enlarged(TestArtifacts::onPanels(MenuBarReadout::inlineImage({memory}, QStringLiteral("personalhotspot"), readoutRed, Mark::critical, readoutRed, scale)), 4),
                            QStringLiteral("readout-inline-critical@%1x").arg(s));
        TestArtifacts::save(TestArtifacts::enlarged(TestArtifacts::onPanels(MenuBarReadout::stackedImage(items, std::nullopt, readoutOrange, Mark::caution, std::nullopt, scale)), 4),
                            QStringLiteral("readout-stacked-warning@%1x").arg(s));
    }
    // Every symbol we draw, side by side.
    const QStringList names{QStringLiteral("cpu"), QStringLiteral("memorychip"), QStringLiteral("speedometer"),
                            QStringLiteral("arrow.up.arrow.down"), QStringLiteral("internaldrive"), QStringLiteral("display"),
                            QStringLiteral("battery.75percent"), QStringLiteral("thermometer.medium"),
                            QStringLiteral("personalhotspot"), QStringLiteral("lock.shield"), QStringLiteral("lightbulb")};
    // Each symbol gets a cell of 32 × 32 pixels, 16 at scale 2, so eleven names make a sheet of
    // 352 × 32.
    QImage sheet(names.size() * 16 * 2, 16 * 2, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::optional<QImage> symbol = MenuBarReadout::symbol(names.at(i), 2);
        ASSERT_TRUE(symbol) << names.at(i).toStdString();
        QImage copy = *symbol;
        // The sheet has a ratio of 1. Without this reset the painter would draw the 2× symbol at
        // half its size instead of pixel for pixel.
        copy.setDevicePixelRatio(1);
        painter.drawImage(QPoint(int(i) * 32 + 2, 2), copy);
    }
    painter.end();
    TestArtifacts::save(TestArtifacts::enlarged(sheet, 4), QStringLiteral("symbols@2x"));
}
