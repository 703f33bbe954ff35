/*
 * Draws one rounded column per core with its figure underneath. setBars() stores the bars and asks
 * for a repaint, and paintEvent() places each one with columnRect(), then paints the track, the
 * fill and the label. The bars bring their own colours, while the track and label colours are read
 * from the current palette at each paint.
 */
#include "UI/Window/Pillars/CoreBars.h"

#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace Orlicat {

namespace {

QFont labelFont()
{
    return pixelFont(9, QFont::Normal);
}

} // namespace

CoreBars::CoreBars(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QCoreApplication::translate("CoreBars", "Per-core usage"));
    // Track and label colours are looked up while painting, so a repaint is enough to pick up a
    // new palette.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void CoreBars::setBars(const QList<CoreBar> &bars)
{
    if (bars == m_bars)
        return;
    m_bars = bars;
    update();
}

QRectF CoreBars::columnRect(int index, int count, QSizeF size)
{
    if (count <= 0)
        return {};
    // There is one gap fewer than there are columns: 4 columns in a width of 100 get (100 - 18) /
    // 4 = 20.5 each and start at 0, 26.5, 53 and 79.5. When the gaps alone exceed the width, the
    // columns shrink to zero rather than turn negative.
    const qreal width = std::max<qreal>(0, (size.width() - spacing * (count - 1)) / count);
    return {index * (width + spacing), 0, width, size.height()};
}

void CoreBars::paintEvent(QPaintEvent *)
{
    if (m_bars.isEmpty())
        return;
    const Palette &palette = ThemeState::shared().palette();
    const QFont font = labelFont();
    const qreal labelHeight = QFontMetricsF(font).height();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    const int count = int(m_bars.size());
    for (int i = 0; i < count; ++i) {
        const CoreBar &bar = m_bars.at(i);
        QRectF column = columnRect(i, count, size());
        if (rightToLeft)
            column.moveLeft(width() - column.right());
        const QRectF track(column.left(), 0, column.width(), std::max<qreal>(0, column.height() - labelHeight - labelGap));
        QPainterPath shape;
        shape.addRoundedRect(track, radius, radius);
        painter.save();
        // The clip gives the square-cornered fill the track's rounded corners; restore() lifts it
        // before the label, which lies outside the track.
        painter.setClipPath(shape);
        painter.fillRect(track, Theme::track(palette));
        // Measured up from the bottom: a fill of 0.25 on a track 80 high covers the lowest 20.
        const qreal filled = track.height() * bar.fill;
        painter.fillRect(QRectF(track.left(), track.bottom() - filled, track.width(), filled), bar.color);
        painter.restore();
        painter.setPen(palette.secondary);
        // Half a gap is added on either side, so a figure may be wider than its bar while
        // neighbouring label areas meet without overlapping.
        const QRectF label(column.left() - spacing / 2, track.bottom() + labelGap, column.width() + spacing,
                           labelHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, bar.label);
    }
}

} // namespace Orlicat
