#pragma once

#include "Kit/Palette.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace Orlicat {

class ViewRefresh;

// One core's tile: its colour and how strongly it is filled.
struct CoreTile
{
    QColor color;
    qreal opacity = 0; // 0: only the empty track shows

    bool operator==(const CoreTile &) const = default;
};

// How the tiles are laid out in a width: as many per row as fit, rows as even
// as can be. One row holds up to 40 tiles in the popover's 158-pixel column;
// more cores wrap into further rows instead of widening the column. A strip
// is never wider than that column.
struct CoreStripGeometry
{
    qreal tileWidth = 8;
    int perRow = 1;
    int rows = 1;

    bool operator==(const CoreStripGeometry &) const = default;

    static constexpr qreal tileHeight = 8;
    static constexpr qreal spacing = 2;
    // The width the tiles of one row aim to fill, and the widest a row may be
    // when nothing else is known (the popover's detail column).
    static constexpr qreal targetWidth = 110;
    static constexpr qreal preferredWidth = 158;

    // A tile's width when `perRow` tiles share a row: they fill 110 pixels,
    // held between 2 and 8 pixels.
    static qreal tileWidthFor(int perRow);
    static CoreStripGeometry of(int count, qreal availableWidth);
    qreal rowWidth() const;
    qreal height() const;
};

// What the core strip shows for per-core loads and a processor limit.
struct CoreStripModel
{
    QList<CoreTile> tiles;
    QString accessibleValue; // the mean load, "37%"

    bool operator==(const CoreStripModel &) const = default;

    // The load from which a core is critical: the smaller of halfway to 100 %
    // and 1.5 times the limit; none (infinite) for a limit of 100 or more.
    static qreal criticalMark(double limit);
    static CoreTile tile(double usage, double limit, const Palette &palette);
    static CoreStripModel make(const QList<double> &usage, double limit, const Palette &palette);
};

// The load of every processor core as a row of small tiles, coloured against
// the processor limit: the accent colour, orange from the limit, red from the
// critical mark; stronger as the load rises.
class CoreStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit CoreStrip(QWidget *parent = nullptr);

    void setUsage(const QList<double> &usage, double limit);
    const CoreStripModel &shown() const { return m_model; }
    CoreStripGeometry geometryFor(qreal width) const;
    ViewRefresh &refresher() { return *m_refresh; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QList<double> m_usage;
    double m_limit = 80;
    CoreStripModel m_model;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
