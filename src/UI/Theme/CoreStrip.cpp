/*
 * Shows the load of each processor core as a small tile, wrapping the tiles into rows when they
 * don't fit the width. setUsage() stores the loads and schedules a refresh; refresh() builds a
 * CoreStripModel from them and the current palette, and repaints only if the model differs. The
 * model decides colour, opacity and the spoken value, while CoreStripGeometry decides tile width
 * and rows from the number of tiles alone and the width offered. Size hints and painting share
 * geometryFor(), so they agree on the arrangement.
 */
#include "UI/Theme/CoreStrip.h"

#include "Core/Format.h"
#include "UI/Theme/Accessibility.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Orlicat {

namespace {

constexpr qreal tileRadius = 1.5;
constexpr qreal minimumTile = 2;
constexpr qreal maximumTile = 8;
// A fraction of full load: a core at 2 % or less shows only its track.
constexpr qreal shownAbove = 0.02;

} // namespace

// Shares the target width among the tiles after taking off the gaps between them, then keeps the
// result between 2 and 8 pixels. Many tiles can therefore exceed the target width, and few can
// fall short of it.
qreal CoreStripGeometry::tileWidthFor(int perRow)
{
    const int n = std::max(perRow, 1);
    return std::clamp((targetWidth - spacing * (n - 1)) / n, minimumTile, maximumTile);
}

CoreStripGeometry CoreStripGeometry::of(int count, qreal availableWidth)
{
    const int n = std::max(count, 1);
    // The most tiles one row can hold at their narrowest.
    int fits = n;
    // The tile width is worked out anew for each count, since fewer tiles may be wider. The loop
    // stops at one tile, even if that is wider than the space.
    while (fits > 1 && fits * tileWidthFor(fits) + spacing * (fits - 1) > availableWidth)
        --fits;
    // Both divisions round up, which evens out the rows: 20 tiles with room for 18 give 2 rows of
    // 10, not 18 and 2.
    const int rows = (n + fits - 1) / fits;
    const int perRow = (n + rows - 1) / rows;
    return {tileWidthFor(perRow), perRow, rows};
}

qreal CoreStripGeometry::rowWidth() const
{
    return perRow * tileWidth + spacing * (perRow - 1);
}

qreal CoreStripGeometry::height() const
{
    return rows * tileHeight + spacing * (rows - 1);
}

// The percentage from which a tile turns red. Up to a limit of 50 it is one and a half times the
// limit (40 gives 60); above that it lies halfway to 100 (80 gives 90).
qreal CoreStripModel::criticalMark(double limit)
{
    // Loads are capped at 100 %, so with such a limit no tile turns red.
    if (limit >= 100)
        return std::numeric_limits<qreal>::infinity();
    return std::min((limit + 100) * 0.5, limit * 1.5);
}

// `usage` is a fraction but `limit` a percentage. With a limit of 80, a usage of 0.85 is orange at
// opacity 0.9175 and 0.95 is red.
CoreTile CoreStripModel::tile(double usage, double limit, const Palette &palette)
{
    const double fraction = std::clamp(usage, 0.0, 1.0);
    const double percent = 100 * fraction;
    QColor color = palette.accent;
    if (percent >= criticalMark(limit))
        color = palette.red;
    else if (percent >= limit)
        color = palette.orange;
    return {color, fraction > shownAbove ? 0.45 + 0.55 * fraction : 0.0};
}

CoreStripModel CoreStripModel::make(const QList<double> &usage, double limit, const Palette &palette)
{
    CoreStripModel model;
    model.tiles.reserve(usage.size());
    for (const double value : usage)
        model.tiles.append(tile(value, limit, palette));
    // The mean of the loads as measured, not as drawn.
    const double mean = usage.isEmpty() ? 0 : std::accumulate(usage.begin(), usage.end(), 0.0) / double(usage.size());
    model.accessibleValue = Format::number(mean * 100, 0) + QLatin1Char('%');
    return model;
}

CoreStrip::CoreStrip(QWidget *parent)
    : QWidget(parent)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Accessibility::setValue(this, m_model.accessibleValue);
    setAccessibleName(QCoreApplication::translate("CoreStrip", "Per-core usage"));
}

void CoreStrip::setUsage(const QList<double> &usage, double limit)
{
    // Unchanged values are still scheduled while the refresh is stale.
    if (usage == m_usage && limit == m_limit && !m_refresh->isStale())
        return;
    m_usage = usage;
    m_limit = limit;
    m_refresh->schedule();
}

void CoreStrip::refresh()
{
    const CoreStripModel next = CoreStripModel::make(m_usage, m_limit, ThemeState::shared().palette());
    if (next == m_model)
        return;
    // The size hints depend on the number of tiles, not on their loads, so other changes need no
    // new layout.
    const bool countChanged = next.tiles.size() != m_model.tiles.size();
    m_model = next;
    Accessibility::setValue(this, m_model.accessibleValue);
    if (countChanged)
        updateGeometry();
    update();
}

CoreStripGeometry CoreStrip::geometryFor(qreal width) const
{
    // Never wider than the column it was made for, also where more room is
    // offered (layouts may ask with the width of a wider parent).
    return CoreStripGeometry::of(int(m_model.tiles.size()), std::min(width, CoreStripGeometry::preferredWidth));
}

int CoreStrip::heightForWidth(int width) const
{
    return int(std::ceil(geometryFor(width).height()));
}

QSize CoreStrip::sizeHint() const
{
    const CoreStripGeometry geometry = geometryFor(CoreStripGeometry::preferredWidth);
    return {int(std::ceil(geometry.rowWidth())), int(std::ceil(geometry.height()))};
}

QSize CoreStrip::minimumSizeHint() const
{
    return {int(std::ceil(CoreStripGeometry::tileWidthFor(1))), int(CoreStripGeometry::tileHeight)};
}

void CoreStrip::paintEvent(QPaintEvent *)
{
    // The geometry counts at least one tile, so an empty strip keeps its height but paints
    // nothing.
    if (m_model.tiles.isEmpty())
        return;
    const CoreStripGeometry geometry = geometryFor(width());
    const Palette &palette = ThemeState::shared().palette();
    const QColor track = Theme::track(palette);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Centred in the height the layout gave, like a row in a stack.
    const qreal top = (height() - geometry.height()) / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype index = 0; index < m_model.tiles.size(); ++index) {
        const int row = int(index) / geometry.perRow;
        const int column = int(index) % geometry.perRow;
        qreal x = column * (geometry.tileWidth + CoreStripGeometry::spacing);
        if (rightToLeft)
            x = width() - x - geometry.tileWidth;
        const QRectF box(x, top + row * (CoreStripGeometry::tileHeight + CoreStripGeometry::spacing), geometry.tileWidth,
                         CoreStripGeometry::tileHeight);
        QPainterPath shape;
        shape.addRoundedRect(box, tileRadius, tileRadius);
        painter.fillPath(shape, track);
        const CoreTile &tile = m_model.tiles.at(index);
        if (tile.opacity > 0) {
            QColor fill = tile.color;
            // Multiplied, so a palette colour that is itself translucent keeps its share.
            fill.setAlphaF(float(fill.alphaF() * tile.opacity));
            painter.fillPath(shape, fill);
        }
    }
}

} // namespace Orlicat
