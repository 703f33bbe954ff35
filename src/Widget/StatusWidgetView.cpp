/*
 * Paints a finished layout and turns mouse input into either a route or a window move. setLayout
 * replaces the stored layout, and painting, the size hint, the cursor and click routing all read
 * that one copy, so they agree with each other. A left press records its position; the release
 * then emits the route under the pointer, unless a drag has cleared the record in between.
 */
#include "Widget/StatusWidgetView.h"

#include "Kit/Palette.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace Orlicat {

StatusWidgetView::StatusWidgetView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change over links on plain hover.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Orlicat"));
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void StatusWidgetView::setLayout(StatusWidgetLayout layout)
{
    m_layout = std::move(layout);
    setAccessibleDescription(m_layout.spoken);
    // The size hint comes from the layout, so the parent's layout must be told that it may have
    // changed.
    updateGeometry();
    update();
}

QSize StatusWidgetView::sizeHint() const
{
    return m_layout.size.toSize();
}

void StatusWidgetView::paintEvent(QPaintEvent *)
{
    const Palette &colours = ThemeState::shared().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Our own surface colour, so that the text colours always read on it.
    painter.fillRect(rect(), Theme::content(colours));
    // Items are drawn in list order, so later ones cover earlier ones. A mark wins over a symbol,
    // and text is what remains.
    for (const WidgetItem &item : m_layout.items) {
        if (item.mark) {
            item.mark->draw(painter, item.rect, colours);
        } else if (!item.symbol.isEmpty()) {
            Symbols::paint(painter, item.symbol, item.rect, colours.secondary);
        } else if (item.part == WidgetItem::Part::divider) {
            painter.fillRect(item.rect, Theme::separator(colours));
        } else {
            painter.setFont(item.font);
            painter.setPen(item.secondary ? colours.secondary : colours.primary);
            // The lines share the height equally: 30 pixels and two lines give tops at 0 and 15.
            // The minimum of 1 keeps the divisor above zero for a text without lines.
            const qreal line = item.rect.height() / std::max<qsizetype>(1, item.lines.size());
            for (qsizetype i = 0; i < item.lines.size(); ++i) {
                const QRectF box(item.rect.left(), item.rect.top() + line * i, item.rect.width() + 1, line);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, item.lines.at(i));
            }
        }
    }
}

void StatusWidgetView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void StatusWidgetView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // A frameless window has no title bar: a drag anywhere moves it.
        m_pressedAt.reset();
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    const bool overLink = std::any_of(m_layout.links.cbegin(), m_layout.links.cend(),
                                      [&](const WidgetLink &link) { return link.rect.contains(event->position()); });
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void StatusWidgetView::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag has already reset the press, so letting go after moving the window opens nothing.
    if (event->button() == Qt::LeftButton && m_pressedAt) {
        m_pressedAt.reset();
        Q_EMIT routeActivated(m_layout.routeAt(event->position()));
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace Orlicat
