/*
 * Draws a ring as the tray icon, at 22 and 44 pixels, so that it suits normal and double-density
 * screens.
 */
#include "UI/PlaceholderTrayIcon.h"

#include <QPainter>
#include <QPixmap>

namespace Orlicat {

PlaceholderTrayIcon::PlaceholderTrayIcon(QObject *parent)
    : QSystemTrayIcon(glyph(), parent)
{
    setToolTip(QStringLiteral("Orlicat"));
}

QIcon PlaceholderTrayIcon::glyph()
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(22 * scale, 22 * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // A dark outline under a light ring keeps it visible on any panel.
        painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 4));
        painter.drawEllipse(QRectF(4, 4, 14, 14));
        painter.setPen(QPen(QColor(0xE8, 0xE8, 0xE8), 2));
        // Both strokes share one path of radius 7: the dark one covers 5 to 9, the light one 6 to
        // 8, leaving a dark edge of 1 on either side.
        painter.drawEllipse(QRectF(4, 4, 14, 14));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace Orlicat
