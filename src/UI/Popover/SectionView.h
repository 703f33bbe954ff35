#pragma once

#include "UI/Popover/PillarSections.h"
#include "UI/Popover/ProcessActions.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace Orlicat {

class ChartLoads;
class Clock;
class HistoryStore;
class UserDefaults;
class ViewRefresh;

// One line of text cut in the middle when too long ("My Long…Volume").
class MiddleElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit MiddleElidedLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    // What is drawn at the current width.
    QString elided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};

// A pillar block of the Advanced dashboard: a MetricSection whose detail
// lines and chart follow a SectionModel. It keeps its widgets and changes only
// what differs from the model shown; lines are made anew only when the kind of
// lines changes. Its reader runs once per event-loop turn while it is shown.
class PillarSectionView final : public QWidget
{
    Q_OBJECT

public:
    using Reader = std::function<SectionModel(SectionSeries &)>;

    // `history` may be null (charts from memory only, nothing held).
    PillarSectionView(ProcessActions::Environment actions, UserDefaults &defaults, const Clock &clock,
                      HistoryStore *history, QWidget *parent = nullptr);
    ~PillarSectionView() override;

    void setReader(Reader read);
    // What the "Test now" link does.
    void setLatencyTest(std::function<void()> test) { m_testLatency = std::move(test); }
    // Schedules a refresh (connect inputs' signals here).
    void schedule();
    void refreshNow();

    const SectionModel &shown() const { return m_model; }
    MetricSection *frame() const { return m_frame; }
    // The detail widgets in order, and the chart widget.
    QList<QWidget *> detailWidgets() const { return m_lines; }
    QWidget *chartWidget() const { return m_chart; }

private:
    void refresh();
    void apply(const SectionModel &model);
    void rebuildLines(const QList<DetailLine> &lines);
    void applyLine(QWidget *widget, const DetailLine &line, const Palette &palette);
    void rebuildChart(const SectionChart &chart);
    void applyChart(const SectionChart &chart);

    const Clock &m_clock;
    HistoryStore *m_history;
    MetricSection *m_frame;
    QWidget *m_details;
    QVBoxLayout *m_detailLayout;
    QList<QWidget *> m_lines;
    QWidget *m_chart = nullptr;
    std::optional<SectionChart::Kind> m_chartKind;
    SectionModel m_model;
    bool m_applied = false;
    Reader m_read;
    std::function<void()> m_testLatency;
    QList<std::shared_ptr<StoredSeriesNotifier>> m_entries;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
