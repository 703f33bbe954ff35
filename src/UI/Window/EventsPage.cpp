/*
 * Shows recorded problems as a list, an empty state or a blank page, and keeps that up to date.
 * Changes in the event store or the filters schedule m_refresh, which runs EventsPage::refresh();
 * that builds an EventsViewModel and hands it to EventsView::show(), which picks the page of its
 * stack. User actions run the opposite way: a clicked row becomes a window section for onSelect,
 * and "Show all" clears the filters in the window model. The store, model and clock are held by
 * reference and must outlive the page.
 */
#include "UI/Window/EventsPage.h"

#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/EventList.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowPages.h"
#include "UI/Window/WindowSymbols.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Orlicat {

EventsEmptyState::EventsEmptyState(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_description(new QLabel(this))
    , m_showAll(new QPushButton(tr("Show all"), this))
{
    WindowSymbols::ensure();
    setObjectName(QStringLiteral("eventsEmptyState"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(styledFont(TextStyle::title2, QFont::DemiBold));
    m_label->setAlignment(Qt::AlignCenter);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setFont(styledFont(TextStyle::callout));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_description->setMinimumWidth(340);
    m_description->setMaximumWidth(420);
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_showAll, &QPushButton::clicked, this, &EventsEmptyState::showAllRequested);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &EventsEmptyState::applyPalette);
    // Creates the symbol and the layout, neither of which exists before the first show().
    show(EventsViewModel::Content::nothingRecorded);
}

// Can be called repeatedly: it replaces the symbol and rebuilds the layout, while the labels and
// button are kept. The name hides QWidget::show(), so a call without arguments does not compile on
// this type.
void EventsEmptyState::show(EventsViewModel::Content content)
{
    const bool filtered = content == EventsViewModel::Content::nothingMatches;
    const QString symbol = filtered ? QStringLiteral("line.3.horizontal.decrease.circle") : QStringLiteral("checkmark.circle");
    // Null on the first call, which delete accepts. Deleting the old widget also takes it out of
    // the layout that still holds it.
    delete m_symbol;
    m_symbol = new SymbolView(symbol, 40, this);
    m_label->setText(filtered ? tr("No events match these filters") : tr("No problems recorded"));
    m_description->setText(filtered ? tr("Choose another area or level in the toolbar.")
                                    : tr("When something stays over a limit, it shows up here: what happened, when, "
                                         "and for how long."));
    m_showAll->setVisible(filtered);

    // A widget takes one layout, and a second one would not be installed while the first is there.
    // Deleting it frees the nested row too but not the widgets, which belong to this widget.
    delete layout();
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(m_label);
    column->addSpacing(4);
    // Between stretches, so that the wrapped description is as wide as it may be.
    auto *description = new QHBoxLayout;
    description->addStretch(1);
    description->addWidget(m_description);
    description->addStretch(1);
    column->addLayout(description);
    column->addSpacing(12);
    column->addWidget(m_showAll, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The symbol was just created, so it has to be given its colour here and not merely on the
    // next palette change.
    applyPalette();
}

QString EventsEmptyState::label() const
{
    return m_label->text();
}

QString EventsEmptyState::description() const
{
    return m_description->text();
}

void EventsEmptyState::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    if (m_symbol)
        m_symbol->setColor(palette.secondary);
    for (QLabel *label : {m_label, m_description}) {
        // Changes a copy of the label's palette, so its other colour roles stay as they were.
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, label == m_label ? palette.primary : palette.secondary);
        label->setPalette(text);
    }
}

EventsView::EventsView(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_blank(new QWidget(this))
    , m_empty(new EventsEmptyState(this))
    , m_list(new EventList(this))
{
    setObjectName(QStringLiteral("eventsView"));
    m_stack->addWidget(m_blank);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
    // Blank until the first model arrives, so no empty-state message appears before anything is
    // known.
    m_stack->setCurrentWidget(m_blank);
    connect(m_list, &EventList::rowActivated, this, &EventsView::rowActivated);
    connect(m_empty, &EventsEmptyState::showAllRequested, this, &EventsView::showAllRequested);
}

void EventsView::show(const EventsViewModel &model)
{
    using Content = EventsViewModel::Content;
    // The blank check lets the first model through even if it equals the default-built m_shown,
    // which would otherwise leave the view blank. Repeats while loading also pass, at little cost
    // because the list compares its rows itself.
    if (model == m_shown && m_stack->currentWidget() != m_blank)
        return;
    m_shown = model;
    // Set for each kind of content, so an empty model also clears rows left from an earlier list.
    m_list->setRows(model.rows);
    switch (model.content) {
    case Content::list: m_stack->setCurrentWidget(m_list); break;
    case Content::loading: m_stack->setCurrentWidget(m_blank); break;
    case Content::nothingRecorded:
    case Content::nothingMatches:
        m_empty->show(model.content);
        m_stack->setCurrentWidget(m_empty);
        break;
    }
}

EventsPage::EventsPage(EventStore &events, MainWindowModel &model, const Clock &clock,
                       std::function<void(const WindowSection &)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_events(events)
    , m_model(model)
    , m_clock(clock)
    , m_view(new EventsView(this))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("eventsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &EventsView::rowActivated, this, [onSelect = std::move(onSelect)](Pillar pillar) {
        // An empty std::function would throw when called, so without a callback a click does
        // nothing.
        if (onSelect)
            onSelect(WindowSection::ofPillar(pillar));
    });
    connect(m_view, &EventsView::showAllRequested, this, [this] { showAll(m_model); });
    connect(&m_events.problems(), &OpenProblems::ongoingChanged, m_refresh, &ViewRefresh::schedule);
    connect(&m_model, &MainWindowModel::eventPillarChanged, m_refresh, &ViewRefresh::schedule);
    connect(&m_model, &MainWindowModel::eventLevelChanged, m_refresh, &ViewRefresh::schedule);
    // The connections above report only later changes, so the first fill has to be requested.
    m_refresh->schedule();
}

// Returns null when the history, window model or clock is missing, so callers must check. The page
// is created without a parent, which leaves its ownership to the caller.
EventsPage *EventsPage::make(HistoryStore *history, const Clock *clock, const PageContext &context)
{
    if (!history || !context.model || !clock)
        return nullptr;
    // The context is captured by value because the callback runs long after this call, when the
    // caller's reference may be gone.
    return new EventsPage(history->events(), *context.model, *clock,
                          [context](const WindowSection &section) { context.navigate(section); });
}

void EventsPage::showAll(MainWindowModel &model)
{
    if (model.eventPillar())
        model.setEventPillar(std::nullopt);
    if (model.eventLevel())
        model.setEventLevel(std::nullopt);
}

// Schedules before flushing, so that there is a pending refresh for flush() to carry out at once.
void EventsPage::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

void EventsPage::refresh()
{
    // The limit applies before the filters, so these narrow the fetched events and do not reach
    // further back for more matches.
    const EventStore::Recent recent = m_events.recent(EventRows::eventLimit);
    // Reconnects only when the store hands out another entry. Connecting on each refresh would
    // pile up duplicate connections, and keeping the old ones would let a replaced entry go on
    // scheduling refreshes.
    if (recent.entry != m_entry) {
        if (m_entry)
            disconnect(m_entry.get(), nullptr, m_refresh, nullptr);
        m_entry = recent.entry;
        if (m_entry) {
            connect(m_entry.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
            connect(m_entry.get(), &StoredSeriesNotifier::isLoadedChanged, m_refresh, &ViewRefresh::schedule);
        }
    }
    m_view->show(EventRows::viewModel(recent.events, recent.isLoaded, m_model.eventPillar(), m_model.eventLevel(),
                                       m_clock.now()));
}

} // namespace Orlicat
