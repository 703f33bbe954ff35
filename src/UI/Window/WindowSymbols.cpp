/*
 * Draws the main window's symbols as vector paths and registers them by name in the shared Symbols
 * table. Each drawing function works in its own small coordinate space, whose size is given beside
 * it in ensure(), so a change to a drawing's extent has to be matched there. Outlines stay a
 * little inside that size to leave room for the pen.
 */
#include "UI/Window/WindowSymbols.h"

#include "Kit/SymbolDrawing.h"
#include "Kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Orlicat::WindowSymbols {

namespace {

using SymbolDrawing::fill;
using SymbolDrawing::stroke;

// Squares of 5.6 at 0.8 and 7.6 end at 6.4 and 13.2, which leaves a gap of 1.2 between them and a
// margin of 0.8 all round in a box of 14.
void drawGrid(QPainter &p)
{
    stroke(p);
    for (const qreal x : {0.8, 7.6})
        for (const qreal y : {0.8, 7.6})
            p.drawRoundedRect(QRectF(x, y, 5.6, 5.6), 1.2, 1.2);
}

// Three bulleted lines in a frame.
void drawList(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 0.8, 14.4, 11.4), 1.8, 1.8);
    SymbolDrawing::bulletLines(p, 3.6, 3.8, 12.6);
}

// The two short lines from 0.6 to 2.8 cross the frame's top edge at 1.8 like binding rings. The
// day dots come last because they need fill() in place of the stroke set for the frame.
void drawCalendar(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 1.8, 12.4, 11.4), 1.8, 1.8);
    p.drawLine(QPointF(0.8, 5.0), QPointF(13.2, 5.0));
    p.drawLine(QPointF(4.0, 0.6), QPointF(4.0, 2.8));
    p.drawLine(QPointF(10.0, 0.6), QPointF(10.0, 2.8));
    fill(p);
    for (const qreal x : {3.6, 7.0, 10.4})
        for (const qreal y : {7.6, 10.4})
            p.drawEllipse(QPointF(x, y), 0.75, 0.75);
}

// Joins 16 points, alternately 6.4 and 5.0 from the centre, into a closed outline with 8 teeth.
// The half step turns the wheel so that the first point lies at 360 * 0.5 / 16 = 11.25 degrees and
// not on the axis.
void drawGear(QPainter &p)
{
    const QPointF centre(7.0, 7.0);
    QPainterPath gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = M_PI * 2 * (i + 0.5) / (teeth * 2);
        const qreal radius = i % 2 == 0 ? 6.4 : 5.0;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    stroke(p, 1.1);
    p.drawPath(gear);
    p.drawEllipse(centre, 2.0, 2.0);
}

// The lines are 12.4, 8 and 3.2 long, each centred on x = 7.
void drawFilter(QPainter &p)
{
    stroke(p, 1.3);
    p.drawLine(QPointF(0.8, 1.5), QPointF(13.2, 1.5));
    p.drawLine(QPointF(3.0, 5.5), QPointF(11.0, 5.5));
    p.drawLine(QPointF(5.4, 9.5), QPointF(8.6, 9.5));
}

void drawCheckmarkCircle(QPainter &p)
{
    stroke(p, 1.2);
    p.drawEllipse(QRectF(0.6, 0.6, 12.8, 12.8));
    p.drawPolyline(QList<QPointF>{{4.2, 7.2}, {6.2, 9.2}, {9.8, 4.8}});
}

void drawFilterCircle(QPainter &p)
{
    stroke(p, 1.2);
    p.drawEllipse(QRectF(0.6, 0.6, 12.8, 12.8));
    p.drawLine(QPointF(3.8, 4.8), QPointF(10.2, 4.8));
    p.drawLine(QPointF(5.0, 7.0), QPointF(9.0, 7.0));
    p.drawLine(QPointF(6.2, 9.2), QPointF(7.8, 9.2));
}

// The tray's outline is left open between x = 4 and 8 so that the arrow's stem at x = 6 passes
// through without touching it.
void drawShare(QPainter &p)
{
    stroke(p, 1.2);
    p.drawPolyline(QList<QPointF>{{4.0, 5.6}, {1.2, 5.6}, {1.2, 14.2}, {10.8, 14.2}, {10.8, 5.6}, {8.0, 5.6}});
    p.drawLine(QPointF(6.0, 0.8), QPointF(6.0, 9.6));
    p.drawPolyline(QList<QPointF>{{3.4, 3.2}, {6.0, 0.8}, {8.6, 3.2}});
}

// Each line stops 1.8 from its knob's centre, just outside the radius of 1.6, so it doesn't show
// through the unfilled circle: the first row runs 0.8 to 7.8 and 11.4 to 13.2.
void drawSliders(QPainter &p)
{
    stroke(p, 1.2);
    const struct { qreal y; qreal knob; } rows[] = {{2.0, 9.6}, {6.5, 4.0}, {11.0, 8.0}};
    for (const auto &row : rows) {
        p.drawLine(QPointF(0.8, row.y), QPointF(row.knob - 1.8, row.y));
        p.drawLine(QPointF(row.knob + 1.8, row.y), QPointF(13.2, row.y));
        p.drawEllipse(QPointF(row.knob, row.y), 1.6, 1.6);
    }
}

} // namespace

// The static's initialiser runs on the first call and later calls do nothing, so any view that
// needs the symbols may call this freely.
void ensure()
{
    static const bool added = [] {
        Symbols::add(QStringLiteral("square.grid.2x2"), {QSizeF(14, 14), drawGrid});
        Symbols::add(QStringLiteral("list.bullet.rectangle"), {QSizeF(16, 13), drawList});
        Symbols::add(QStringLiteral("calendar"), {QSizeF(14, 14), drawCalendar});
        Symbols::add(QStringLiteral("gearshape"), {QSizeF(14, 14), drawGear});
        Symbols::add(QStringLiteral("line.3.horizontal.decrease"), {QSizeF(14, 11), drawFilter});
        Symbols::add(QStringLiteral("checkmark.circle"), {QSizeF(14, 14), drawCheckmarkCircle});
        Symbols::add(QStringLiteral("line.3.horizontal.decrease.circle"), {QSizeF(14, 14), drawFilterCircle});
        Symbols::add(QStringLiteral("square.and.arrow.up"), {QSizeF(12, 15), drawShare});
        Symbols::add(QStringLiteral("slider.horizontal.3"), {QSizeF(14, 13), drawSliders});
        return true;
    }();
    Q_UNUSED(added);
}

} // namespace Orlicat::WindowSymbols
