/*
 * Draws a filled circle whose colour fades to the one last set: setColor() keeps the target in
 * m_color, while the animation moves m_shown, the colour that is painted.
 */
#include "UI/Theme/StatusDot.h"

#include "Kit/Theme.h"

#include <QPainter>

namespace Orlicat {

StatusDot::StatusDot(QWidget *parent)
    : QWidget(parent)
{
    Theme::configure(m_fade, Theme::smooth());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.value<QColor>();
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusDot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    if (!m_shown.isValid()) { // the first colour shows at once
        m_shown = color;
        update();
        return;
    }
    m_fade.stop();
    // Starts from the colour on screen, so a change during a running fade carries on without a
    // jump.
    m_fade.setStartValue(m_shown);
    m_fade.setEndValue(color);
    m_fade.start();
}

void StatusDot::setDiameter(int diameter)
{
    if (diameter == m_diameter)
        return;
    m_diameter = diameter;
    updateGeometry();
    update();
}

QSize StatusDot::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void StatusDot::paintEvent(QPaintEvent *)
{
    if (!m_shown.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_shown);
    const QRectF circle(QPointF(0, 0), QSizeF(m_diameter, m_diameter));
    // Centres the circle when the widget is larger than it: a diameter of 8 in a 20 × 20 widget
    // moves by 6 both ways.
    painter.drawEllipse(circle.translated(QRectF(rect()).center() - circle.center()));
}

} // namespace Orlicat
