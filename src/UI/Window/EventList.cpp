/*
 * Turns prepared event rows into a scrolling, hand-painted list. EventList::setRows() hands the
 * rows to EventListModel, whose reset makes the view ask for them again. The view takes row size
 * and painting from EventRowDelegate, which reads the model's row structs directly by row number,
 * while data() serves the title, tooltip and accessible text. A click travels the other way: the
 * row number is looked up in the model and that row's pillar goes out through rowActivated().
 */
#include "UI/Window/EventList.h"

#include "Kit/Fonts.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Orlicat {

namespace {

constexpr int symbolWidth = 20;
constexpr int symbolPixels = 14;
constexpr int spacing = 10;
constexpr int minimumSpacer = 12;
constexpr int lineSpacing = 2;
constexpr int dotSize = 7;
constexpr int dotSpacing = 5;
constexpr qreal cornerRadius = 5;

QFont titleFont() { return styledFont(TextStyle::callout, QFont::DemiBold); }
QFont lineFont() { return styledFont(TextStyle::subheadline); }

} // namespace

void EventListModel::setRows(const QList<EventListRow> &rows)
{
    // Equal rows leave the view alone, since a model reset throws away its indexes and lays
    // everything out again.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int EventListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is itself a row, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EventListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const EventListRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::ToolTipRole:
        // An empty text becomes an invalid QVariant, which the view takes as having no tooltip.
        return row.toolTip.isEmpty() ? QVariant() : QVariant(row.toolTip);
    case Qt::AccessibleTextRole:
        // mid(2) drops the separator and space that EventRows::eventRow() puts before the when
        // text, so "· X" is read out as "X". Changing that prefix's length means changing this
        // number too.
        return QStringList{row.pillarName, row.title, row.message, row.levelText, row.whenText.mid(2), row.detail}
            .join(QStringLiteral(", "));
    default:
        return {};
    }
}

EventRowDelegate::EventRowDelegate(const EventListModel &rows, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rows(rows)
{
}

int EventRowDelegate::rowHeight()
{
    // Two text lines and their gap, but at least minimumContentHeight before padding: text 28 high
    // gives 30 + 10 = 40, text 36 high gives 36 + 10 = 46.
    const int text = QFontMetrics(titleFont()).height() + lineSpacing + QFontMetrics(lineFont()).height();
    return std::max(minimumContentHeight, text) + 2 * verticalPadding;
}

QSize EventRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight()};
}

void EventRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() >= m_rows.rows().size())
        return;
    const EventListRow &row = m_rows.rows().at(index.row());
    const Palette &palette = ThemeState::shared().palette();
    // The view uses one painter for many rows, so the pen, brush, font and render hint set here
    // must be undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF whole = QRectF(option.rect);
    const auto fill = [&](const QColor &color) {
        QPainterPath path;
        path.addRoundedRect(whole, cornerRadius, cornerRadius);
        painter->fillPath(path, color);
    };
    if (row.striped)
        fill(Theme::alternateRow(palette));
    // Filled after the stripe, so the hover colour lies over it on a striped row.
    if (option.state & QStyle::State_MouseOver)
        fill(Theme::hover(palette));

    const QRect content = option.rect.adjusted(bleed, verticalPadding, -bleed, -verticalPadding);
    // QRect::center() gives a whole pixel, and the half moves to that pixel's middle. Content 31
    // high from y = 5 ends at 35, so the centre is 20 and the middle 20.5.
    const qreal middle = content.center().y() + 0.5;
    int x = content.left();
    // The symbol is centred in its column, with (20 - 14) / 2 = 3 pixels free on either side, so
    // titles start at the same x.
    Symbols::paint(*painter, row.symbol, QRectF(x + (symbolWidth - symbolPixels) / 2.0, middle - symbolPixels / 2.0,
                                                symbolPixels, symbolPixels), palette.secondary);
    x += symbolWidth + spacing;

    const QFont title = titleFont();
    const QFont line = lineFont();
    const QFontMetrics titleMetrics(title);
    const QFontMetrics lineMetrics(line);
    const int lineHeight = lineMetrics.height();

    // The right-hand stack keeps its width; the title and message take what is left.
    // Rounded up with a pixel to spare, so that a fractional advance never elides them.
    const QFontMetricsF exact(line);
    const int levelWidth = int(std::ceil(exact.horizontalAdvance(row.levelText))) + 1;
    const int whenWidth = int(std::ceil(exact.horizontalAdvance(row.whenText))) + 1;
    const int topWidth = dotSize + dotSpacing + levelWidth + dotSpacing + whenWidth;
    // The wider of the two right-hand lines sets the width, capped by the room the row has. At the
    // cap the left side gets a single pixel: with content.right() 399 and x 38 the cap is 349, and
    // leftWidth is 400 - 349 - 12 - 38 = 1.
    const int rightWidth = std::min(std::max(topWidth, lineMetrics.horizontalAdvance(row.detail)),
                                    std::max(0, content.right() - x - minimumSpacer));
    // QRect::right() is the last pixel inside the rectangle, so one more gives the edge from which
    // widths are subtracted.
    const int rightEdge = content.right() + 1;
    const int stackTop = int(middle - (lineHeight * 2 + lineSpacing) / 2.0);

    const int leftWidth = std::max(0, rightEdge - rightWidth - minimumSpacer - x);
    const int leftTop = int(middle - (titleMetrics.height() + lineSpacing + lineHeight) / 2.0);
    painter->setFont(title);
    painter->setPen(palette.primary);
    painter->drawText(QRect(x, leftTop, leftWidth, titleMetrics.height()), Qt::AlignLeading | Qt::AlignVCenter,
                      titleMetrics.elidedText(row.title, Qt::ElideRight, leftWidth));
    painter->setFont(line);
    painter->setPen(palette.secondary);
    painter->drawText(QRect(x, leftTop + titleMetrics.height() + lineSpacing, leftWidth, lineHeight),
                      Qt::AlignLeading | Qt::AlignVCenter, lineMetrics.elidedText(row.message, Qt::ElideRight, leftWidth));

    // Starts the top line so that it ends at the right edge even when the detail below is wider.
    // With level text 40 and when text 60, topWidth is 7 + 5 + 40 + 5 + 60 = 117, so under a
    // detail of 150 the dot sits 117 left of the edge.
    int right = rightEdge - std::min(topWidth, rightWidth);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::dotColor(row.level, palette));
    painter->drawEllipse(QRectF(right, stackTop + (lineHeight - dotSize) / 2.0, dotSize, dotSize));
    right += dotSize + dotSpacing;
    painter->setPen(Theme::levelColor(row.level, palette, palette.secondary));
    painter->drawText(QRect(right, stackTop, levelWidth, lineHeight), Qt::AlignLeading | Qt::AlignVCenter, row.levelText);
    right += levelWidth + dotSpacing;
    painter->setPen(palette.secondary);
    painter->drawText(QRect(right, stackTop, whenWidth, lineHeight), Qt::AlignLeading | Qt::AlignVCenter, row.whenText);
    painter->drawText(QRect(rightEdge - rightWidth, stackTop + lineHeight + lineSpacing, rightWidth, lineHeight),
                      Qt::AlignTrailing | Qt::AlignVCenter, lineMetrics.elidedText(row.detail, Qt::ElideRight, rightWidth));
    painter->restore();
}

EventList::EventList(QWidget *parent)
    : QListView(parent)
    , m_model(new EventListModel(this))
{
    setObjectName(QStringLiteral("eventList"));
    setModel(m_model);
    setItemDelegate(new EventRowDelegate(*m_model, this));
    // The view may measure one row and reuse its size, which holds because rowHeight() depends on
    // fonts and constants and not on a row's content.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    // The view learns which row is under the pointer from the viewport's hover events, and paint()
    // relies on the resulting State_MouseOver.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Padded 20 × 14 around the rows; the fills reach `bleed` into the padding.
    setViewportMargins(20 - EventRowDelegate::bleed, 14, 20 - EventRowDelegate::bleed, 14);
    // Clicks are still reported although selection is off. The row number is checked against the
    // current rows before the lookup.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->rows().size())
            Q_EMIT rowActivated(m_model->rows().at(index.row()).pillar);
    });
}

void EventList::setRows(const QList<EventListRow> &rows)
{
    m_model->setRows(rows);
}

} // namespace Orlicat
