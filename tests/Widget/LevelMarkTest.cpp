/*
 * Checks the level mark in two steps: first the choice of shape, ink and accent as plain values,
 * then the pixels that come out of drawing it. The first test runs a table over paint, level and
 * the differentiate setting; the second paints a few marks into a small transparent image and
 * probes single pixels, so it shows that the choices reach the painter.
 */
#include "Widget/LevelMark.h"

#include "Kit/Palette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using Shape = LevelMark::Shape;
using Ink = LevelMark::Ink;

} // namespace

// Every row of the mark's table, current and outdated.
TEST(LevelMark, ShapeAndInkFollowThePaintTheLevelAndTheSetting)
{
    // One row serves two marks, a current and an outdated one. The shape must be the same for
    // both; only the ink and the accent may differ.
    struct Case
    {
        WidgetPaint paint;
        SnapshotLevel level;
        bool differentiate;
        Shape shape;
        Ink whenCurrent;
        Ink whenOutdated;
        bool accentableWhenCurrent;
    };
    const WidgetPaint full = WidgetPaint::fullColor;
    const WidgetPaint tinted = WidgetPaint::tinted;
    // Two paints, three levels and two settings give 12 rows, so 24 marks. In full colour a
    // problem changes its shape only when the setting asks for it, as the ink already tells the
    // levels apart. Tinted marks have no level colours, so there the shape changes with either
    // setting.
    const Case cases[] = {
        {full, SnapshotLevel::normal, false, Shape::dot, Ink::green, Ink::secondaryColor, false},
        {full, SnapshotLevel::normal, true, Shape::dot, Ink::green, Ink::secondaryColor, false},
        {full, SnapshotLevel::warning, false, Shape::dot, Ink::orange, Ink::secondaryColor, false},
        {full, SnapshotLevel::critical, false, Shape::dot, Ink::red, Ink::secondaryColor, false},
        {full, SnapshotLevel::warning, true, Shape::triangle, Ink::orange, Ink::secondaryColor, false},
        {full, SnapshotLevel::critical, true, Shape::octagon, Ink::red, Ink::secondaryColor, false},
        {tinted, SnapshotLevel::normal, false, Shape::dot, Ink::secondaryStyle, Ink::secondaryStyle, false},
        {tinted, SnapshotLevel::normal, true, Shape::dot, Ink::secondaryStyle, Ink::secondaryStyle, false},
        {tinted, SnapshotLevel::warning, false, Shape::triangle, Ink::primaryStyle, Ink::primaryStyle, true},
        {tinted, SnapshotLevel::warning, true, Shape::triangle, Ink::primaryStyle, Ink::primaryStyle, true},
        {tinted, SnapshotLevel::critical, false, Shape::octagon, Ink::primaryStyle, Ink::primaryStyle, true},
        {tinted, SnapshotLevel::critical, true, Shape::octagon, Ink::primaryStyle, Ink::primaryStyle, true},
    };
    for (const Case &c : cases) {
        for (const bool current : {true, false}) {
            const LevelMark mark{c.level, current, c.paint, c.differentiate};
            SCOPED_TRACE(testing::Message() << "paint " << int(c.paint) << " level " << int(c.level) << " differentiate "
                                            << c.differentiate << " current " << current);
            EXPECT_EQ(mark.shape(), c.shape);
            EXPECT_EQ(mark.ink(), current ? c.whenCurrent : c.whenOutdated);
            // An outdated mark is never accented.
            EXPECT_EQ(mark.accentable(), current && c.accentableWhenCurrent);
            // A dot has no symbol name, and the other shapes must have one.
            EXPECT_EQ(mark.symbolName().isEmpty(), c.shape == Shape::dot);
        }
    }
}

// The mark drawn: a dot of the level's colour, or a symbol that is not a dot.
TEST(LevelMark, DrawsADotOrASymbolInItsColour)
{
    const Palette palette = Palette::light();
    const auto drawn = [&](const LevelMark &mark) {
        QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so the alpha checks below need this fill.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Two pixels per unit: a dot 7 units wide is 14 pixels wide, 7 to each side of the centre
        // at (11, 11).
        painter.scale(2, 2);
        mark.draw(painter, QRectF(0, 0, LevelMark::frameSize, LevelMark::frameSize), palette);
        return image;
    };
    const QImage orangeDot = drawn({SnapshotLevel::warning, true, WidgetPaint::fullColor, false});
    // QColor::rgb() reports an opaque alpha, so this compares the colour alone.
    EXPECT_EQ(orangeDot.pixelColor(11, 11).rgb(), palette.orange.rgb());
    // A 7-wide dot leaves the frame's corner empty.
    EXPECT_EQ(orangeDot.pixelColor(2, 2).alpha(), 0);

    const QImage outdated = drawn({SnapshotLevel::critical, false, WidgetPaint::fullColor, false});
    EXPECT_EQ(outdated.pixelColor(11, 11).rgb(), palette.secondary.rgb());

    // The triangle's base runs nearly the frame's width, where a dot has nothing.
    const QImage triangle = drawn({SnapshotLevel::warning, true, WidgetPaint::fullColor, true});
    // This pixel lies 7 across and 7 down from the centre, about 9.9 away and so outside a dot of
    // radius 7, but inside the triangle's wide base.
    EXPECT_GT(triangle.pixelColor(4, 18).alpha(), 0);
    EXPECT_EQ(orangeDot.pixelColor(4, 18).alpha(), 0);
}
