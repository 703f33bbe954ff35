#pragma once

#include <QPoint>
#include <QRect>

namespace Orlicat::TrayPlace {

// Where the tray item sits on screen, from what a tray or a host reports.

// `reported` as a place on screen: an embedded item is mapped at the
// screen's origin until its tray takes it, which is no place yet.
QRect onScreen(const QRect &reported);
// The place of an item clicked at `point` on a panel along the nearer top
// or bottom edge of `screen`: panels centre their icons, so the panel
// reaches as far past the point as the screen's edge lies before it. A
// point far from both edges is its own place.
QRect onPanel(const QPoint &point, const QRect &screen);
// Where an item most likely sits before any click told: at the far end of
// the panel that `available` (the screen less its panels) leaves along the
// top or bottom edge of `screen`, where trays keep their icons. Empty when
// no panel takes either edge.
QRect panelCorner(const QRect &screen, const QRect &available);
// A host's click point, in the window system's pixels, in Qt's logical
// coordinates (they differ on scaled screens).
QPoint logical(const QPoint &native);

} // namespace Orlicat::TrayPlace
