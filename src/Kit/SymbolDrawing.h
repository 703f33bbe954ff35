#pragma once

#include <QPainter>
#include <QPen>

// The pens and brushes of the symbols we draw (Symbols): black round-capped
// strokes and black fills on transparency, which the views tint.
namespace Orlicat::SymbolDrawing {

inline constexpr qreal lineWidth = 1.2;

// Outlines from here on, `width` wide.
inline void stroke(QPainter &p, qreal width = lineWidth)
{
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// Filled shapes from here on, without an outline.
inline void fill(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
}

// Three lines 2.8 apart from `top`, each after a dot at `left`, ending at `right`.
inline void bulletLines(QPainter &p, qreal left, qreal top, qreal right)
{
    for (int row = 0; row < 3; ++row) {
        const qreal y = top + row * 2.8;
        fill(p);
        p.drawEllipse(QPointF(left, y), 0.75, 0.75);
        stroke(p, 1.1);
        p.drawLine(QPointF(left + 1.9, y), QPointF(right, y));
    }
}

} // namespace Orlicat::SymbolDrawing
