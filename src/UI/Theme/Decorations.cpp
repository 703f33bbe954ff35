#include "UI/Theme/Decorations.h"

#include "UI/Theme/Theme.h"
#include "UI/Theme/ThemeState.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Orlicat {

namespace {

void growHorizontalMargins(QWidget *widget, int by)
{
    QMargins margins = widget->contentsMargins();
    margins.setLeft(margins.left() + by);
    margins.setRight(margins.right() + by);
    widget->setContentsMargins(margins);
}

void fillRounded(QWidget *widget, const QColor &color, qreal radius)
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget->rect()), radius, radius);
    painter.fillPath(shape, color);
}

QColor clear()
{
    return QColor(0, 0, 0, 0);
}

} // namespace

HoverHighlight::HoverHighlight(QWidget *target, qreal cornerRadius, qreal bleed)
    : QObject(target)
    , m_target(target)
    , m_cornerRadius(cornerRadius)
{
    growHorizontalMargins(target, int(bleed));
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
    Theme::configure(m_fade, Theme::quick());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.value<QColor>();
        m_target->update();
    });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { retarget(false); });
    m_shown = fill();
}

QColor HoverHighlight::fillFor(bool active, bool hovering, const Palette &palette)
{
    if (active) {
        QColor accent = palette.accent;
        accent.setAlphaF(float(activeOpacity));
        return accent;
    }
    return hovering ? Theme::hover(palette) : clear();
}

QColor HoverHighlight::fill() const
{
    return fillFor(m_active, m_hovering, ThemeState::shared().palette());
}

void HoverHighlight::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    retarget(false);
}

void HoverHighlight::retarget(bool animated)
{
    const QColor target = fill();
    m_fade.stop();
    if (!animated) {
        m_shown = target;
        m_target->update();
        return;
    }
    m_fade.setStartValue(m_shown);
    m_fade.setEndValue(target);
    m_fade.start();
}

bool HoverHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverLeave: {
            const bool hovering = event->type() == QEvent::HoverEnter;
            if (hovering != m_hovering) {
                m_hovering = hovering;
                retarget(true);
            }
            break;
        }
        case QEvent::Paint:
            // Under the widget's own painting, which follows this filter.
            fillRounded(m_target, m_shown, m_cornerRadius);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

HoverHighlight *hoverHighlight(QWidget *target, qreal cornerRadius, qreal bleed, bool active)
{
    auto *highlight = target->findChild<HoverHighlight *>(QString(), Qt::FindDirectChildrenOnly);
    if (!highlight)
        highlight = new HoverHighlight(target, cornerRadius, bleed);
    highlight->setActive(active);
    return highlight;
}

AlternateRow::AlternateRow(QWidget *row)
    : QObject(row)
    , m_row(row)
{
    growHorizontalMargins(row, bleed);
    row->installEventFilter(this);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, row, qOverload<>(&QWidget::update));
}

void AlternateRow::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_row->update();
}

bool AlternateRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && event->type() == QEvent::Paint && m_on)
        fillRounded(m_row, Theme::alternateRow(ThemeState::shared().palette()), cornerRadius);
    return QObject::eventFilter(watched, event);
}

AlternateRow *alternateRow(QWidget *row, bool on)
{
    auto *stripe = row->findChild<AlternateRow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!stripe)
        stripe = new AlternateRow(row);
    stripe->setOn(on);
    return stripe;
}

AlertEdge::AlertEdge(QWidget *block)
    : QWidget(block)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    Theme::configure(m_fade, Theme::smooth());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        if (const std::optional<QColor> color = Theme::levelBarColor(m_level, ThemeState::shared().palette()))
            m_color = color;
        update();
    });
    block->installEventFilter(this);
    place();
    raise();
}

void AlertEdge::setLevel(AlertLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    // Fading out keeps the last colour until the bar is gone.
    if (const std::optional<QColor> color = Theme::levelBarColor(level, ThemeState::shared().palette()))
        m_color = color;
    const qreal target = level == AlertLevel::normal ? 0.0 : 1.0;
    m_fade.stop();
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(target);
    m_fade.start();
}

void AlertEdge::place()
{
    const QWidget *block = parentWidget();
    const int x = block->layoutDirection() == Qt::RightToLeft ? block->width() - barWidth : 0;
    setGeometry(x, 0, barWidth, block->height());
}

bool AlertEdge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) {
        place();
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void AlertEdge::paintEvent(QPaintEvent *)
{
    if (!m_color || m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.fillRect(rect(), *m_color);
}

AlertEdge *alertEdge(QWidget *block, AlertLevel level)
{
    auto *edge = block->findChild<AlertEdge *>(QString(), Qt::FindDirectChildrenOnly);
    if (!edge)
        edge = new AlertEdge(block);
    edge->setLevel(level);
    return edge;
}

} // namespace Orlicat
