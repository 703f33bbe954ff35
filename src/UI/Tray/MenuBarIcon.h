#pragma once

#include "UI/Tray/TrayInk.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>

#include <optional>

class QPainter;

namespace Orlicat {

// The application's glyph: a small lighthouse whose beam is a pulse line and
// whose lamp lights in the colour of the worst level.
namespace MenuBarIcon {

// The sign beside the tower, drawn only together with a lit lamp.
enum class Mark { none, caution, critical };

// The glyph's size in pixels at scale 1.
inline constexpr QSizeF size{22, 17};

// The lamp's round window and the tower's band window, in the 22 × 17 space:
// the panel shows through them, so no contour may fill them.
QPainterPath windows();

// Draws the glyph at the painter's origin in the 22 × 17 space (y grows
// downwards). `ink` fills the lighthouse and strokes the beam; the lamp and
// the mark take `lamp`; without a lamp no mark is drawn.
void draw(QPainter &painter, const std::optional<QColor> &lamp, Mark mark, const QColor &ink);

// The glyph as a tray image of 22 × 17 at `scale` (device pixel ratio `scale`),
// in the tray's ink and contour.
QImage image(const std::optional<QColor> &lamp, Mark mark, qreal scale, const TrayInk &ink = TrayInk::standard());

// The glyph centred in a transparent square of `side` device pixels, as wide
// as the square: hosts of StatusNotifierItems scale whatever they get to a
// square, so a wider image would come out small.
QImage squareImage(const std::optional<QColor> &lamp, Mark mark, int side, const TrayInk &ink = TrayInk::standard());

// The glyph at scales 1 and 2.
QIcon icon(const std::optional<QColor> &lamp, Mark mark, const TrayInk &ink = TrayInk::standard());

} // namespace MenuBarIcon

} // namespace Orlicat
