#pragma once

#include "History/ChartLoads.h"
#include "Kit/Palette.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace Orlicat {

// Which plot a chart shows: while first history loads are in flight (for at
// most the tracker's hold time) the one shown last, so a chart does not flash
// empty while a new range loads; otherwise the current one, remembered.
template <typename Plot>
class HeldChart
{
public:
    struct Shown
    {
        Plot plot;
        qreal opacity = 1; // 0 hides a first chart that has nothing yet

        bool operator==(const Shown &) const = default;
    };

    Shown show(const Plot &content, bool hasData, const ChartLoads *loads)
    {
        if (loads && loads->isHolding()) {
            if (m_last)
                return {*m_last, 1};
            return {content, hasData ? 1.0 : 0.0};
        }
        m_last = content;
        return {content, 1};
    }

    const std::optional<Plot> &last() const { return m_last; }

private:
    std::optional<Plot> m_last;
};

// A long-lived chart widget around one plot type: builds the current plot,
// passes it through `HeldChart` and repaints only when what it shows changed.
template <typename Plot>
class HeldPlotView : public QWidget
{
public:
    explicit HeldPlotView(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
    {
        // The colours of the plot may come from the palette.
        QObject::connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { update(); });
    }

    // The history store's load tracker; none: never holds.
    void setChartLoads(ChartLoads *loads)
    {
        if (m_loads)
            QObject::disconnect(m_loads, nullptr, this, nullptr);
        m_loads = loads;
        if (loads)
            QObject::connect(loads, &ChartLoads::revisionChanged, this, [this] { m_refresh->schedule(); });
        m_refresh->schedule();
    }

    const std::optional<typename HeldChart<Plot>::Shown> &shown() const { return m_shown; }
    // How often the shown plot changed (each change repaints once).
    int changes() const { return m_changes; }
    ViewRefresh &refresher() { return *m_refresh; }

protected:
    virtual Plot currentPlot() const = 0;
    virtual bool hasData() const = 0;
    virtual void paintPlot(QPainter &painter, const Plot &plot, QSizeF size, const Palette &palette) const = 0;

    void schedule() { m_refresh->schedule(); }
    // Called after the shown plot changed, before the repaint.
    virtual void shownChanged() {}

    void paintEvent(QPaintEvent *) override
    {
        if (!m_shown || m_shown->opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(m_shown->opacity);
        paintPlot(painter, m_shown->plot, size(), ThemeState::shared().palette());
    }

private:
    void refresh()
    {
        auto next = m_held.show(currentPlot(), hasData(), m_loads.data());
        if (m_shown && *m_shown == next)
            return;
        m_shown = std::move(next);
        ++m_changes;
        shownChanged();
        update();
    }

    HeldChart<Plot> m_held;
    std::optional<typename HeldChart<Plot>::Shown> m_shown;
    QPointer<ChartLoads> m_loads;
    ViewRefresh *m_refresh;
    int m_changes = 0;
};

} // namespace Orlicat
