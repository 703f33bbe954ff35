#pragma once

#include "Shared/SnapshotLevel.h"
#include "Widget/WidgetFamily.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace Orlicat {

struct Palette;

// The level badge before a pillar name and in the header: a dot, or a warning
// symbol where colour alone may not tell the level.
struct LevelMark
{
    enum class Shape { dot, triangle, octagon };
    // Where the mark's colour comes from.
    enum class Ink { green, orange, red, secondaryColor, secondaryStyle, primaryStyle };

    static constexpr qreal frameSize = 11;
    static constexpr qreal dotSize = 7;
    static constexpr qreal symbolSize = 9;

    SnapshotLevel level = SnapshotLevel::normal;
    // Whether the presentation is current; an outdated mark is quiet.
    bool current = true;
    WidgetPaint paint = WidgetPaint::fullColor;
    bool differentiateWithoutColor = false;

    bool operator==(const LevelMark &) const = default;

    Shape shape() const;
    Ink ink() const;
    // Whether an accenting host may give the mark its accent colour.
    bool accentable() const;
    // The symbol drawn for the shape; empty for the dot.
    QString symbolName() const;

    QColor color(const Palette &palette) const;
    // Draws the mark centred in `frame` (11 × 11).
    void draw(QPainter &painter, const QRectF &frame, const Palette &palette) const;
};

} // namespace Orlicat
