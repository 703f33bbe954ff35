#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>

#include <functional>

#include <optional>

namespace Orlicat {

// The colours tray images are drawn in. Tray hosts do not recolour our images
// and panels may be light or dark, so the ink is light with a thin dark
// contour that keeps it readable on a light panel.
struct TrayInk
{
    QColor ink;
    std::optional<QColor> contour;

    static TrayInk standard();
};

// A new image of `layer` laid on a contour of `color`, one device pixel
// wide, around everything the layer covers, except inside `keepClear` (in
// the layer's logical coordinates): holes too small for a contour, like the
// glyph's windows, stay transparent. Keeps the layer's pixel ratio.
QImage withContour(const QImage &layer, const QColor &color, const QPainterPath &keepClear = {});

// A transparent image for drawing `points` at `scale`, of 96 dpi so that
// fonts set in points match their pixel sizes.
QImage trayCanvas(QSizeF points, qreal scale);

// An icon holding what `render` draws at scales 1 and 2.
QIcon trayIcon(const std::function<QImage(qreal scale)> &render);

} // namespace Orlicat
