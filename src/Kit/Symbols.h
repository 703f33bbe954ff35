#pragma once

#include "Alerts/Pillar.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace Orlicat {

// A small symbol drawn by us: its natural size in pixels at scale 1 and how
// to draw it in black inside the box (0, 0)–size. Callers tint it.
struct Symbol
{
    QSizeF size;
    std::function<void(QPainter &)> draw;
};

// The symbols the interface shows by name ("cpu", "speedometer", "lock.shield"…).
namespace Symbols {

// The symbol of that name; none for a name we do not draw.
std::optional<Symbol> find(const QString &name);
// Adds a symbol under `name`. A name has one drawing: adding it again warns
// and keeps the first, so that no view's symbol depends on which module
// happened to add its own first.
void add(const QString &name, Symbol symbol);
// The symbol drawn in black on transparency at `scale` (device pixel ratio
// `scale`); none for an unknown name.
std::optional<QImage> render(const QString &name, qreal scale);
// Draws the symbol in `color`, as large as fits in `box` with its aspect
// kept, centred; sharp at the pixel ratio of the painter's device. Nothing
// for an unknown name.
void paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color);
// The symbol that stands for the area: "wifi", "cpu", "memorychip" …
QString forPillar(Pillar pillar);

} // namespace Symbols

} // namespace Orlicat
