#pragma once

#include "History/StoredSeries.h"
#include "History/WeeklySummary.h"
#include "UI/Window/WeeklySummaryModel.h"

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace Orlicat {

class AlertEngine;
class Clock;
class EventListModel;
class EventRowDelegate;
class HistoryStore;
class StatRow;
class UserDefaults;
class ViewRefresh;
struct PageContext;

// A single event row outside a list (the summary's worst moment), painted as
// the events list paints its rows; a click asks for the event's area.
class EventRowButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit EventRowButton(QWidget *parent = nullptr);

    void setRow(const EventListRow &row);
    const EventListRow &row() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EventListModel *m_model;
    EventRowDelegate *m_delegate;
};

// One area of the summary's table: symbol and name, problem count and time.
class SummaryAreaButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int problemsWidth = 130;
    static constexpr int durationWidth = 110;
    static constexpr int bleed = 8;

    explicit SummaryAreaButton(QWidget *parent = nullptr);

    void setRow(const SummaryAreaRow &row);
    const SummaryAreaRow &row() const { return m_row; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SummaryAreaRow m_row;
};

// The last seven days at a glance: the headline and what the week covers,
// five figures against the week before, the worst moment and a table of the
// watched areas. The worst moment and each area open the events page
// filtered to that area. Blank until the summary's first computation.
class SummaryPage final : public QScrollArea
{
    Q_OBJECT

public:
    // The summary is kept this many seconds before it is computed again.
    static constexpr double summaryLifetime = 300;

    SummaryPage(HistoryStore &history, AlertEngine &alerts, const UserDefaults *defaults, const Clock &clock,
                std::function<void(Pillar)> onShowEvents, QWidget *parent = nullptr);

    // What the window's summary section reads; none of the first three: no page.
    struct Sources
    {
        HistoryStore *history = nullptr;
        AlertEngine *alerts = nullptr;
        const Clock *clock = nullptr;
        const UserDefaults *defaults = nullptr;
    };

    static SummaryPage *make(const Sources &sources, const PageContext &context);

    const WeeklySummaryViewModel &shown() const { return m_shown; }
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *noteLabel() const { return m_note; }
    StatRow *figures() const { return m_figures; }
    EventRowButton *worstRow() const { return m_worst; }
    QWidget *worstBlock() const { return m_worstBlock; }
    const QList<SummaryAreaButton *> &areaRows() const { return m_areas; }
    void refreshNow();

private:
    void refresh();
    void apply(const WeeklySummaryViewModel &model);
    void applyPalette();
    int retentionDays() const;

    HistoryStore &m_history;
    AlertEngine &m_alerts;
    const UserDefaults *m_defaults;
    const Clock &m_clock;
    std::function<void(Pillar)> m_onShowEvents;
    QWidget *m_content;
    QLabel *m_headline;
    QLabel *m_note;
    StatRow *m_figures;
    QWidget *m_worstBlock;
    EventRowButton *m_worst;
    QWidget *m_worstDivider = nullptr;
    QWidget *m_table;
    QVBoxLayout *m_rows;
    QList<QLabel *> m_header;
    QList<SummaryAreaButton *> m_areas;
    WeeklySummaryViewModel m_shown;
    bool m_applied = false;
    StoredSeriesCache<WeeklySummary>::Entry m_entry;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
