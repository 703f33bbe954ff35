#pragma once

#include "Settings/SettingsEnums.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace Orlicat {

class AlertEngine;
class ReadingsFeed;
class SectionLabel;
class ViewRefresh;
struct Palette;
struct PingTarget;

// One line of the ping target table.
struct PingTargetRow
{
    QString host;
    QString latency;
    QString loss;
    QColor color;
    bool striped = false;

    bool operator==(const PingTargetRow &) const = default;
};

// The table's lines, in the monitor's order, coloured by each target's level.
QList<PingTargetRow> pingTargetRows(const QList<PingTarget> &targets,
                                    const std::function<AlertLevel(const PingTarget &)> &level,
                                    const Palette &palette);

// The painted lines of the table: no header, every second line striped, a
// hover fill on the line under the pointer, nothing to click.
class PingTargetRowsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 20;
    static constexpr int bleed = 8;
    static constexpr int latencyWidth = 130;
    static constexpr int lossWidth = 70;

    explicit PingTargetRowsView(QWidget *parent = nullptr);

    void setRows(const QList<PingTargetRow> &rows);
    const QList<PingTargetRow> &rows() const { return m_rows; }
    int hoveredRow() const { return m_hovered; }
    int rowAt(const QPoint &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovered(int row);

    QList<PingTargetRow> m_rows;
    int m_hovered = -1;
};

// The last block of the network page: one line per ping target with its
// latency and packet loss, coloured by the target's level.
class PingTargetTable final : public QWidget
{
    Q_OBJECT

public:
    // The targets come from the beat's `readings` and their colours from
    // `alerts`' limits; either may be none.
    struct Sources
    {
        const ReadingsFeed *readings = nullptr;
        AlertEngine *alerts = nullptr;
    };

    explicit PingTargetTable(Sources sources, QWidget *parent = nullptr);

    // Shows these targets until the next beat (gallery, tests).
    void setTargets(const QList<PingTarget> &targets);
    PingTargetRowsView *rowsView() const { return m_rows; }

private:
    void refresh();

    Sources m_sources;
    QList<PingTarget> m_targets;
    SectionLabel *m_caption;
    PingTargetRowsView *m_rows;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
