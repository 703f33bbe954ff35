/*
 * Draws small vector symbols with QPainter and hands them out by name, as a black image or tinted
 * straight into a view. A table maps each name to a natural size and a drawing function that works
 * in that size's coordinates, with y growing downwards. render and paint look the name up, run its
 * function on a fresh transparent image and, in paint, replace the black with a colour through its
 * alpha. What a function draws beyond its size is cut off at the image's edge, so shapes leave
 * room for half their pen width. No lock guards the table, so add must not run alongside other
 * calls from another thread.
 */
#include "Kit/Symbols.h"

#include "Kit/SymbolDrawing.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Orlicat::Symbols {

namespace {

using SymbolDrawing::fill;
using SymbolDrawing::stroke;

// The loop uses `at` as x for the top and bottom legs and as y for the side ones: twelve legs,
// centred on 6.5, half of the 13 box. With the 1.0 pen's round cap a leg reaches from 0.1 to 12.9.
void drawCpu(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(2.6, 2.6, 7.8, 7.8), 1.4, 1.4);
    fill(p);
    p.drawRoundedRect(QRectF(4.9, 4.9, 3.2, 3.2), 0.6, 0.6);
    stroke(p, 1.0);
    for (const qreal at : {4.5, 6.5, 8.5}) {
        p.drawLine(QPointF(at, 0.6), QPointF(at, 2.0));
        p.drawLine(QPointF(at, 11.0), QPointF(at, 12.4));
        p.drawLine(QPointF(0.6, at), QPointF(2.0, at));
        p.drawLine(QPointF(11.0, at), QPointF(12.4, at));
    }
}

void drawMemoryChip(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 1.6, 12.4, 6.0), 1.2, 1.2);
    fill(p);
    for (const qreal at : {3.0, 5.7, 8.3}) // the chips on the module
        p.drawRect(QRectF(at, 3.4, 1.8, 2.4));
    stroke(p, 1.0);
    // Runs over 2, 4 … 12, six contacts; the bound lies a little above 12 so that the last one is
    // included.
    for (qreal at = 2.0; at <= 12.1; at += 2.0) // contacts
        p.drawLine(QPointF(at, 8.4), QPointF(at, 10.2));
}

void drawSpeedometer(QPainter &p)
{
    stroke(p, 1.3);
    const QRectF dial(1.0, 1.5, 12.0, 12.0);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. From
    // -30° over 240° ends at 210°, which leaves 120° open at the bottom. The dial's rectangle
    // reaches below the 12 high box, but the arc ends at y 10.5.
    p.drawArc(dial, -30 * 16, 240 * 16);
    // The needle points up and to the right, from the dial's centre.
    const QPointF centre = dial.center();
    p.drawLine(centre, centre + QPointF(3.0, -3.2));
    fill(p);
    p.drawEllipse(centre, 1.3, 1.3);
}

// A round gauge with dots along its upper half and the needle straight up.
void drawGaugeDots(QPainter &p)
{
    stroke(p, 1.1);
    const QRectF dial(0.7, 0.7, 12.6, 12.6);
    p.drawEllipse(dial);
    const QPointF centre = dial.center();
    fill(p);
    for (int i = 0; i < 5; ++i) {
        // i = 0 gives π (left), 2 gives π/2 (top) and 4 gives 0 (right). The sine is negated below
        // because y grows downwards.
        const qreal angle = M_PI * (1.0 - i / 4.0); // left to right over the top
        p.drawEllipse(centre + QPointF(std::cos(angle) * 4.4, -std::sin(angle) * 4.4), 0.6, 0.6);
    }
    p.drawEllipse(centre, 1.2, 1.2);
    // fill took the pen away, so the needle needs a stroke set again.
    stroke(p, 1.1);
    p.drawLine(centre, centre + QPointF(0.0, -3.6));
}

// A screen with the bar along its top edge.
void drawMenuBarRectangle(QPainter &p)
{
    stroke(p, 1.1);
    p.drawRoundedRect(QRectF(0.7, 0.7, 14.6, 10.6), 1.8, 1.8);
    fill(p);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0.7, 0.7, 14.6, 3.2), 1.8, 1.8);
    // The bar's corner radius is limited to half its height, 1.6, so its lower corners begin to
    // curve at y 2.3. This rectangle starts there and squares them. simplified() then merges the
    // two shapes, since the default odd-even rule would leave their overlap open.
    bar.addRect(QRectF(0.7, 2.3, 14.6, 1.6));
    p.drawPath(bar.simplified());
}

// The right arrow is the left one turned half round about (7, 6), the middle of the box; move both
// together to keep that.
void drawArrowsUpDown(QPainter &p)
{
    stroke(p, 1.3);
    p.drawLine(QPointF(4.0, 1.2), QPointF(4.0, 10.8));
    p.drawPolyline(QList<QPointF>{{1.0, 4.2}, {4.0, 1.2}, {7.0, 4.2}});
    p.drawLine(QPointF(10.0, 1.2), QPointF(10.0, 10.8));
    p.drawPolyline(QList<QPointF>{{7.0, 7.8}, {10.0, 10.8}, {13.0, 7.8}});
}

void drawInternalDrive(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 1.0, 12.4, 8.0), 2.0, 2.0);
    p.drawLine(QPointF(2.8, 6.6), QPointF(7.0, 6.6));
    fill(p);
    p.drawEllipse(QPointF(10.6, 6.6), 0.9, 0.9);
}

void drawDisplay(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 0.8, 12.4, 8.2), 1.4, 1.4);
    p.drawLine(QPointF(7.0, 9.0), QPointF(7.0, 11.0));
    p.drawLine(QPointF(4.2, 11.2), QPointF(9.8, 11.2));
}

void drawBattery75(QPainter &p)
{
    stroke(p, 1.0);
    p.drawRoundedRect(QRectF(0.5, 0.5, 11.6, 7.0), 2.0, 2.0);
    fill(p);
    p.drawRoundedRect(QRectF(12.7, 2.6, 1.3, 2.8), 0.6, 0.6); // the cap
    // With a gap of 1 inside the outline, a full charge would run from 2.0 to 10.6, 8.6 wide; 6.4
    // of that is about three quarters. The level is fixed and follows no reading.
    p.drawRoundedRect(QRectF(2.0, 2.0, 6.4, 4.0), 0.8, 0.8);  // three quarters full
}

void drawThermometer(QPainter &p)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(2.0, 0.6, 3.0, 8.4), 1.5, 1.5);
    outline.addEllipse(QPointF(3.5, 10.3), 2.6, 2.6);
    stroke(p, 1.0);
    // Tube and bulb overlap between y 7.7 and 9.0. Merged, they give one contour; stroked as they
    // are, their edges would cross inside the bulb.
    p.drawPath(outline.simplified());
    fill(p);
    // Runs down to y 10, well into the filled bulb that starts at 8.8, so that column and bulb
    // join without a seam.
    p.drawRect(QRectF(3.0, 5.0, 1.0, 5.0)); // the column at mid height
    p.drawEllipse(QPointF(3.5, 10.3), 1.5, 1.5);
}

// The rings overlap by 2.4, from x 5.8 to 8.2, evenly about the middle of the 14 wide box.
void drawHotspot(QPainter &p)
{
    // Two interlinked rings.
    stroke(p, 1.3);
    p.drawEllipse(QRectF(0.8, 2.0, 7.4, 7.0));
    p.drawEllipse(QRectF(5.8, 2.0, 7.4, 7.0));
}

void drawLockShield(QPainter &p)
{
    QPainterPath shield;
    shield.moveTo(5.5, 0.4);
    shield.lineTo(10.6, 2.2);
    shield.cubicTo(10.6, 7.6, 8.8, 10.6, 5.5, 12.6);
    shield.cubicTo(2.2, 10.6, 0.4, 7.6, 0.4, 2.2);
    shield.closeSubpath();
    // The lock is cut out of the shield.
    shield.addRoundedRect(QRectF(3.4, 5.6, 4.2, 3.4), 0.5, 0.5);
    // Under the odd-even rule the lock's body, lying inside the shield, counts twice and stays
    // open.
    shield.setFillRule(Qt::OddEvenFill);
    fill(p);
    p.drawPath(shield);
    p.setPen(QPen(Qt::black, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Clear removes what the pen covers, whatever its colour, down to transparency. That needs a
    // layer of the symbol's own, as render and paint provide: on a view's surface it would erase
    // the background too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath shackle;
    shackle.moveTo(4.3, 5.6);
    // A negative sweep runs clockwise, here from the left over the top to the right. arcTo first
    // joins (4.3, 5.6) to the arc's start at y 5.2; on the right the round cap, 0.45 long, closes
    // the same short distance to the body.
    shackle.arcTo(QRectF(4.3, 3.4, 2.4, 3.6), 180, -180);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    // Without this, whatever is drawn next with the same painter would erase as well.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void drawLightbulb(QPainter &p)
{
    stroke(p, 1.0);
    QPainterPath bulb;
    bulb.moveTo(2.6, 7.2);
    // Starts at the lower left (225°) and sweeps 270° clockwise over the top to the lower right,
    // leaving a quarter open where the two short lines lead into the neck.
    bulb.arcTo(QRectF(0.5, 0.5, 7.0, 7.0), 225, -270);
    bulb.lineTo(5.4, 7.2);
    p.drawPath(bulb);
    p.drawLine(QPointF(2.6, 8.6), QPointF(5.4, 8.6));
    p.drawLine(QPointF(3.0, 10.0), QPointF(5.0, 10.0));
}

// The points keep 1.0 from the box's edges, more than the 0.7 that half the pen and its round caps
// need. drawChevronUp mirrors it in the same box, so one can replace the other without a shift.
void drawChevronDown(QPainter &p)
{
    stroke(p, 1.4);
    p.drawPolyline(QList<QPointF>{{1.0, 1.0}, {4.5, 4.5}, {8.0, 1.0}});
}

void drawChevronUp(QPainter &p)
{
    stroke(p, 1.4);
    p.drawPolyline(QList<QPointF>{{1.0, 4.5}, {4.5, 1.0}, {8.0, 4.5}});
}

void drawMinusCircle(QPainter &p)
{
    stroke(p, 1.2);
    p.drawEllipse(QRectF(0.8, 0.8, 11.4, 11.4));
    p.drawLine(QPointF(3.8, 6.5), QPointF(9.2, 6.5));
}

// Adds the upright to the minus, in the pen drawMinusCircle leaves set. A fill added at the end of
// that function would make this line vanish.
void drawPlusCircle(QPainter &p)
{
    drawMinusCircle(p);
    p.drawLine(QPointF(6.5, 3.8), QPointF(6.5, 9.2));
}

void drawChevronRight(QPainter &p)
{
    stroke(p, 1.4);
    p.drawPolyline(QList<QPointF>{{1.0, 1.0}, {4.5, 4.5}, {1.0, 8.0}});
}

// Semibold, pointing back.
void drawChevronLeft(QPainter &p)
{
    stroke(p, 1.6);
    p.drawPolyline(QList<QPointF>{{6.0, 1.0}, {1.5, 5.5}, {6.0, 10.0}});
}

// A wide, flat chevron: "more below".
void drawChevronCompactDown(QPainter &p)
{
    stroke(p, 1.6);
    p.drawPolyline(QList<QPointF>{{1.0, 1.0}, {9.0, 4.0}, {17.0, 1.0}});
}

void drawEllipsisCircle(QPainter &p)
{
    stroke(p, 1.2);
    p.drawEllipse(QRectF(0.8, 0.8, 12.4, 12.4));
    fill(p);
    for (const qreal x : {4.2, 7.0, 9.8})
        p.drawEllipse(QPointF(x, 7.0), 0.9, 0.9);
}

void drawGearshapeFill(QPainter &p)
{
    // Eight teeth around a ring with a hole.
    QPainterPath gear;
    const QPointF c(7.0, 7.0);
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        // Qt applies the last added step first: the tooth, drawn pointing up from the origin, is
        // turned by `a` and only then moved to the centre.
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotateRadians(a);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-1.4, -6.6, 2.8, 3.0), 0.6, 0.6);
        gear.addPath(t.map(tooth));
    }
    // The teeth reach in to 3.6 from the centre and the disc out to 4.9, so they overlap and
    // become one body.
    gear.addEllipse(c, 4.9, 4.9);
    // Must be set before simplified(), which follows the fill rule: odd-even would turn each
    // overlap of tooth and disc into a gap. The hole is subtracted afterwards, because winding
    // could fill an ellipse merely added to the path.
    gear.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(c, 2.0, 2.0);
    fill(p);
    p.drawPath(gear.simplified().subtracted(hole));
}

// The dots sit at y 2.3, halfway between the frame's top at 0.8 and the title bar's line at 3.8.
void drawMacWindow(QPainter &p)
{
    stroke(p, 1.2);
    p.drawRoundedRect(QRectF(0.8, 0.8, 13.4, 10.4), 1.8, 1.8);
    p.drawLine(QPointF(0.8, 3.8), QPointF(14.2, 3.8));
    fill(p);
    for (const qreal x : {2.6, 4.4})
        p.drawEllipse(QPointF(x, 2.3), 0.55, 0.55);
}

void drawBell(QPainter &p)
{
    stroke(p, 1.1);
    QPainterPath bell;
    bell.moveTo(2.0, 9.4);
    bell.lineTo(3.0, 8.0);
    bell.lineTo(3.0, 5.4);
    bell.cubicTo(3.0, 2.8, 4.8, 1.4, 6.5, 1.4);
    bell.cubicTo(8.2, 1.4, 10.0, 2.8, 10.0, 5.4);
    bell.lineTo(10.0, 8.0);
    bell.lineTo(11.0, 9.4);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawLine(QPointF(5.4, 11.2), QPointF(7.6, 11.2));
}

// The bar goes straight over the bell, without the gap drawWifiSlash cuts, and in the pen drawBell
// leaves set.
void drawBellSlash(QPainter &p)
{
    drawBell(p);
    p.drawLine(QPointF(1.0, 1.0), QPointF(12.0, 12.0));
}

void drawStopwatch(QPainter &p)
{
    stroke(p, 1.2);
    p.drawEllipse(QPointF(6.5, 8.2), 5.2, 5.2);
    p.drawLine(QPointF(6.5, 1.6), QPointF(6.5, 3.0)); // the stem
    p.drawLine(QPointF(4.8, 0.8), QPointF(8.2, 0.8)); // its button
    p.drawLine(QPointF(10.6, 3.4), QPointF(11.6, 2.4));
    p.drawLine(QPointF(6.5, 8.2), QPointF(8.6, 5.6)); // the hand
}

void drawClipboardList(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(1.0, 1.8, 11.0, 12.4), 1.6, 1.6);
    fill(p);
    p.drawRoundedRect(QRectF(4.0, 0.4, 5.0, 2.6), 0.8, 0.8); // the clip
    // Rows land at y 5.4, 8.2 and 11.0, inside the board, which ends at 14.2.
    SymbolDrawing::bulletLines(p, 3.4, 5.4, 9.8);
}

// A filled shape with an exclamation mark left open in its middle, centred on `x`.
void fillWithExclamation(QPainter &p, QPainterPath shape, qreal x, qreal top, qreal bottom)
{
    // `shape` is a copy, so the caller's path stays as it was. Odd-even opens the mark only where
    // it lies inside the shape; a part outside would be filled instead.
    shape.setFillRule(Qt::OddEvenFill);
    const qreal dot = 1.5;
    // The bar's height is what remains after the dot and a gap of 1.0, so `bottom - top` must
    // exceed 2.5. For the triangle, 4.0 to 10.4 gives a bar of 3.9, ending at 7.9, and a dot from
    // about 8.9 to 10.4.
    shape.addRoundedRect(QRectF(x - 0.75, top, 1.5, bottom - top - dot - 1.0), 0.7, 0.7);
    shape.addEllipse(QPointF(x, bottom - dot / 2), dot / 2 + 0.05, dot / 2 + 0.05);
    fill(p);
    p.drawPath(shape);
}

void drawTriangleExclamation(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(6.5, 0.4);
    triangle.lineTo(12.8, 11.6);
    triangle.lineTo(0.2, 11.6);
    triangle.closeSubpath();
    fillWithExclamation(p, triangle, 6.5, 4.0, 10.4);
}

void drawOctagonExclamation(QPainter &p)
{
    QPainterPath octagon;
    const QPointF centre(6.5, 6.5);
    for (int corner = 0; corner < 8; ++corner) {
        // Starting at 22.5° puts flat sides at the top, bottom, left and right rather than
        // corners. With corners 6.5 from the centre, those sides lie about 6.0 away.
        const qreal angle = (22.5 + 45.0 * corner) * M_PI / 180.0;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * 6.5;
        corner == 0 ? octagon.moveTo(point) : octagon.lineTo(point);
    }
    octagon.closeSubpath();
    fillWithExclamation(p, octagon, 6.5, 2.8, 10.2);
}

void drawClockArrow(QPainter &p)
{
    stroke(p, 1.2);
    // Runs clockwise from 200° over the top for 310°, which leaves 50° open at the lower left,
    // below the arrowhead.
    p.drawArc(QRectF(1.2, 1.2, 11.6, 11.6), 200 * 16, -310 * 16);
    p.drawPolyline(QList<QPointF>{{0.6, 4.6}, {1.6, 7.2}, {3.9, 5.6}});
    p.drawPolyline(QList<QPointF>{{7.0, 3.8}, {7.0, 7.0}, {9.2, 8.4}});
}

void drawChartAxes(QPainter &p)
{
    stroke(p, 1.2);
    p.drawPolyline(QList<QPointF>{{1.0, 0.8}, {1.0, 11.2}, {13.2, 11.2}});
    p.drawPolyline(QList<QPointF>{{2.8, 8.6}, {5.4, 5.0}, {8.0, 7.4}, {12.4, 2.2}});
}

// The stops of the connection path.
void drawLaptop(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(2.4, 1.0, 11.2, 7.6), 1.2, 1.2);
    p.drawLine(QPointF(0.6, 10.6), QPointF(15.4, 10.6));
}

// The foot's line at 12.6 plus half the pen, 0.6, ends exactly at the box's height of 13.2; a
// thicker pen needs a taller entry in the table.
void drawDesktop(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 0.8, 14.4, 9.4), 1.2, 1.2);
    p.drawLine(QPointF(8.0, 10.2), QPointF(8.0, 12.4));
    p.drawLine(QPointF(5.0, 12.6), QPointF(11.0, 12.6));
}

// Three arcs over a dot, opening upwards from the dot at the bottom.
void drawWifiArcs(QPainter &p)
{
    const QPointF centre(8.0, 11.0);
    stroke(p, 1.4);
    // 50° plus 80° ends at 130°, so each arc is centred on straight up. The widest reaches y 0.7
    // with its pen, still inside the box.
    for (const qreal radius : {3.6, 6.6, 9.6})
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 50 * 16, 80 * 16);
    fill(p);
    p.drawEllipse(centre, 1.2, 1.2);
}

void drawWifi(QPainter &p)
{
    drawWifiArcs(p);
}

void drawWifiSlash(QPainter &p)
{
    drawWifiArcs(p);
    // The bar is cut out of the arcs with a gap on each side, then drawn.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The eraser is 3.2 wide and the bar 1.4, so 0.9 stays clear on each side. Erasing must come
    // after the arcs and before the bar.
    stroke(p, 3.2);
    p.drawLine(QPointF(2.0, 0.8), QPointF(14.0, 12.2));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    stroke(p, 1.4);
    p.drawLine(QPointF(2.0, 0.8), QPointF(14.0, 12.2));
}

void drawCableConnector(QPainter &p)
{
    // A plug seen from the front: body, contacts, and the cable below.
    stroke(p);
    p.drawRoundedRect(QRectF(2.0, 0.8, 10.0, 7.4), 1.2, 1.2);
    p.drawLine(QPointF(4.6, 8.2), QPointF(4.6, 10.0));
    p.drawLine(QPointF(9.4, 8.2), QPointF(9.4, 10.0));
    p.drawRect(QRectF(4.6, 10.0, 4.8, 1.6));
    fill(p);
    for (const qreal at : {4.2, 6.2, 8.2})
        p.drawRect(QRectF(at, 2.8, 1.4, 2.6));
}

void drawNetwork(QPainter &p)
{
    // Three linked nodes.
    stroke(p, 1.1);
    // The links come first so that the filled nodes cover their ends.
    p.drawLine(QPointF(7.0, 3.0), QPointF(2.8, 10.4));
    p.drawLine(QPointF(7.0, 3.0), QPointF(11.2, 10.4));
    p.drawLine(QPointF(2.8, 10.4), QPointF(11.2, 10.4));
    fill(p);
    for (const QPointF at : {QPointF(7.0, 2.6), QPointF(2.6, 10.6), QPointF(11.4, 10.6)})
        p.drawEllipse(at, 2.0, 2.0);
}

void drawWifiRouter(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 7.4, 14.4, 5.0), 1.4, 1.4);
    p.drawLine(QPointF(11.6, 7.4), QPointF(11.6, 3.6)); // the antenna
    // A circle about (11.6, 3.8), close to the antenna's tip, of which only the 120° above it are
    // drawn.
    p.drawArc(QRectF(8.4, 0.6, 6.4, 6.4), 30 * 16, 120 * 16);
    fill(p);
    for (const qreal at : {3.4, 5.8})
        p.drawEllipse(QPointF(at, 9.9), 0.9, 0.9);
}

void drawGlobe(QPainter &p)
{
    stroke(p, 1.1);
    const QRectF ball(0.8, 0.8, 12.4, 12.4);
    p.drawEllipse(ball);
    p.drawEllipse(QRectF(4.2, 0.8, 5.6, 12.4)); // a meridian
    p.drawLine(QPointF(7.0, 0.8), QPointF(7.0, 13.2));
    p.drawLine(QPointF(0.8, 7.0), QPointF(13.2, 7.0));
    // The two parallels lie 3.1 above and below the equator and stop near the ball's outline at
    // that height.
    p.drawLine(QPointF(2.0, 3.9), QPointF(12.0, 3.9));
    p.drawLine(QPointF(2.0, 10.1), QPointF(12.0, 10.1));
}

// The table is built on the first call, so add also works from another file's static initialiser,
// whatever order those run in. Each size is the width and height the drawing was laid out for:
// paint scales by it, so a wrong one cuts off or shrinks the symbol.
QHash<QString, Symbol> &registry()
{
    static QHash<QString, Symbol> symbols{
        {QStringLiteral("cpu"), {QSizeF(13, 13), drawCpu}},
        {QStringLiteral("memorychip"), {QSizeF(14, 11), drawMemoryChip}},
        {QStringLiteral("speedometer"), {QSizeF(14, 12), drawSpeedometer}},
        {QStringLiteral("gauge.with.dots.needle.50percent"), {QSizeF(14, 14), drawGaugeDots}},
        {QStringLiteral("menubar.rectangle"), {QSizeF(16, 12), drawMenuBarRectangle}},
        {QStringLiteral("arrow.up.arrow.down"), {QSizeF(14, 12), drawArrowsUpDown}},
        {QStringLiteral("internaldrive"), {QSizeF(14, 10), drawInternalDrive}},
        {QStringLiteral("display"), {QSizeF(14, 12), drawDisplay}},
        {QStringLiteral("battery.75percent"), {QSizeF(14, 8), drawBattery75}},
        {QStringLiteral("thermometer.medium"), {QSizeF(7, 13), drawThermometer}},
        {QStringLiteral("personalhotspot"), {QSizeF(14, 11), drawHotspot}},
        {QStringLiteral("lock.shield"), {QSizeF(11, 13), drawLockShield}},
        {QStringLiteral("lightbulb"), {QSizeF(8, 11), drawLightbulb}},
        {QStringLiteral("chevron.down"), {QSizeF(9, 5.5), drawChevronDown}},
        {QStringLiteral("chevron.up"), {QSizeF(9, 5.5), drawChevronUp}},
        {QStringLiteral("minus.circle"), {QSizeF(13, 13), drawMinusCircle}},
        {QStringLiteral("plus.circle"), {QSizeF(13, 13), drawPlusCircle}},
        {QStringLiteral("chevron.right"), {QSizeF(5.5, 9), drawChevronRight}},
        {QStringLiteral("chevron.left"), {QSizeF(7.5, 11), drawChevronLeft}},
        {QStringLiteral("chevron.compact.down"), {QSizeF(18, 5), drawChevronCompactDown}},
        {QStringLiteral("ellipsis.circle"), {QSizeF(14, 14), drawEllipsisCircle}},
        {QStringLiteral("macwindow"), {QSizeF(15, 12), drawMacWindow}},
        {QStringLiteral("bell"), {QSizeF(13, 13), drawBell}},
        {QStringLiteral("gearshape.fill"), {QSizeF(14, 14), drawGearshapeFill}},
        {QStringLiteral("bell.slash"), {QSizeF(13, 13), drawBellSlash}},
        {QStringLiteral("stopwatch"), {QSizeF(13, 14), drawStopwatch}},
        {QStringLiteral("list.bullet.clipboard"), {QSizeF(13, 15), drawClipboardList}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QSizeF(13, 12), drawTriangleExclamation}},
        {QStringLiteral("exclamationmark.octagon.fill"), {QSizeF(13, 13), drawOctagonExclamation}},
        {QStringLiteral("clock.arrow.circlepath"), {QSizeF(14, 14), drawClockArrow}},
        {QStringLiteral("chart.xyaxis.line"), {QSizeF(14, 12), drawChartAxes}},
        {QStringLiteral("laptopcomputer"), {QSizeF(16, 11.4), drawLaptop}},
        {QStringLiteral("desktopcomputer"), {QSizeF(16, 13.2), drawDesktop}},
        {QStringLiteral("wifi"), {QSizeF(16, 12.4), drawWifi}},
        {QStringLiteral("wifi.slash"), {QSizeF(16, 13), drawWifiSlash}},
        {QStringLiteral("cable.connector"), {QSizeF(14, 12.4), drawCableConnector}},
        {QStringLiteral("network"), {QSizeF(14, 13.4), drawNetwork}},
        {QStringLiteral("wifi.router"), {QSizeF(16, 13.2), drawWifiRouter}},
        {QStringLiteral("globe"), {QSizeF(14, 14), drawGlobe}},
    };
    return symbols;
}

} // namespace

// Returns a copy, which stays valid when a later add makes the hash move its entries. constFind
// leaves the table unchanged for an unknown name, where operator[] on the hash would insert an
// empty entry.
std::optional<Symbol> find(const QString &name)
{
    const auto found = registry().constFind(name);
    if (found == registry().constEnd())
        return std::nullopt;
    return *found;
}

void add(const QString &name, Symbol symbol)
{
    // Checked first because QHash::insert would replace the present entry. `symbol.draw` has to
    // hold a function: render and paint call it without a test.
    if (registry().contains(name)) {
        qWarning("Symbols: \"%s\" is drawn already; its first drawing stays", qPrintable(name));
        return;
    }
    registry().insert(name, std::move(symbol));
}

std::optional<QImage> render(const QString &name, qreal scale)
{
    const std::optional<Symbol> symbol = find(name);
    if (!symbol)
        return std::nullopt;
    // Rounded up so that a fraction of a pixel is not cut off: "chevron.down", 9 by 5.5, becomes 9
    // by 6 pixels at scale 1 and 12 by 7 at 1.25. `scale` must be above zero.
    const QSize pixels(int(std::ceil(symbol->size.width() * scale)), int(std::ceil(symbol->size.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    // Set before the painter starts, so that the painter scales by it and the drawing can keep to
    // its natural coordinates.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol->draw(painter);
    return image;
}

void paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color)
{
    const std::optional<Symbol> symbol = find(name);
    // An empty size would make the division below divide by zero.
    if (!symbol || symbol->size.isEmpty() || box.isEmpty())
        return;
    // The tighter direction decides: "chevron.down", 9 by 5.5, in a box of 18 by 18 gets min(2,
    // 3.27) = 2 and is drawn 18 by 11, with 3.5 free above and below.
    const qreal scale = std::min(box.width() / symbol->size.width(), box.height() / symbol->size.height());
    const QSizeF drawn = symbol->size * scale;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The layer counts in device pixels: 18 by 11 at a ratio of 2 takes 36 by 22. Tinting happens
    // here, since the same step on the caller's device would affect what is already painted there.
    QImage layer(QSize(int(std::ceil(drawn.width() * ratio)), int(std::ceil(drawn.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // Lives in its own block so that painting on the layer has ended before the layer is
        // drawn.
        QPainter ink(&layer);
        ink.setRenderHint(QPainter::Antialiasing);
        ink.scale(scale, scale);
        symbol->draw(ink);
        ink.resetTransform();
        // SourceIn keeps the colour only where the drawing left alpha, in proportion to it, so
        // smooth edges, cut-outs and a translucent `color` all come out right. The transform is
        // reset first because `drawn` is already scaled.
        ink.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ink.fillRect(QRectF(QPointF(0, 0), drawn), color);
    }
    painter.drawImage(QPointF(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2), layer);
}

// The names returned here must be keys of the table, or paint draws nothing for that area. The
// switch has no default, so a compiler that checks switches can point out a new Pillar value
// without a symbol.
QString forPillar(Pillar pillar)
{
    switch (pillar) {
    case Pillar::network: return QStringLiteral("wifi");
    case Pillar::cpu: return QStringLiteral("cpu");
    case Pillar::memory: return QStringLiteral("memorychip");
    case Pillar::disk: return QStringLiteral("internaldrive");
    case Pillar::gpu: return QStringLiteral("display");
    case Pillar::battery: return QStringLiteral("battery.75percent");
    case Pillar::thermal: return QStringLiteral("thermometer.medium");
    }
    return {};
}

} // namespace Orlicat::Symbols
