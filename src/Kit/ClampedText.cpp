#include "Kit/ClampedText.h"

#include "Kit/TextRepaint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <QStyle>

#include <cmath>
#include <limits>
#include <utility>

namespace Orlicat {

QStringList clampedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    if (maxLines <= 0)
        maxLines = std::numeric_limits<int>::max();
    // The layout breaks lines at line separators, not at line feeds.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes what is left, cut to fit.
            QString rest = laidOut.mid(line.textStart()).trimmed();
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(laidOut.mid(line.textStart(), line.textLength()).trimmed());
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
    // Read like a label's text, unless the owner named the widget otherwise.
    if (accessibleName().isEmpty() || accessibleName() == m_text)
        setAccessibleName(text);
    const QSize hint = sizeHint();
    // Hidden, it repaints nothing: its lines need not be known.
    const bool visible = isVisible();
    const QStringList shownBefore = visible ? linesAt(width()) : QStringList();
    const QHash<int, QStringList> before = std::exchange(m_lines, {});
    m_text = text;
    // A layout pass costs the whole window: a text that keeps its size at every
    // width its layout asked about since the last pass needs none.
    bool sameSize = !m_widthsDropped && sizeHint() == hint;
    for (auto it = before.cbegin(); sameSize && it != before.cend(); ++it)
        sameSize = linesAt(it.key()).size() == it.value().size();
    // A layout that gives it a new size repaints it whole; else the characters
    // that changed are what is repainted.
    if (!sameSize) {
        m_widthsDropped = false;
        updateGeometry();
    }
    if (visible)
        update(changedArea(shownBefore, linesAt(width())));
}

QRegion ClampedText::changedArea(const QStringList &before, const QStringList &after) const
{
    if (before.size() != after.size())
        return rect();
    const QFontMetricsF metrics(font());
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    QRegion changed;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QRectF box(0, metrics.lineSpacing() * qreal(i), width(), metrics.lineSpacing());
        changed += TextRepaint::changedArea(before.at(i), after.at(i), font(), horizontal, box);
    }
    return changed;
}

void ClampedText::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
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
    return linesAt(width());
}

const QStringList &ClampedText::linesAt(int width) const
{
    // Layouts ask again at every pass and at the same few widths; shaping the
    // text each time is most of what a pass costs.
    const auto known = m_lines.constFind(width);
    if (known != m_lines.constEnd())
        return *known;
    if (m_lines.size() >= 8) {
        m_lines.clear();
        m_widthsDropped = true;
    }
    ++m_layouts;
    return *m_lines.insert(width, clampedLines(m_text, font(), width, m_maxLines));
}

int ClampedText::heightForWidth(int width) const
{
    const qsizetype count = linesAt(width).size();
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * qreal(std::max<qsizetype>(1, count))));
}

QSize ClampedText::sizeHint() const
{
    // Text that may wrap asks for no more than a popover's text column, and for
    // the height it takes there: windows size themselves from this hint.
    const QFontMetricsF metrics(font());
    int width = int(std::ceil(metrics.horizontalAdvance(m_text)));
    if (m_maxLines != 1)
        width = std::min(width, preferredWrapWidth);
    return {width, std::max(heightForWidth(width), int(std::ceil(metrics.lineSpacing())))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    qreal baseline = metrics.ascent();
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    for (const QString &line : linesAt(width())) {
        const qreal free = width() - metrics.horizontalAdvance(line);
        qreal x = 0;
        if (horizontal & Qt::AlignRight)
            x = free;
        else if (horizontal & Qt::AlignHCenter)
            x = free / 2;
        painter.drawText(QPointF(x, baseline), line);
        baseline += metrics.lineSpacing();
    }
}

void ClampedText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_lines.clear();
        m_widthsDropped = false;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent)
    : ClampedText(0, parent)
{
    setText(text);
}

} // namespace Orlicat
