/*
 * Decides how a level badge looks and paints it. The shape follows from level and paint mode, the
 * ink from the shape, and the colour from the ink and the palette; draw() combines them. Nothing
 * is cached, so changing a field takes effect at the next call.
 */
#include "Widget/LevelMark.h"

#include "Kit/Palette.h"
#include "Kit/Symbols.h"

#include <QPainter>

namespace Orlicat {

LevelMark::Shape LevelMark::shape() const
{
    if (level == SnapshotLevel::normal || (paint == WidgetPaint::fullColor && !differentiateWithoutColor))
        return Shape::dot;
    return level == SnapshotLevel::critical ? Shape::octagon : Shape::triangle;
}

// Tinted paint is tested before currency, so an outdated warning there keeps the primary style;
// accentable() is what leaves it without the accent. In full colour the same mark turns secondary.
LevelMark::Ink LevelMark::ink() const
{
    if (paint == WidgetPaint::tinted)
        return shape() == Shape::dot ? Ink::secondaryStyle : Ink::primaryStyle;
    if (!current)
        return Ink::secondaryColor;
    switch (level) {
    case SnapshotLevel::normal: return Ink::green;
    case SnapshotLevel::warning: return Ink::orange;
    case SnapshotLevel::critical: return Ink::red;
    }
    return Ink::green;
}

bool LevelMark::accentable() const
{
    return paint == WidgetPaint::tinted && shape() != Shape::dot && current;
}

QString LevelMark::symbolName() const
{
    switch (shape()) {
    case Shape::dot: return {};
    case Shape::triangle: return QStringLiteral("exclamationmark.triangle.fill");
    case Shape::octagon: return QStringLiteral("exclamationmark.octagon.fill");
    }
    return {};
}

QColor LevelMark::color(const Palette &palette) const
{
    switch (ink()) {
    case Ink::green: return palette.green;
    case Ink::orange: return palette.orange;
    case Ink::red: return palette.red;
    case Ink::secondaryColor:
    case Ink::secondaryStyle: return palette.secondary;
    case Ink::primaryStyle: return palette.primary;
    }
    return palette.secondary;
}

void LevelMark::draw(QPainter &painter, const QRectF &frame, const Palette &palette) const
{
    // A symbol leaves a margin of 1 in the 11-wide frame: centre 5.5 less 4.5 starts the box at 1.
    const QPointF centre = frame.center();
    if (shape() == Shape::dot) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(palette));
        // drawEllipse() takes radii here, hence half the dot's size.
        painter.drawEllipse(centre, dotSize / 2, dotSize / 2);
        painter.restore();
        return;
    }
    const QRectF box(centre.x() - symbolSize / 2, centre.y() - symbolSize / 2, symbolSize, symbolSize);
    Symbols::paint(painter, symbolName(), box, color(palette));
}

} // namespace Orlicat
