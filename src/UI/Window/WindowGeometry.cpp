/*
 * Computes where the main window opens, with functions that depend only on their arguments, and
 * converts a frame to and from text. initialFrame() ties the sizes together: minimumSize() decides
 * whether a saved frame is usable, and defaultSize() supplies the fallback.
 */
#include "UI/Window/WindowGeometry.h"

#include <QStringList>

namespace Orlicat::WindowGeometry {

QRect usableArea(const QRect &screen, const QRect &available)
{
    if (available != screen)
        return available;
    // Equal rectangles mean no work area was reported. A 1920 × 1080 screen then gives 1728 × 972
    // around the same centre.
    QRect area(QPoint(0, 0), screen.size() * 0.9);
    area.moveCenter(screen.center());
    return area;
}

QSize defaultSize(const std::optional<QRect> &available)
{
    const QSize room = available ? available->size() : QSize(1240, 760) + QSize(40, 40);
    return {std::min(preferredSize.width(), room.width() - 40), std::min(preferredSize.height(), room.height() - 40)};
}

QSize minimumSize(const std::optional<QRect> &available)
{
    return available ? smallestSize.boundedTo(available->size()) : smallestSize;
}

QRect initialFrame(const std::optional<QRect> &saved, const std::optional<QRect> &available)
{
    const QSize smallest = minimumSize(available);
    const auto centred = [&] {
        // In an area of 600 × 480 the default would be 560 × 440; expanding it restores the
        // minimum of 600 × 480.
        QRect frame(QPoint(0, 0), defaultSize(available).expandedTo(smallest));
        if (available)
            frame.moveCenter(available->center());
        return frame;
    };
    if (!saved || saved->width() < smallest.width() || saved->height() < smallest.height())
        return centred();
    if (!available)
        return *saved;
    if (!saved->intersects(*available))
        return centred();
    // The size is cut to the area first, so the moves below can always fit the frame in. With an
    // area 1280 wide from 0, a frame 600 wide at x 1000 moves to x 680.
    QRect frame(saved->topLeft(), saved->size().boundedTo(available->size()));
    // Keep it whole on the screen: a frame saved on a larger display is pulled in.
    if (frame.right() > available->right())
        frame.moveRight(available->right());
    if (frame.bottom() > available->bottom())
        frame.moveBottom(available->bottom());
    if (frame.left() < available->left())
        frame.moveLeft(available->left());
    if (frame.top() < available->top())
        frame.moveTop(available->top());
    return frame;
}

std::optional<QRect> parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Only the size must be positive; x and y may be negative, as on a screen left of or above the
    // primary one.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QString format(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

} // namespace Orlicat::WindowGeometry
