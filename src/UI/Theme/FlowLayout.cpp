/*
 * Wraps widgets into lines, as words wrap in a paragraph. One routine, arrange, breaks the lines
 * both for measuring and for placing, so the height reported for a width matches what setGeometry
 * lays out at that width. Empty items, usually hidden widgets, take no room there or in the size
 * hints. The layout owns its items and deletes them at its end, but not their widgets.
 */
#include "UI/Theme/FlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace Orlicat {

FlowLayout::FlowLayout(QWidget *parent, Qt::Alignment lines)
    : QLayout(parent)
    , m_lines(lines)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // Out of range, the index lands at the nearest end: with 3 items, -1 goes first and 9 last.
    m_items.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < count() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    // The rectangle's height plays no part: lines break on width alone.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        width += (width > 0 ? spacing() : 0) + size.width();
        height = std::max(height, size.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    const bool trailing = m_lines & Qt::AlignTrailing || m_lines & Qt::AlignRight;
    const bool justified = m_lines & Qt::AlignJustify;
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;

    // Cut into lines first: a trailing line is placed once its width is known.
    QList<QList<QLayoutItem *>> lines(1);
    int lineWidth = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        // A line's first item stays, however wide. In 100 pixels with a gap of 8, widths 40 and 40
        // make 88; a further 30 would need 126 and starts a new line.
        if (!lines.last().isEmpty() && lineWidth + gap + width > area.width()) {
            lines.append(QList<QLayoutItem *>());
            lineWidth = 0;
        }
        lineWidth += (lines.last().isEmpty() ? 0 : gap) + width;
        lines.last().append(item);
    }

    int y = area.top();
    for (const QList<QLayoutItem *> &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        // Starts one gap short to cancel the gap added before the first item: -8 + 48 + 48 = 88.
        int width = -gap;
        int height = 0;
        for (const QLayoutItem *item : line) {
            width += gap + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        // An item wider than the whole area gets the area.
        width = std::min(width, area.width());
        // QRect::right() is the last pixel inside, hence the + 1.
        int x = trailing ? area.right() + 1 - width : area.left();
        if (apply) {
            for (QLayoutItem *item : line) {
                const QSize size = item->sizeHint().boundedTo(QSize(area.width(), height));
                // The last item moves to the far edge but never back over its neighbour; a lone
                // item stays where the line starts.
                if (justified && item == line.last() && line.size() > 1)
                    x = std::max(x, area.right() + 1 - size.width());
                const QRect cell(x, y + (height - size.height()) / 2, size.width(), size.height());
                // Cells are computed left to right, then mirrored within the area for
                // right-to-left.
                item->setGeometry(QStyle::visualRect(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, area, cell));
                x += size.width() + gap;
            }
        }
        y += height + gap;
    }
    // The gap after the last line is not counted: two lines of 20 with a gap of 8 use 48, not 56.
    const int used = y - area.top() - (y > area.top() ? gap : 0);
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}

} // namespace Orlicat
