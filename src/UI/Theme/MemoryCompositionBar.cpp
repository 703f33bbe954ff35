/*
 * Draws a bar split in proportion to byte counts, with a legend in columns below it.
 * setComposition only stores its input and schedules the refresh, which builds a new model and
 * compares it with the one shown; an equal model costs no layout or repaint. Size hints and
 * painting take the segments and legend from that model, not from the stored input.
 */
#include "UI/Theme/MemoryCompositionBar.h"

#include "Core/Format.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Orlicat {

namespace {

constexpr qreal swatchRadius = 1.5;
constexpr qreal swatchSpacing = 4;
constexpr int preferredWidth = 158;

QFont legendFont()
{
    return styledFont(TextStyle::caption2);
}

} // namespace

QList<qreal> MemoryCompositionModel::segmentWidths(const QList<MemorySegment> &segments, qreal width)
{
    double total = 0;
    for (const MemorySegment &segment : segments)
        total += double(segment.bytes);
    // A total of 0 would divide 0 by 0; with 1 each width comes out as 0.
    if (total == 0)
        total = 1;
    QList<qreal> widths;
    widths.reserve(segments.size());
    // Each share gives up one gap, which paintEvent adds back: 3 bytes and 1 byte in 200 pixels
    // start at 0 and 150, the first ending one gap before 150. A share smaller than the gap
    // becomes 0, not negative.
    for (const MemorySegment &segment : segments)
        widths.append(std::max(0.0, width * double(segment.bytes) / total - MemoryCompositionBar::gap));
    return widths;
}

QString MemoryCompositionModel::legendText(const MemorySegment &segment, double unit)
{
    // A unit of 0 or less falls back to plain bytes.
    const double divisor = unit > 0 ? unit : 1;
    return segment.name + QLatin1Char(' ') + Format::number(double(segment.bytes) / divisor, 1);
}

MemoryCompositionModel MemoryCompositionModel::make(const QList<MemorySegment> &segments, int legendColumns, double unit)
{
    MemoryCompositionModel model;
    model.segments = segments;
    // At least one column, because the row count and the column width divide by this.
    model.legendColumns = std::max(legendColumns, 1);
    for (const MemorySegment &segment : segments)
        model.legend.append(legendText(segment, unit));
    return model;
}

MemoryCompositionBar::MemoryCompositionBar(QWidget *parent)
    : QWidget(parent)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MemoryCompositionBar::setComposition(const QList<MemorySegment> &segments, int legendColumns, double unit)
{
    m_segments = segments;
    m_columns = legendColumns;
    m_unit = unit;
    m_refresh->schedule();
}

void MemoryCompositionBar::refresh()
{
    MemoryCompositionModel next = MemoryCompositionModel::make(m_segments, m_columns, m_unit);
    if (next == m_model)
        return;
    // Compared before m_model is replaced, since rows() reads the old one. Both divisions round
    // up: 5 entries in 2 columns take (5 + 2 - 1) / 2 = 3 rows.
    const bool heightChanges = rows() != (next.legend.size() + next.legendColumns - 1) / next.legendColumns;
    m_model = std::move(next);
    setAccessibleName(m_model.legend.join(QStringLiteral(", ")));
    // The height asked for depends on the number of rows, not on the texts, so new figures in the
    // same rows need only a repaint.
    if (heightChanges)
        updateGeometry();
    update();
}

int MemoryCompositionBar::rows() const
{
    return int((m_model.legend.size() + m_model.legendColumns - 1) / m_model.legendColumns);
}

QSize MemoryCompositionBar::sizeHint() const
{
    const qreal line = QFontMetricsF(legendFont()).height();
    const int count = rows();
    // Without entries the bar stands alone; 3 rows have 2 row gaps between them.
    const qreal legend = count == 0 ? 0 : legendSpacing + count * line + (count - 1) * rowSpacing;
    return {preferredWidth, int(std::ceil(barHeight + legend))};
}

QSize MemoryCompositionBar::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void MemoryCompositionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal width = this->width();

    // The bar, clipped to its rounded shape.
    const QList<qreal> widths = MemoryCompositionModel::segmentWidths(m_model.segments, width);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, width, barHeight), barRadius, barRadius);
    // restore() lifts the clip again; left in force, it would cut the legend away.
    painter.save();
    painter.setClipPath(bar);
    qreal x = 0;
    for (qsizetype index = 0; index < widths.size(); ++index) {
        const qreal w = widths.at(index);
        // Mirrored for right-to-left: a segment of 50 at x 0 in a width of 200 goes to 150.
        const qreal left = rightToLeft ? width - x - w : x;
        painter.fillRect(QRectF(left, 0, w, barHeight), m_model.segments.at(index).color);
        x += w + gap;
    }
    painter.restore();

    // The legend: one swatch and text per segment, row by row.
    const QFont font = legendFont();
    const QFontMetricsF metrics(font);
    const int columns = m_model.legendColumns;
    // The columns share equally what the gaps between them leave, but get no less than 10 pixels
    // each.
    const qreal columnWidth = std::max(10.0, (width - columnSpacing * (columns - 1)) / columns);
    painter.setFont(font);
    for (qsizetype index = 0; index < m_model.legend.size(); ++index) {
        // In 2 columns, index 5 lands in row 2, column 1, both counted from 0.
        const int row = int(index) / columns;
        const int column = int(index) % columns;
        const qreal top = barHeight + legendSpacing + row * (metrics.height() + rowSpacing);
        const qreal left = column * (columnWidth + columnSpacing);
        const qreal textWidth = std::max(0.0, columnWidth - swatch - swatchSpacing);
        const QString text = metrics.elidedText(m_model.legend.at(index), Qt::ElideRight, textWidth);
        QRectF swatchBox(left, top + (metrics.height() - swatch) / 2, swatch, swatch);
        QRectF textBox(left + swatch + swatchSpacing, top, textWidth, metrics.height());
        if (rightToLeft) {
            // The old right edge gives the new left one: a box from 10 to 20 in a width of 158
            // moves to 138 to 148.
            swatchBox.moveLeft(width - swatchBox.right());
            textBox.moveLeft(width - textBox.right());
        }
        QPainterPath swatchShape;
        swatchShape.addRoundedRect(swatchBox, swatchRadius, swatchRadius);
        painter.fillPath(swatchShape, m_model.segments.at(index).color);
        painter.setPen(ThemeState::shared().palette().secondary);
        painter.drawText(textBox, int(rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
    }
}

} // namespace Orlicat
