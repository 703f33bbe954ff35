#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace Orlicat {

class ViewRefresh;

// One named part of a total (memory, or a disk's used and free space).
struct MemorySegment
{
    QString name; // shown as given (the caller localises it); unique within a bar
    std::uint64_t bytes = 0;
    QColor color;

    bool operator==(const MemorySegment &) const = default;
};

// What the composition bar shows.
struct MemoryCompositionModel
{
    QList<MemorySegment> segments;
    QStringList legend; // "App 5.2", one per segment
    int legendColumns = 2;

    bool operator==(const MemoryCompositionModel &) const = default;

    // Each segment's width in a bar `width` wide: its share of the total less
    // the 1-pixel gap that follows it, never below 0. A total of 0 counts as 1.
    static QList<qreal> segmentWidths(const QList<MemorySegment> &segments, qreal width);
    // The name, a space and bytes / `unit` with one decimal.
    static QString legendText(const MemorySegment &segment, double unit);
    static MemoryCompositionModel make(const QList<MemorySegment> &segments, int legendColumns, double unit);
};

// How a total divides into named parts: a 6-pixel bar of proportional coloured
// segments over a legend grid of swatches, names and amounts.
class MemoryCompositionBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal barHeight = 6;
    static constexpr qreal barRadius = 2;
    static constexpr qreal gap = 1;
    static constexpr qreal legendSpacing = 5; // between the bar and the legend
    static constexpr qreal rowSpacing = 2;
    static constexpr qreal columnSpacing = 8;
    static constexpr qreal swatch = 6;

    explicit MemoryCompositionBar(QWidget *parent = nullptr);

    // `unit`: the divisor of the legend figures (Format::gigabyte for gigabytes).
    void setComposition(const QList<MemorySegment> &segments, int legendColumns, double unit);
    const MemoryCompositionModel &shown() const { return m_model; }
    ViewRefresh &refresher() { return *m_refresh; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    int rows() const;

    QList<MemorySegment> m_segments;
    int m_columns = 2;
    double m_unit = 1024.0 * 1024.0 * 1024.0;
    MemoryCompositionModel m_model;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
