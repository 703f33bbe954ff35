/*
 * Draws a separator by pinning the widget to one pixel in thickness, letting it stretch along its
 * length, and filling its whole rectangle at each paint.
 */
#include "UI/Theme/Divider.h"

#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QPainter>

namespace Orlicat {

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    // paintEvent reads the palette afresh, so a repaint is all a theme change needs.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::separator(ThemeState::shared().palette()));
}

} // namespace Orlicat
