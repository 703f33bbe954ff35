#pragma once

class QWidget;

namespace Orlicat::Fade {

// Shows `widget` and fades it in with Theme::smooth; the effect goes once it is opaque.
void in(QWidget *widget);
// Fades `widget` out with Theme::smooth, then hides it. A fade in started
// meanwhile wins: the widget stays.
void out(QWidget *widget);
// Shows or hides with the fade, doing nothing when it already is as asked.
void setShown(QWidget *widget, bool shown);

} // namespace Orlicat::Fade
