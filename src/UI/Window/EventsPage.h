#pragma once

#include "UI/Window/EventsViewModel.h"
#include "Intents/WindowSection.h"
#include "History/EventStore.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace Orlicat {

class Clock;
class HistoryStore;
class EventList;
class MainWindowModel;
class SymbolView;
class ViewRefresh;
struct PageContext;

// Why the events page has no rows: a symbol, a label, a description and,
// when the filters hide everything, a "Show all" button.
class EventsEmptyState final : public QWidget
{
    Q_OBJECT

public:
    explicit EventsEmptyState(QWidget *parent = nullptr);

    void show(EventsViewModel::Content content);
    QString label() const;
    QString description() const;
    QPushButton *showAllButton() const { return m_showAll; }

Q_SIGNALS:
    void showAllRequested();

private:
    void applyPalette();

    SymbolView *m_symbol = nullptr;
    QLabel *m_label;
    QLabel *m_description;
    QPushButton *m_showAll;
};

// Shows an events view model: the list, an empty state or nothing at all.
class EventsView final : public QWidget
{
    Q_OBJECT

public:
    explicit EventsView(QWidget *parent = nullptr);

    void show(const EventsViewModel &model);
    const EventsViewModel &shown() const { return m_shown; }
    EventList *list() const { return m_list; }
    EventsEmptyState *emptyState() const { return m_empty; }

Q_SIGNALS:
    void rowActivated(Pillar pillar);
    void showAllRequested();

private:
    EventsViewModel m_shown;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    EventsEmptyState *m_empty;
    EventList *m_list;
};

// The window's log of recorded problems: open ones first, then the newest
// ended ones, narrowed by the toolbar's area and level filters. Follows the
// event store and the filters; a row opens its pillar's page.
class EventsPage final : public QWidget
{
    Q_OBJECT

public:
    EventsPage(EventStore &events, MainWindowModel &model, const Clock &clock,
               std::function<void(const WindowSection &)> onSelect, QWidget *parent = nullptr);

    // None without the history store or a clock.
    static EventsPage *make(HistoryStore *history, const Clock *clock, const PageContext &context);

    // Clears both filters, touching each only when it is set.
    static void showAll(MainWindowModel &model);

    EventsView *view() const { return m_view; }
    void refreshNow();

private:
    void refresh();

    EventStore &m_events;
    MainWindowModel &m_model;
    const Clock &m_clock;
    EventsView *m_view;
    ViewRefresh *m_refresh;
    StoredSeriesCache<QList<ProblemEvent>>::Entry m_entry; // observed for the stored part
};

} // namespace Orlicat
