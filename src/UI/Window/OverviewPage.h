#pragma once

#include "Intents/WindowSection.h"
#include "History/StoredSeries.h"
#include "UI/Window/OverviewModel.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace Orlicat {

class AlertEngine;
class ChartSeries;
class Clock;
class CoreStrip;
class FitLabel;
class HistoryStore;
class MemoryCompositionBar;
class MirroredBarChart;
class TrendChart;
class ProcessMonitor;
class ProcessTable;
class ReadingsFeed;
class SectionSeries;
class SymbolView;
class UserDefaults;
class ViewRefresh;
struct BeatReadings;
struct PageContext;

// One pillar's compact cell of the overview: heading, one large figure with
// its unit, a details line and a small chart. The whole cell is a button that
// opens the pillar's page; its leading edge shows the pillar's level.
class OverviewCell final : public QAbstractButton
{
    Q_OBJECT

public:
    // Takes ownership of `chart`, drawn under the details line.
    OverviewCell(Pillar pillar, QWidget *chart, QWidget *parent = nullptr);

    Pillar pillar() const { return m_pillar; }
    QWidget *chart() const { return m_chart; }
    // A widget kept at the cell's top trailing corner (the processor's core strip).
    void setCorner(QWidget *corner);

    void setFigures(const OverviewFigures &figures, AlertLevel level, const QString &accessibleName);
    const OverviewFigures &figures() const { return m_figures; }
    AlertLevel level() const { return m_level; }
    FitLabel *valueLabel() const { return m_value; }
    bool isHovering() const { return m_hovering; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHovering(bool hovering);
    void applyPalette();
    void placeCorner();

    Pillar m_pillar;
    OverviewFigures m_figures;
    AlertLevel m_level = AlertLevel::normal;
    bool m_hovering = false;
    QLabel *m_title;
    SymbolView *m_chevron;
    FitLabel *m_caption;
    FitLabel *m_value;
    QLabel *m_unit;
    FitLabel *m_details;
    QWidget *m_chart;
    QWidget *m_corner = nullptr;
};

// The window's first page: a cell for each watched pillar but the thermal
// state, two to a row, over the five heaviest processes. A cell opens its
// pillar's page, a process its own page, "Show all" the process list. Every
// figure is the published beat's; the levels follow the alert engine.
class OverviewPage final : public QScrollArea
{
    Q_OBJECT

public:
    // What the cells and the process table read; a pillar whose history is
    // not kept has no cell, and without processes, readings, alerts and
    // defaults there is no process table. `alerts` and `clock` are required.
    struct Sources
    {
        // The kept histories the cells chart.
        const ChartSeries *series = nullptr;
        ProcessMonitor *processes = nullptr;
        AlertEngine *alerts = nullptr;
        HistoryStore *history = nullptr;
        UserDefaults *defaults = nullptr;
        const Clock *clock = nullptr;
        // The beat's figures.
        const ReadingsFeed *readings = nullptr;
    };

    OverviewPage(Sources sources, std::function<void(const WindowSection &)> onSelect, QWidget *parent = nullptr);
    ~OverviewPage() override;

    // None without alerts or a clock.
    static OverviewPage *make(const Sources &sources, const PageContext &context);

    // Below this width a cell has a row of its own.
    static constexpr int twoCellWidth = 600;

    const QList<QList<Pillar>> &rows() const { return m_rows; }
    OverviewCell *cell(Pillar pillar) const { return m_cells.value(pillar); }
    TrendChart *trendChart(Pillar pillar) const { return m_parts.value(pillar).trend; }
    ProcessTable *processTable() const { return m_processes; }
    void refreshNow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    int cellsPerRow() const;
    void rebuildGrid(const QList<QList<Pillar>> &rows);
    OverviewCell *makeCell(Pillar pillar);
    void applyCell(OverviewCell &cell, const BeatReadings &beat, SectionSeries &series, const Palette &palette);
    void follow(const QList<std::shared_ptr<StoredSeriesNotifier>> &entries);

    Sources m_sources;
    std::function<void(const WindowSection &)> m_onSelect;
    QWidget *m_grid;
    QVBoxLayout *m_gridLayout;
    ProcessTable *m_processes = nullptr;
    QList<QList<Pillar>> m_rows;
    int m_perRow = 2;
    QHash<Pillar, OverviewCell *> m_cells;
    // The drawn parts of each cell, owned by the cells.
    struct CellParts
    {
        TrendChart *trend = nullptr;
        MirroredBarChart *bars = nullptr;
        MemoryCompositionBar *composition = nullptr;
        CoreStrip *cores = nullptr;
    };
    QHash<Pillar, CellParts> m_parts;
    QList<std::shared_ptr<StoredSeriesNotifier>> m_entries;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
