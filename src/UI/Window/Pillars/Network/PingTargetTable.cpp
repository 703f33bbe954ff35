/*
 * Shows the ping targets as a striped table with host, latency and loss columns. The table takes
 * its targets from the readings feed or from setTargets(), pingTargetRows() turns them into
 * finished texts and colours, and the rows view paints those and tracks the row under the pointer.
 * The view knows nothing of targets or alerts, so a change to what a row says belongs in
 * pingTargetRows(). Repaints are skipped when a refresh yields equal rows.
 */
#include "UI/Window/Pillars/Network/PingTargetTable.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Orlicat {

// An empty `level` function is allowed and makes every target normal. Text colours are settled
// here, while the stripe is just a flag whose fill is looked up when painting.
QList<PingTargetRow> pingTargetRows(const QList<PingTarget> &targets,
                                    const std::function<AlertLevel(const PingTarget &)> &level,
                                    const Palette &palette)
{
    QList<PingTargetRow> rows;
    for (const PingTarget &target : targets) {
        PingTargetRow row;
        row.host = target.host;
        // A measured latency comes before the blocked state, so "not allowed" appears only for a
        // blocked target with no latency text.
        if (const std::optional<QString> latency = target.latencyText())
            row.latency = *latency;
        else if (target.isBlocked)
            //: Router check: the system denied local network access
            row.latency = QCoreApplication::translate("PingTargetTable", "not allowed");
        else
            row.latency = QStringLiteral("—");
        row.loss = target.lossPercent ? Format::number(*target.lossPercent, 1) + QLatin1Char('%') : QStringLiteral("—");
        row.color = Theme::headlineColor(level ? level(target) : AlertLevel::normal, palette);
        // Uses the size before the append, which is this row's index: rows 0, 2 and 4 are striped,
        // 1 and 3 are not.
        row.striped = rows.size() % 2 == 0;
        rows.append(row);
    }
    return rows;
}

PingTargetRowsView::PingTargetRowsView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    // Makes Qt send the hover events that event() handles.
    setAttribute(Qt::WA_Hover);
    // The fixed vertical policy holds the height to sizeHint(), which is exactly one rowHeight per
    // row.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(styledFont(TextStyle::callout));
}

void PingTargetRowsView::setRows(const QList<PingTargetRow> &rows)
{
    if (rows == m_rows)
        return;
    const bool resized = rows.size() != m_rows.size();
    m_rows = rows;
    // Going from 3 rows to 2 with row 2 hovered clears the highlight. An index still in range is
    // kept, so the highlight stays with the position, not with the target.
    if (m_hovered >= m_rows.size())
        m_hovered = -1;
    // The height depends only on the number of rows, so the layout is asked again only when that
    // changes.
    if (resized)
        updateGeometry();
    update();
}

int PingTargetRowsView::rowAt(const QPoint &point) const
{
    // Negative y is rejected before dividing, since integer division rounds toward zero and a
    // point just above the widget would otherwise land in row 0.
    if (point.x() < 0 || point.x() >= width() || point.y() < 0)
        return -1;
    const int row = point.y() / rowHeight;
    return row < m_rows.size() ? row : -1;
}

QSize PingTargetRowsView::sizeHint() const
{
    // The extra 120 is for the host, which gets 112 of it after the 8-pixel gap. At the minimum
    // width below, the host column shrinks to 0 while latency and loss keep their full widths.
    return {latencyWidth + lossWidth + 2 * bleed + 120, int(m_rows.size()) * rowHeight};
}

QSize PingTargetRowsView::minimumSizeHint() const
{
    return {latencyWidth + lossWidth + 2 * bleed, int(m_rows.size()) * rowHeight};
}

bool PingTargetRowsView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        setHovered(rowAt(static_cast<QHoverEvent *>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
        setHovered(-1);
        break;
    default:
        break;
    }
    // Hover events are passed on too, so the base class still does its own handling.
    return QWidget::event(event);
}

void PingTargetRowsView::setHovered(int row)
{
    if (row == m_hovered)
        return;
    m_hovered = row;
    update();
}

// Draws the stripe, then the hover fill, then the texts, so that a hovered striped row shows both
// fills and the texts stay on top.
void PingTargetRowsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette &palette = ThemeState::shared().palette();
    // The fills reach the widget's edges; the texts sit `bleed` inside them.
    const QRectF area = QRectF(rect()).adjusted(bleed, 0, -bleed, 0);
    const QFontMetricsF metrics(font());
    for (int i = 0; i < m_rows.size(); ++i) {
        const PingTargetRow &row = m_rows.at(i);
        const QRectF line(0, i * rowHeight, width(), rowHeight);
        QPainterPath shape;
        shape.addRoundedRect(line, 5, 5);
        if (row.striped)
            painter.fillPath(shape, Theme::alternateRow(palette));
        if (i == m_hovered)
            painter.fillPath(shape, Theme::hover(palette));

        painter.setPen(row.color.isValid() ? row.color : palette.primary);
        // Columns are placed from the right edge: loss, then latency, and the host takes what is
        // left. The width is clamped at 0 because a narrow widget would make it negative.
        const QRectF loss(area.right() - lossWidth, line.top(), lossWidth, rowHeight);
        const QRectF latency(loss.left() - latencyWidth, line.top(), latencyWidth, rowHeight);
        const QRectF host(area.left(), line.top(), std::max<qreal>(0, latency.left() - area.left() - 8), rowHeight);
        painter.drawText(host, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(row.host, Qt::ElideRight, host.width()));
        painter.drawText(latency, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(row.latency, Qt::ElideRight, latency.width()));
        painter.drawText(loss, Qt::AlignRight | Qt::AlignVCenter, row.loss);
    }
}

// The caption and rows are created without a parent; adding them to the layouts makes this widget
// their owner. The sources are kept as plain pointers and must outlive the table.
PingTargetTable::PingTargetTable(Sources sources, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_caption(new SectionLabel(QCoreApplication::translate("PingTargetTable", "Ping targets")))
    , m_rows(new PingTargetRowsView)
{
    auto *column = new QVBoxLayout(this);
    // The rows' fills bleed 8 pixels into the block's 20-pixel margins.
    column->setContentsMargins(20 - PingTargetRowsView::bleed, 12, 20 - PingTargetRowsView::bleed, 12);
    column->setSpacing(0);
    auto *caption = new QVBoxLayout;
    // Gives back the bleed on both sides, so the caption lines up with the row texts: 12 + 8 = 20
    // pixels.
    caption->setContentsMargins(PingTargetRowsView::bleed, 0, PingTargetRowsView::bleed, 6);
    caption->addWidget(m_caption);
    column->addLayout(caption);
    column->addWidget(m_rows);

    if (m_sources.readings)
        m_targets = m_sources.readings->current().network.targets;
    // Reads the feed when the refresh runs, not when the change is announced, so it picks up the
    // targets current at that moment.
    m_refresh = new ViewRefresh(this, [this] {
        if (m_sources.readings)
            m_targets = m_sources.readings->current().network.targets;
        refresh();
    });
    if (m_sources.readings)
        connect(m_sources.readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    refresh();
}

// With a readings feed set, these targets last only until the next scheduled refresh replaces
// them.
void PingTargetTable::setTargets(const QList<PingTarget> &targets)
{
    m_targets = targets;
    refresh();
}

void PingTargetTable::refresh()
{
    // The limits behind the colours are read at each refresh, not followed.
    AlertEngine *alerts = m_sources.alerts;
    const auto level = [alerts](const PingTarget &target) {
        return alerts ? alerts->network().level(target) : AlertLevel::normal;
    };
    // `level` is called before this statement ends, so its captured engine pointer is not kept.
    m_rows->setRows(pingTargetRows(m_targets, level, ThemeState::shared().palette()));
    // Without targets only the rows are hidden; the caption stays.
    m_rows->setVisible(!m_targets.isEmpty());
}

} // namespace Orlicat
