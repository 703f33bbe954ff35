/*
 * Draws small vector symbols and registers them by name in the shared Symbols table. Each drawing
 * function uses the coordinates of the size registered beside it in ensure(), so a shape and its
 * size must change together. The functions call stroke before outlines and fill before solid
 * parts, and the order matters where one part covers another.
 */
#include "UI/Window/Computer/ComputerSymbols.h"

#include "Kit/SymbolDrawing.h"
#include "Kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <mutex>

namespace Orlicat {

namespace {

using SymbolDrawing::fill;
using SymbolDrawing::stroke;

void drawExternalDrive(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 2.0, 12.4, 8.0), 2.0, 2.0);
    p.drawLine(QPointF(4.0, 2.0), QPointF(4.0, 0.6));
    p.drawLine(QPointF(10.0, 2.0), QPointF(10.0, 0.6));
    fill(p);
    p.drawEllipse(QPointF(10.6, 7.4), 0.9, 0.9);
}

void drawKeyboard(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.6, 0.6, 14.8, 8.8), 1.6, 1.6);
    fill(p);
    // Keys are 1.2 wide at steps of 1.95: the sixth starts at 2.4 + 5 * 1.95 = 12.15 and ends at
    // 13.35, inside the outline's right edge at 15.4. The second row ends at 5.5, above the long
    // key at 6.6.
    for (int row = 0; row < 2; ++row) {
        for (int key = 0; key < 6; ++key)
            p.drawRect(QRectF(2.4 + key * 1.95, 2.4 + row * 2.0, 1.2, 1.1));
    }
    p.drawRect(QRectF(4.4, 6.6, 7.2, 1.1));
}

void drawMouse(QPainter &p)
{
    stroke(p);
    // The radius is half the width of 7.4, which makes both ends half circles; the line below sits
    // on the centre, 0.8 + 3.7 = 4.5.
    p.drawRoundedRect(QRectF(0.8, 0.8, 7.4, 12.4), 3.7, 3.7);
    p.drawLine(QPointF(4.5, 2.6), QPointF(4.5, 5.0));
}

void drawTrackpad(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 0.8, 12.4, 9.4), 1.6, 1.6);
    fill(p);
    p.drawEllipse(QPointF(8.6, 6.4), 1.4, 1.4);
}

void drawGameController(QPainter &p)
{
    stroke(p);
    QPainterPath body;
    // The outline runs clockwise and mirrors about x = 8, so 14.2 on the right pairs with 1.8 on
    // the left. Its last curve ends at the starting point, which closes the shape. Change points
    // in pairs to keep it even.
    body.moveTo(4.0, 1.4);
    body.lineTo(12.0, 1.4);
    body.cubicTo(15.2, 1.4, 16.2, 9.6, 14.2, 9.6);
    body.cubicTo(12.6, 9.6, 12.0, 7.0, 10.6, 7.0);
    body.lineTo(5.4, 7.0);
    body.cubicTo(4.0, 7.0, 3.4, 9.6, 1.8, 9.6);
    body.cubicTo(-0.2, 9.6, 0.8, 1.4, 4.0, 1.4);
    p.drawPath(body);
    p.drawLine(QPointF(3.0, 4.2), QPointF(6.0, 4.2));
    p.drawLine(QPointF(4.5, 2.8), QPointF(4.5, 5.6));
    fill(p);
    p.drawEllipse(QPointF(11.2, 3.6), 0.8, 0.8);
    p.drawEllipse(QPointF(12.6, 5.0), 0.8, 0.8);
}

void drawHeadphones(QPainter &p)
{
    stroke(p);
    QPainterPath band;
    band.moveTo(1.4, 9.0);
    // The control points lie above the symbol, but the curve does not reach them: its top is at 2
    // * 9.0 / 8 - 6 * 1.6 / 8 = 1.05.
    band.cubicTo(1.4, -1.6, 12.6, -1.6, 12.6, 9.0);
    p.drawPath(band);
    fill(p);
    p.drawRoundedRect(QRectF(0.6, 7.4, 3.2, 5.0), 1.0, 1.0);
    p.drawRoundedRect(QRectF(10.2, 7.4, 3.2, 5.0), 1.0, 1.0);
}

void drawRadioWaves(QPainter &p)
{
    stroke(p);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The inner left
    // arc thus covers 120 to 240 degrees and the inner right one -60 to 60. All four share the
    // dot's centre, (8.0, 7.4).
    p.drawArc(QRectF(3.2, 2.6, 9.6, 9.6), 120 * 16, 120 * 16);
    p.drawArc(QRectF(0.6, 0.0, 14.8, 14.8), 125 * 16, 110 * 16);
    p.drawArc(QRectF(3.2, 2.6, 9.6, 9.6), -60 * 16, 120 * 16);
    p.drawArc(QRectF(0.6, 0.0, 14.8, 14.8), -55 * 16, 110 * 16);
    fill(p);
    p.drawEllipse(QPointF(8.0, 7.4), 1.4, 1.4);
}

void drawMic(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(2.6, 0.6, 4.8, 8.0), 2.4, 2.4);
    // The lower half of an ellipse, whose lowest point, 3.4 + 7.8 = 11.2, is where the stem
    // begins.
    p.drawArc(QRectF(0.8, 3.4, 8.4, 7.8), 180 * 16, 180 * 16);
    p.drawLine(QPointF(5.0, 11.2), QPointF(5.0, 13.2));
}

void drawSpeaker(QPainter &p)
{
    fill(p);
    QPainterPath cone;
    cone.moveTo(0.6, 4.0);
    cone.lineTo(3.4, 4.0);
    cone.lineTo(7.0, 1.0);
    cone.lineTo(7.0, 11.0);
    cone.lineTo(3.4, 8.0);
    cone.lineTo(0.6, 8.0);
    cone.closeSubpath();
    p.drawPath(cone);
    stroke(p);
    // Both arcs are centred on y = 6, like the cone, and open evenly around three o'clock.
    p.drawArc(QRectF(5.6, 3.0, 5.0, 6.0), -50 * 16, 100 * 16);
    p.drawArc(QRectF(5.0, 0.6, 9.0, 10.8), -55 * 16, 110 * 16);
}

void drawDocuments(QPainter &p)
{
    stroke(p);
    p.drawRoundedRect(QRectF(0.8, 0.8, 7.6, 9.6), 1.4, 1.4);
    // Clear mode erases whatever the shape covers, so the brush's colour is irrelevant, but
    // without a brush the inside would stay untouched. This cuts the back sheet away where the
    // front one lies; mode and brush must be put back before the front outline is drawn.
    p.setBrush(Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRoundedRect(QRectF(3.6, 3.6, 7.6, 9.6), 1.4, 1.4);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.6, 3.6, 7.6, 9.6), 1.4, 1.4);
}

void drawCheckmark(QPainter &p)
{
    stroke(p, 1.6);
    QPainterPath tick;
    tick.moveTo(1.0, 5.6);
    tick.lineTo(4.2, 8.8);
    tick.lineTo(11.0, 1.2);
    p.drawPath(tick);
}

} // namespace

void ComputerSymbols::ensure()
{
    // Later calls do nothing, and a call from another thread waits until the first has added
    // everything, so each page can call this freely before drawing.
    static std::once_flag once;
    std::call_once(once, [] {
        Symbols::add(QStringLiteral("externaldrive"), {QSizeF(14, 11), drawExternalDrive});
        Symbols::add(QStringLiteral("keyboard"), {QSizeF(16, 10), drawKeyboard});
        Symbols::add(QStringLiteral("computermouse"), {QSizeF(9, 14), drawMouse});
        Symbols::add(QStringLiteral("rectangle.and.hand.point.up.left"), {QSizeF(14, 11), drawTrackpad});
        Symbols::add(QStringLiteral("gamecontroller"), {QSizeF(16, 11), drawGameController});
        Symbols::add(QStringLiteral("headphones"), {QSizeF(14, 13), drawHeadphones});
        Symbols::add(QStringLiteral("dot.radiowaves.left.and.right"), {QSizeF(16, 15), drawRadioWaves});
        Symbols::add(QStringLiteral("mic"), {QSizeF(10, 14), drawMic});
        Symbols::add(QStringLiteral("speaker.wave.2"), {QSizeF(15, 12), drawSpeaker});
        Symbols::add(QStringLiteral("doc.on.doc"), {QSizeF(12, 14), drawDocuments});
        Symbols::add(QStringLiteral("checkmark"), {QSizeF(12, 10), drawCheckmark});
    });
}

} // namespace Orlicat
