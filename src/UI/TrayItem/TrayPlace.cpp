/*
 * Works out where the tray item is from what a host or the desktop tells: a reported rectangle, a
 * clicked point, or the strip a panel takes from the screen. Where a rectangle cannot be told,
 * `onScreen` and `panelCorner` give an empty one, which callers have to check for.
 */
#include "UI/TrayItem/TrayPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace Orlicat::TrayPlace {

QRect onScreen(const QRect &reported)
{
    if (reported.isEmpty() || reported.topLeft() == QPoint(0, 0))
        return {};
    return reported;
}

QRect onPanel(const QPoint &point, const QRect &screen)
{
    // Thicker than any panel: the point is not on one along these edges.
    constexpr int farthest = 64;
    const int fromTop = point.y() - screen.top();
    const int fromBottom = screen.bottom() - point.y();
    // The strip puts the point in its middle row: 12 pixels below the top edge gives a height of
    // 25, starting at the edge.
    if (fromTop <= fromBottom && fromTop <= farthest)
        return QRect(point.x(), screen.top(), 1, 2 * fromTop + 1);
    if (fromBottom < fromTop && fromBottom <= farthest)
        return QRect(point.x(), point.y() - fromBottom, 1, 2 * fromBottom + 1);
    return QRect(point, QSize(1, 1));
}

QRect panelCorner(const QRect &screen, const QRect &available)
{
    if (!screen.isValid() || !available.isValid())
        return {};
    const int top = available.top() - screen.top();
    const int bottom = screen.bottom() - available.bottom();
    // With 32 rows taken at the top of a 1920 by 1080 screen at the origin, the result is a
    // 32-pixel square at (1888, 0).
    const int thickness = std::max(top, bottom);
    if (thickness <= 0)
        return {};
    const int y = top >= bottom ? screen.top() : available.bottom() + 1;
    return QRect(screen.right() + 1 - thickness, y, thickness, thickness);
}

QPoint logical(const QPoint &native)
{
    // Qt keeps a screen's corner and scales its size by the pixel ratio.
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect logicalRect = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // At ratio 2, native (2020, 100) on a screen with its corner at (1920, 0) becomes logical
        // (1970, 50).
        const QRect nativeRect(logicalRect.topLeft(), (QSizeF(logicalRect.size()) * ratio).toSize());
        if (nativeRect.contains(native))
            return logicalRect.topLeft() + (QPointF(native - logicalRect.topLeft()) / ratio).toPoint();
    }
    return native;
}

} // namespace Orlicat::TrayPlace
