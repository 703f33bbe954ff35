/*
 * Breaks plain text into a limited number of lines and shows them in a widget. Measuring and
 * painting both go through clampedLines() with the same font and line limit, so the height given
 * to the layout matches what is drawn at that width. Nothing is cached: the lines are broken again
 * on each call.
 */
#include "UI/Theme/ClampedText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace Orlicat {

QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 3 this holds once two lines are stored; with maxLines 1, at the first
        // line.
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes what is left, cut to fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            // Text that fits comes back unchanged, so the ellipsis appears only when something is
            // cut.
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

ClampedText::ClampedText(int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // New text can need another number of lines, so the layout has to ask again; a new colour only
    // needs a repaint.
    updateGeometry();
    update();
}

void ClampedText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QStringList ClampedText::lines() const
{
    return clampedLines(m_text, font(), width(), m_maxLines);
}

int ClampedText::heightForWidth(int width) const
{
    const qsizetype count = clampedLines(m_text, font(), width, m_maxLines).size();
    // Empty text still takes the height of one line.
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * qreal(std::max<qsizetype>(1, count))));
}

QSize ClampedText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.lineSpacing()))};
}

QSize ClampedText::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the text below its one-line sizeHint().
    return {0, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until a valid colour is set, the widget palette's text colour is used.
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    qreal baseline = metrics.ascent();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (const QString &line : lines()) {
        const qreal x = rightToLeft ? width() - metrics.horizontalAdvance(line) : 0;
        painter.drawText(QPointF(x, baseline), line);
        baseline += metrics.lineSpacing();
    }
}

void ClampedText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace Orlicat
