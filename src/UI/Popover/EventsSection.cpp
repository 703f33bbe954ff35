/*
 * Turns the store's recent problems and weekly summary into a small value model, and the model
 * into clickable lines. A refresh runs in three steps: m_read gathers the inputs,
 * EventsSectionModel::make shapes them, and refresh() touches the widgets only if the model
 * differs from the one shown. Reading also subscribes the block to the cache entries it read, so
 * data that loads later schedules the next refresh. The rows are kept and refilled by the base
 * class, while the summary line is a single row of its own below them.
 */
#include "UI/Popover/EventsSection.h"

#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/Decorations.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Orlicat {

// Pure function of its arguments: the time and the colours come in from the caller, so equal
// inputs give equal models and refresh() can compare them.
EventsSectionModel EventsSectionModel::make(const QList<ProblemEvent> &events, bool eventsLoaded,
                                            const std::optional<QString> &summary, const QString &summaryHeadline,
                                            const QDateTime &now, const Palette &palette)
{
    EventsSectionModel model;
    // An empty list that isn't loaded yet shows neither rows nor the empty line, so "No problems
    // recorded" can't flash up while the store is still reading.
    model.showsEmpty = eventsLoaded && events.isEmpty();
    // mid() keeps the order given and accepts a shorter list: of five events the first three are
    // taken, of two both.
    for (const ProblemEvent &event : events.mid(0, limit)) {
        EventRowModel row;
        row.id = event.id;
        row.dotColor = Theme::dotColor(event.level, palette);
        row.levelLabel = label(event.level);
        row.title = event.title;
        //: An event that hasn't ended yet
        row.when = event.isOngoing() ? QCoreApplication::translate("ProblemEvent", "ongoing") : event.whenText(now);
        row.help = event.message;
        model.rows.append(row);
    }
    model.summary = summary;
    model.summaryHelp = summaryHeadline;
    return model;
}

// One clickable line: optional dot, a text that gives way, a text that keeps its width, a chevron.
// The titles of a list keep one size: a long one is cut, never shrunk.
class EventsSection::Row final : public QAbstractButton
{
public:
    explicit Row(bool withDot, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_title(new ClampedText(1))
        , m_trailing(new QLabel)
        , m_chevron(new SymbolView(QStringLiteral("chevron.right"), 7))
    {
        // The row can be reached with Tab, but a click doesn't move the keyboard focus to it.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_title->setFont(styledFont(TextStyle::subheadline));
        m_trailing->setTextFormat(Qt::PlainText);
        // Inside a button a label would take the button's text role.
        m_trailing->setForegroundRole(QPalette::WindowText);
        m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(6);
        if (withDot) {
            m_dot = new StatusDot;
            m_dot->setDiameter(6);
            layout->addWidget(m_dot, 0, Qt::AlignVCenter);
        }
        layout->addWidget(m_title, 1);
        layout->addSpacing(8);
        layout->addWidget(m_trailing);
        layout->addWidget(m_chevron, 0, Qt::AlignVCenter);
        hoverHighlight(this, 4, 4, false);
    }

    // Only for rows made with a dot: m_dot is null otherwise and is used here without a check.
    void setEvent(const EventRowModel &row, const Palette &palette)
    {
        m_dot->setColor(row.dotColor);
        m_dot->setAccessibleName(row.levelLabel);
        set(row.title, row.when, row.help, palette);
        m_trailing->setFont(styledFont(TextStyle::caption));
        paintTrailing(palette.secondary);
        // The button's own text is never set, as child widgets show the words, so a screen reader
        // needs the name spelled out: level, title, then time.
        setAccessibleName(row.levelLabel + QStringLiteral(", ") + row.title + QStringLiteral(", ") + row.when);
    }

    void setSummary(const QString &title, const QString &text, const QString &help, const Palette &palette)
    {
        set(title, text, help, palette);
        // Has to follow set(), which paints the title in the primary colour. The summary reverses
        // the emphasis of an event row: a muted title and a strong text at the right.
        m_title->setColor(palette.secondary);
        m_trailing->setFont(styledFont(TextStyle::subheadline));
        paintTrailing(palette.primary);
        setAccessibleName(title + QStringLiteral(", ") + text);
    }

    QString trailingText() const { return m_trailing->text(); }

protected:
    // QAbstractButton leaves painting to its subclasses; here the child widgets draw the content,
    // so the button itself draws nothing.
    void paintEvent(QPaintEvent *) override {}

private:
    void set(const QString &title, const QString &trailing, const QString &help, const Palette &palette)
    {
        m_title->setText(title);
        m_title->setColor(palette.primary);
        m_trailing->setText(trailing);
        m_chevron->setColor(Theme::tertiary(palette));
        setToolTip(help);
    }

    // Changes only WindowText, the role the constructor gave the label, and leaves the rest of its
    // palette as it was.
    void paintTrailing(const QColor &color)
    {
        QPalette p = m_trailing->palette();
        p.setColor(QPalette::WindowText, color);
        m_trailing->setPalette(p);
    }

    // Stays null in a row without a dot, such as the summary.
    StatusDot *m_dot = nullptr;
    ClampedText *m_title;
    QLabel *m_trailing;
    SymbolView *m_chevron;
};

EventsSection::EventsSection(HistoryStore *history, const Clock &clock,
                             std::function<void(const WindowSection &)> openSection, QWidget *parent)
    : ListSection(tr("Events"), parent)
    , m_history(history)
    , m_clock(clock)
    , m_openSection(std::move(openSection))
    , m_showAll(new TextLinkButton(tr("Show all"), true))
    , m_summary(new Row(false))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("events"));
    m_showAll->setFont(styledFont(TextStyle::subheadline));
    emptyLine()->setText(tr("No problems recorded"));
    // Builds a click handler for one page. `kind` is captured by value because the handler
    // outlives this call, and the callback is tested at each click since it may be empty.
    const auto open = [this](WindowSection::Kind kind) {
        return [this, kind] {
            if (m_openSection)
                m_openSection({kind, {}, {}});
        };
    };
    connect(m_showAll, &QAbstractButton::clicked, this, open(WindowSection::Kind::events));
    connect(m_summary, &QAbstractButton::clicked, this, open(WindowSection::Kind::summary));

    addHeaderControl(m_showAll);
    columnLayout()->addWidget(m_summary);

    if (m_history)
        connect(&m_history->events().problems(), &OpenProblems::ongoingChanged, m_refresh, &ViewRefresh::schedule);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, m_refresh, &ViewRefresh::schedule);
    // Set before the first refresh(), which calls m_read unconditionally.
    m_read = [this] { return read(); };
    refresh();
}

EventsSection::~EventsSection() = default;

// Moves the refresh connections from the entry held in `kept` to `entry`. Every read() calls this,
// so the same entry returns early; otherwise each refresh would add another pair of connections
// and one change would signal several times.
void EventsSection::observe(const std::shared_ptr<StoredSeriesNotifier> &entry,
                            std::shared_ptr<StoredSeriesNotifier> &kept)
{
    if (entry == kept)
        return;
    // Must come before `kept` is overwritten: afterwards the old entry can't be reached, and its
    // signals would go on scheduling refreshes if the store still holds it.
    if (kept)
        disconnect(kept.get(), nullptr, m_refresh, nullptr);
    // The shared pointer also keeps the entry alive for as long as this block listens to it.
    kept = entry;
    if (kept) {
        connect(kept.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
        connect(kept.get(), &StoredSeriesNotifier::isLoadedChanged, m_refresh, &ViewRefresh::schedule);
    }
}

EventsSection::Inputs EventsSection::read()
{
    Inputs in;
    // Taken before the null check, so the inputs carry a valid time even without a history. In
    // that case eventsLoaded stays false and neither rows nor the empty line show.
    in.now = m_clock.now();
    if (!m_history)
        return in;
    // Both reads answer from the store's caches; the databases are read on its queue.
    const EventStore::Recent recent = m_history->events().recent(EventsSectionModel::limit);
    in.events = recent.events;
    in.eventsLoaded = recent.isLoaded;
    observe(recent.entry, m_recentEntry);
    const auto summary = m_history->reads().weeklySummary(300);
    // Observed before the loaded check: on a first read the summary is usually still to come, and
    // its isLoadedChanged is what brings the block back to show it. Until then in.summary has no
    // value and the summary row stays hidden.
    observe(summary, m_summaryEntry);
    if (summary->isLoaded()) {
        in.summary = summary->value().compactText();
        in.summaryHeadline = summary->value().headline();
    }
    return in;
}

// Replaces the source of the inputs. With another reader in place read() no longer runs, but
// entries it observed earlier stay connected.
void EventsSection::setReader(std::function<Inputs()> read)
{
    m_read = std::move(read);
    m_refresh->schedule();
}

void EventsSection::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

QAbstractButton *EventsSection::summaryRow() const
{
    return m_summary;
}

QAbstractButton *EventsSection::showAllButton() const
{
    return m_showAll;
}

void EventsSection::refresh()
{
    const Inputs in = m_read();
    const Palette &palette = ThemeState::shared().palette();
    const EventsSectionModel next =
        EventsSectionModel::make(in.events, in.eventsLoaded, in.summary, in.summaryHeadline, in.now, palette);
    // An equal model leaves the widgets alone. m_applied lets the first pass through: without a
    // history the first model equals the default one, and the empty line and the summary row would
    // otherwise never be hidden.
    if (m_applied && next == m_model)
        return;
    m_model = next;
    m_applied = true;
    emptyLine()->setVisible(next.showsEmpty);
    // `palette` and `next` are captured by reference, which holds because showRows() runs both
    // functions before it returns. As make() caps the list at three, no more than three rows are
    // ever created.
    showRows<Row>(
        next.rows.size(),
        [this](qsizetype) {
            auto *row = new Row(true, this);
            // Connected once, when the row is made. The row is later refilled with other events,
            // so the handler holds nothing of the event and opens the events page as a whole.
            connect(row, &QAbstractButton::clicked, this, [this] {
                if (m_openSection)
                    m_openSection({WindowSection::Kind::events, {}, {}});
            });
            return row;
        },
        [&](Row &row, qsizetype i) { row.setEvent(next.rows.at(i), palette); });
    m_summary->setVisible(next.summary.has_value());
    if (next.summary)
        m_summary->setSummary(tr("Last 7 days"), *next.summary, next.summaryHelp, palette);
}

} // namespace Orlicat
