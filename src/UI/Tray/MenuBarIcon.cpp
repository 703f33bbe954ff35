/*
 * Draws a small lighthouse from fixed coordinates and turns it into images and an icon. draw()
 * paints the shapes, image() runs it on a canvas and adds the contour if the ink has one, and
 * squareImage() and icon() build on image(). The window outlines serve both as the holes cut in
 * the drawing and as the area named to the contour, so the two stay in step.
 */
#include "UI/Tray/MenuBarIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace Orlicat::MenuBarIcon {

namespace {

QPainterPath roundedRect(qreal x, qreal y, qreal width, qreal height, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Centred on (4.9, 3.81), as is the lit lamp in draw(); moving one means moving the other.
QRectF lampWindowSquare()
{
    return {3.95, 2.86, 1.9, 1.9};
}

// The sides lean with the tower's, leaving a wall of roughly 0.58 on either side.
QPainterPath bandWindow()
{
    return polygon({{3.56, 8.9}, {3.37, 10.8}, {6.42, 10.8}, {6.22, 8.9}});
}

} // namespace

QPainterPath windows()
{
    QPainterPath path = bandWindow();
    path.addEllipse(lampWindowSquare());
    return path;
}

void draw(QPainter &painter, const std::optional<QColor> &lamp, Mark mark, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The beam: a pulse line leaving the lantern.
    painter.setPen(QPen(ink, 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF(QList<QPointF>{
        {6.7, 4}, {9.9, 4}, {11.1, 1.2}, {13.1, 7.2}, {15.0, 2.4}, {16.2, 4}, {21, 4}}));

    // Shapes from here on are filled only; with the beam's pen still set, each would grow by 0.625
    // all round.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(roundedRect(4.45, 0, 0.9, 1.2, 0.3)); // finial
    painter.drawPath(polygon({{4.9, 0.75}, {7.0, 2.66}, {2.8, 2.66}})); // roof

    // The lantern room with its round window cut out.
    QPainterPath lantern;
    lantern.addRect(QRectF(3.14, 2.66, 3.52, 2.28));
    lantern.addEllipse(lampWindowSquare());
    // Under the odd-even rule a point inside both the rectangle and the circle is enclosed twice
    // and stays unpainted, which makes the hole.
    lantern.setFillRule(Qt::OddEvenFill);
    painter.drawPath(lantern);

    painter.drawPath(roundedRect(2.4, 4.94, 5.0, 0.8, 0.25)); // gallery

    // The tower, widening downwards, with its band window cut out.
    QPainterPath tower = polygon({{3.27, 5.74}, {6.49, 5.74}, {7.5, 15.97}, {2.32, 15.97}});
    tower.addPath(bandWindow());
    tower.setFillRule(Qt::OddEvenFill);
    painter.drawPath(tower);

    painter.drawPath(roundedRect(1.0, 15.97, 7.8, 1.03, 0.3)); // base

    if (lamp) {
        painter.setBrush(*lamp);
        // A little larger than the window, so the lit lamp overlaps the frame.
        painter.drawEllipse(QRectF(3.65, 2.56, 2.5, 2.5));
        // The brush still holds the lamp's colour, so the mark takes it too.
        switch (mark) {
        case Mark::none:
            break;
        case Mark::caution:
            painter.drawPath(polygon({{15, 10}, {18.5, 17}, {11.5, 17}}));
            break;
        case Mark::critical:
            painter.drawPath(roundedRect(14, 9, 2, 5, 1));
            painter.drawEllipse(QRectF(14, 15, 2, 2));
            break;
        }
    }
    painter.restore();
}

QImage image(const std::optional<QColor> &lamp, Mark mark, qreal scale, const TrayInk &ink)
{
    QImage glyph = trayCanvas(size, scale);
    {
        // The inner scope ends the painter before the glyph is read for the contour or returned.
        QPainter painter(&glyph);
        draw(painter, lamp, mark, ink.ink);
    }
    return ink.contour ? withContour(glyph, *ink.contour, windows()) : glyph;
}

QImage squareImage(const std::optional<QColor> &lamp, Mark mark, int side, const TrayInk &ink)
{
    // A side of 44 gives scale 2 and a glyph of 44 × 34, which leaves 5 clear rows above and
    // below.
    QImage glyph = image(lamp, mark, side / size.width(), ink);
    // With ratio 1 the glyph is drawn pixel for pixel; at ratio 2 it would come out half as large.
    glyph.setDevicePixelRatio(1);
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage(QPoint((side - glyph.width()) / 2, (side - glyph.height()) / 2), glyph);
    return square;
}

QIcon icon(const std::optional<QColor> &lamp, Mark mark, const TrayInk &ink)
{
    // The captures are references to this call's arguments, so the function must not be kept after
    // icon() returns.
    return trayIcon([&](qreal scale) { return image(lamp, mark, scale, ink); });
}

} // namespace Orlicat::MenuBarIcon
