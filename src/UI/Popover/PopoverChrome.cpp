/*
 * Draws one-pixel rules that look up the separator colour at each paint, so a palette change needs
 * nothing more than a repaint.
 */
#include "UI/Popover/PopoverChrome.h"

#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QPainter>

namespace Orlicat {

PopoverDivider::PopoverDivider(int inset, QWidget *parent)
    : QWidget(parent)
    , m_inset(inset)
{
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

PopoverDivider *PopoverDivider::vertical(int height, QWidget *parent)
{
    auto *rule = new PopoverDivider(0, parent);
    rule->m_vertical = true;
    // Replaces the fixed height of 1 set by the constructor, which would otherwise keep the
    // upright rule one pixel high.
    rule->setFixedSize(1, height);
    return rule;
}

void PopoverDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = Theme::separator(ThemeState::shared().palette());
    if (m_vertical)
        painter.fillRect(QRect(0, 0, 1, height()), color);
    else
        painter.fillRect(QRect(m_inset, 0, width() - m_inset, 1), color);
}

} // namespace Orlicat
