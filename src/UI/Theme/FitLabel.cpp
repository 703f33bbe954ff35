#include "UI/Theme/FitLabel.h"

#include "Kit/TextRepaint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <optional>

namespace Orlicat {

QFont FittedText::scaled(const QFont &font, qreal scale)
{
    QFont result = font;
    if (scale == 1)
        return result;
    if (font.pixelSize() > 0)
        result.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    else
        result.setPointSizeF(std::max(1.0, font.pointSizeF() * scale));
    return result;
}

FittedText FittedText::fit(const QString &text, const QFont &font, qreal width)
{
    for (const qreal scale : steps) {
        if (QFontMetricsF(scaled(font, scale)).horizontalAdvance(text) <= width)
            return {scale, text};
    }
    const qreal smallest = steps[std::size(steps) - 1];
    return {smallest, QFontMetricsF(scaled(font, smallest)).elidedText(text, Qt::ElideRight, width)};
}

FitLabel::FitLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void FitLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Read like a label's text, unless the owner named the widget otherwise.
    if (accessibleName().isEmpty() || accessibleName() == m_text)
        setAccessibleName(text);
    const QSize hint = sizeHint();
    // Hidden, it repaints nothing: what it drew need not be known.
    const std::optional<FittedText> before = isVisible() ? std::optional(fitted()) : std::nullopt;
    m_text = text;
    // A layout pass costs the whole window: only a new size asks for one. One
    // that gives the label a new size repaints it whole.
    if (sizeHint() != hint)
        updateGeometry();
    if (!before)
        return;
    // Else the characters that changed are what is repainted.
    const FittedText after = fitted();
    if (after.scale != before->scale) {
        update();
        return;
    }
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    update(TextRepaint::changedArea(before->text, after.text, FittedText::scaled(font(), after.scale), horizontal,
                                    contentsRect()));
}

void FitLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void FitLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

FittedText FitLabel::fitted() const
{
    return FittedText::fit(m_text, font(), contentsRect().width());
}

QSize FitLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + margins.left() + margins.right(),
            int(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

QSize FitLabel::minimumSizeHint() const
{
    // May be squeezed to an ellipsis; never shorter than a full-size line.
    return {0, sizeHint().height()};
}

void FitLabel::paintEvent(QPaintEvent *)
{
    const FittedText shown = fitted();
    if (shown.text.isEmpty())
        return;
    const QFont font = FittedText::scaled(this->font(), shown.scale);
    const QFontMetricsF full(this->font());
    const QFontMetricsF metrics(font);
    const QRectF area = contentsRect();
    // The full-size line's baseline, centred like a full-size line would be.
    const qreal baseline = area.top() + (area.height() - full.height()) / 2 + full.ascent();
    const qreal width = metrics.horizontalAdvance(shown.text);
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    qreal x = area.left();
    if (horizontal & Qt::AlignRight)
        x = area.right() + 1 - width;
    else if (horizontal & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;

    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x, baseline), shown.text);
}

void FitLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace Orlicat
