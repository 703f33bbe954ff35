#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Where and how large the main window opens: the saved frame when it still
// suits the screen, else the default size centred. Frames are client areas.
namespace Orlicat::WindowGeometry {

inline constexpr QSize preferredSize{1180, 780};
// Every page is laid out down to this size (a tiled half of a small screen).
inline constexpr QSize smallestSize{600, 480};
// The settings key the frame is kept under.
inline const QString frameKey = QStringLiteral("OrlicatMainWindow");

// The area a window may fill: the screen's work area, or 90 % of the screen,
// centred, where the system tells no work area (Wayland reports the whole
// output, its panels included).
QRect usableArea(const QRect &screen, const QRect &available);
// 1180 × 780, each side at most the available side less 40; without a
// screen, 1180 × 760.
QSize defaultSize(const std::optional<QRect> &available);
// 600 × 480, never more than the available area.
QSize minimumSize(const std::optional<QRect> &available);
// The saved frame moved and shrunk into the available area; the default
// size centred when nothing is saved, when the saved frame is below the
// minimum or when it lies off every part of the area.
QRect initialFrame(const std::optional<QRect> &saved, const std::optional<QRect> &available);

// "x y width height" in the C locale; none for anything else or an empty size.
std::optional<QRect> parse(const QString &text);
QString format(const QRect &frame);

} // namespace Orlicat::WindowGeometry
