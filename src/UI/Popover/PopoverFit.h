#pragma once

#include <QtGlobal>

#include <optional>

class QLayout;
class QWidget;

namespace Orlicat {

class ScrollIfTall;

// Keeps the popover's screens inside the work area they open in: what lies
// between a screen's header and its footer scrolls when the whole would not
// fit, while the header and the footer stay in view.
namespace PopoverFit {

// The available height of the work area the popover holding `widget` opens
// in (at its tray item), else of the widget's screen; none without a screen.
std::optional<qreal> workAreaHeight(const QWidget &widget);

// Wraps `middle` in a container that scrolls it when the popover would not
// fit its work area. The middle keeps at least its own height: a squeezed row
// would be cut. The container takes no Tab stop of its own and scrolls to the
// control the keyboard moves to.
ScrollIfTall *scrollingMiddle(QWidget *middle);

// The height of what `layout` shows besides `middle`, each item at `width`
// as its own size hints give it: never the window's height, which follows
// the middle.
int heightBeside(const QLayout &layout, const QWidget *middle, int width);

// Reserves for `middle` the height of what stays in view beside it in
// `layout`, and measures it again now.
void fit(ScrollIfTall &middle, const QLayout &layout);

// fit() for `view`, whose layout holds `middle`, after its rows changed: every
// layout inside it is settled first, and the popover holding it takes its new
// height at once. A change of height then repaints the window once, at its
// new size, rather than first within the old size and again whole when the
// resize follows a few events later.
void fitNow(ScrollIfTall &middle, QWidget &view);

} // namespace PopoverFit

} // namespace Orlicat
