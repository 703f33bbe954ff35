#pragma once

#include "Shared/WidgetPresentation.h"
#include "Widget/LevelMark.h"
#include "Widget/WidgetFamily.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

namespace Orlicat {

// One drawn piece of the status widget, placed in pixels.
struct WidgetItem
{
    enum class Part {
        headerMark, brand, headline, detail, detailLabel, detailValue, freshness,
        rowMark, rowLabel, rowText, rowSymbol, divider, tipSymbol, tip, eventSymbol, lastEvent
    };

    Part part;
    QRectF rect;
    // The line's id for the parts of a row or a detail line.
    QString id;
    // A text as laid out: wrapped, at most its line limit, the last line cut.
    QStringList lines;
    QFont font;
    bool secondary = false;
    std::optional<LevelMark> mark;
    QString symbol;
};

// A place a click opens.
struct WidgetLink
{
    QRectF rect;
    WidgetRoute route;
};

// The status widget of one family laid out at one size: a pure value built
// from the presentation, which the view only paints.
struct StatusWidgetLayout
{
    static constexpr qreal padding = 16;

    struct Input
    {
        WidgetFamily family = WidgetFamily::small;
        WidgetPaint paint = WidgetPaint::fullColor;
        bool differentiateWithoutColor = false;
        QSizeF size;
        // Shown for a while in place of the freshness line, such as a control's answer.
        std::optional<QString> notice;
        // Kept free at the header's trailing end for the controls.
        QSizeF controls;
    };

    QSizeF size;
    QList<WidgetItem> items;
    // Innermost first; outside them a click opens `route`.
    QList<WidgetLink> links;
    WidgetRoute route = WidgetRoute::overview();
    // Where the controls go, centred on the header.
    QRectF controls;
    // What a screen reader reads for the whole widget.
    QString spoken;

    static StatusWidgetLayout make(const WidgetPresentation &presentation, const Input &input);

    // The items of one part, in drawing order.
    QList<WidgetItem> parts(WidgetItem::Part part) const;
    // The route a click at `point` opens.
    WidgetRoute routeAt(const QPointF &point) const;
};

} // namespace Orlicat
