#include "UI/Tray/TrayInk.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace Orlicat {

TrayInk TrayInk::standard()
{
    // A nearly opaque contour: on a light panel it alone outlines the light
    // ink, and a fainter one fades where antialiasing thins the edge.
    return {.ink = QColor(242, 242, 242), .contour = QColor(0, 0, 0, 230)};
}

QImage withContour(const QImage &layer, const QColor &color, const QPainterPath &keepClear)
{
    const qreal scale = layer.devicePixelRatio();
    QImage source = layer;
    source.setDevicePixelRatio(1);

    // Spread the layer's coverage by a device pixel (two from scale 3),
    // then colour it: the contour.
    QImage spread(source.size(), QImage::Format_ARGB32_Premultiplied);
    spread.fill(Qt::transparent);
    {
        QPainter painter(&spread);
        const int radius = std::max(1, int(std::lround(scale / 2)));
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= radius * radius + radius)
                    painter.drawImage(QPoint(dx, dy), source);
            }
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor opaque = color;
        opaque.setAlpha(255);
        painter.fillRect(spread.rect(), opaque);
        if (!keepClear.isEmpty()) {
            // Not antialiased: a pixel whose centre lies in a hole is cleared wholly,
            // a partly cleared one would still tint it.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.scale(scale, scale);
            painter.fillPath(keepClear, Qt::black);
        }
    }

    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setDotsPerMeterX(layer.dotsPerMeterX());
    result.setDotsPerMeterY(layer.dotsPerMeterY());
    {
        QPainter painter(&result);
        painter.setOpacity(color.alphaF());
        painter.drawImage(QPoint(0, 0), spread);
        painter.setOpacity(1.0);
        painter.drawImage(QPoint(0, 0), source);
    }
    result.setDevicePixelRatio(scale);
    return result;
}

QImage trayCanvas(QSizeF points, qreal scale)
{
    QImage image(int(std::ceil(points.width() * scale - 1e-9)), int(std::ceil(points.height() * scale - 1e-9)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // 96 dpi, whatever the screen says.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.setDevicePixelRatio(scale);
    return image;
}

QIcon trayIcon(const std::function<QImage(qreal scale)> &render)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(render(scale)));
    return icon;
}

} // namespace Orlicat
