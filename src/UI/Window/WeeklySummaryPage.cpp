/*
 * Builds the weekly summary page and two clickable row widgets that paint themselves. Signals from
 * the history, the alert engine, the retention setting and the cached summary entry schedule the
 * same ViewRefresh, whose callback refresh() turns the entry into a view model for apply().
 * apply() touches the widgets only when that model differs from the one last shown. Colours take a
 * separate path: applyPalette() sets the labels, while the area rows read the shared palette as
 * they paint. Clicks on the worst moment or an area end in the callback given to the constructor,
 * with the pillar of the row clicked.
 */
#include "UI/Window/WeeklySummaryPage.h"

#include "Alerts/AlertEngine.h"
#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "History/RetentionSetting.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/EventList.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/WindowPages.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

constexpr int horizontalPadding = 20;
constexpr int tableRowHeight = 20;
constexpr int headerHeight = 28;
constexpr qreal cornerRadius = 5;

void setTextColor(QLabel *label, const QColor &color)
{
    // Works on a copy of the label's palette, so the roles other than WindowText keep their
    // colours.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Plain text keeps Qt from reading markup into a string that happens to contain tags. The label is
// made without a parent; the layout it is added to gives it one.
QLabel *wrappingLabel(const QFont &font)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

void fillRounded(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(path, color);
}

} // namespace

// Pairs a list model that holds at most one row with the delegate made for such rows, so a single
// event needs no list view. The delegate takes a reference to the model, so m_model must stay
// declared before m_delegate. WA_Hover makes Qt repaint on enter and leave, which the hover state
// in paintEvent() depends on.
EventRowButton::EventRowButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_model(new EventListModel(this))
    , m_delegate(new EventRowDelegate(*m_model, this))
{
    setObjectName(QStringLiteral("eventRowButton"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EventRowButton::setRow(const EventListRow &row)
{
    // The emptiness test comes first because constFirst() must not be called on an empty list.
    if (!m_model->rows().isEmpty() && row == m_model->rows().constFirst())
        return;
    m_model->setRows({row});
    setToolTip(row.toolTip);
    // The name is read back through the model's accessibility role, so it has to follow setRows().
    setAccessibleName(m_model->data(m_model->index(0), Qt::AccessibleTextRole).toString());
    update();
}

const EventListRow &EventRowButton::row() const
{
    // The function returns a reference, so the empty case needs an object that outlives the call;
    // this blank row serves every button.
    static const EventListRow none;
    return m_model->rows().isEmpty() ? none : m_model->rows().constFirst();
}

QSize EventRowButton::sizeHint() const
{
    // Only the height is binding: the size policy is Fixed vertically and Expanding horizontally,
    // so 300 is just a starting width.
    return {300, EventRowDelegate::rowHeight()};
}

void EventRowButton::paintEvent(QPaintEvent *)
{
    if (m_model->rows().isEmpty())
        return;
    QPainter painter(this);
    // The delegate expects the option an item view would hand it, so one is filled from this
    // widget, with the whole button as the item's rectangle.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = rect();
    option.state.setFlag(QStyle::State_MouseOver, underMouse());
    m_delegate->paint(&painter, option, m_model->index(0));
}

SummaryAreaButton::SummaryAreaButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("summaryAreaRow"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SummaryAreaButton::setRow(const SummaryAreaRow &row)
{
    if (row == m_row)
        return;
    m_row = row;
    // The columns are painted and never set as button text, so a screen reader needs them joined
    // here.
    setAccessibleName(QStringList{row.name, row.problems, row.duration}.join(QStringLiteral(", ")));
    update();
}

QSize SummaryAreaButton::sizeHint() const
{
    // 130 + 110 + 160 + 2 × 8 gives 416 pixels; the 160 is what remains for the symbol and the
    // name.
    return {problemsWidth + durationWidth + 160 + 2 * bleed, tableRowHeight};
}

void SummaryAreaButton::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both fills cover the full width, bleed included, and the hover goes over the stripe, so a
    // striped row still reacts to the pointer.
    if (m_row.striped)
        fillRounded(painter, rect(), Theme::alternateRow(palette));
    if (underMouse())
        fillRounded(painter, rect(), Theme::hover(palette));

    const QRect content = rect().adjusted(bleed, 0, -bleed, 0);
    const int symbolFrame = 20;
    const qreal symbolPixels = 13;
    // Centres the 13-pixel symbol in its 20-pixel frame, 3.5 pixels in from the left. In a row 20
    // pixels high center().y() is 9, so the top lands at 9 + 0.5 - 6.5 = 3, a whole pixel.
    Symbols::paint(painter, m_row.symbol,
                   QRectF(content.left() + (symbolFrame - symbolPixels) / 2.0,
                          content.center().y() + 0.5 - symbolPixels / 2.0, symbolPixels, symbolPixels),
                   palette.secondary);

    // The columns are measured from the trailing edge; QRect::right() is the last pixel inside,
    // hence the + 1. At the hinted width of 416 the content spans 8 to 407, so the duration starts
    // at 298, the problems at 168 and the name at 36, with 132 pixels for the name.
    const int durationLeft = content.right() + 1 - durationWidth;
    const int problemsLeft = durationLeft - problemsWidth;
    const int nameLeft = content.left() + symbolFrame + 8;
    const QFont name = styledFont(TextStyle::callout);
    painter.setFont(name);
    painter.setPen(palette.primary);
    // The name gives way first when the row is narrow. The clamp to zero keeps the width from
    // going negative once the two fixed columns use up the space.
    painter.drawText(QRect(nameLeft, content.top(), std::max(0, problemsLeft - nameLeft), content.height()),
                     Qt::AlignLeading | Qt::AlignVCenter,
                     QFontMetrics(name).elidedText(m_row.name, Qt::ElideRight, std::max(0, problemsLeft - nameLeft)));
    painter.setFont(styledFont(TextStyle::subheadline));
    painter.setPen(m_row.hasProblems ? palette.primary : palette.secondary);
    painter.drawText(QRect(problemsLeft, content.top(), problemsWidth, content.height()),
                     Qt::AlignTrailing | Qt::AlignVCenter, m_row.problems);
    painter.drawText(QRect(durationLeft, content.top(), durationWidth, content.height()),
                     Qt::AlignTrailing | Qt::AlignVCenter, m_row.duration);
}

// The page keeps references to the history, alerts and clock and a plain pointer to the defaults,
// so all of them must outlive it. The child widgets start without parents and get them from the
// layouts below. `defaults` and `onShowEvents` may be empty; both are tested before use.
SummaryPage::SummaryPage(HistoryStore &history, AlertEngine &alerts, const UserDefaults *defaults, const Clock &clock,
                         std::function<void(Pillar)> onShowEvents, QWidget *parent)
    : QScrollArea(parent)
    , m_history(history)
    , m_alerts(alerts)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_onShowEvents(std::move(onShowEvents))
    , m_content(new QWidget)
    , m_headline(wrappingLabel(styledFont(TextStyle::title2, QFont::DemiBold)))
    , m_note(wrappingLabel(styledFont(TextStyle::callout)))
    , m_figures(new StatRow)
    , m_worstBlock(new QWidget)
    , m_worst(new EventRowButton)
    , m_table(new QWidget)
    , m_rows(new QVBoxLayout)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("summaryPage"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width and there is no horizontal scroll bar, so long text
    // wraps instead of running off to the side.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headline->setObjectName(QStringLiteral("summaryHeadline"));
    m_note->setObjectName(QStringLiteral("summaryNote"));

    auto *headlineBlock = new QWidget;
    auto *headlineColumn = new QVBoxLayout(headlineBlock);
    headlineColumn->setContentsMargins(horizontalPadding, 16, horizontalPadding, 16);
    headlineColumn->setSpacing(4);
    headlineColumn->addWidget(m_headline);
    headlineColumn->addWidget(m_note);

    // The row's fills reach into the padding, as in the events list.
    auto *worstColumn = new QVBoxLayout(m_worstBlock);
    worstColumn->setContentsMargins(horizontalPadding - EventRowDelegate::bleed, 12,
                                    horizontalPadding - EventRowDelegate::bleed, 12);
    worstColumn->setSpacing(4);
    auto *worstLabel = new SectionLabel(QCoreApplication::translate("SummaryPage", "Worst moment"));
    auto *labelRow = new QHBoxLayout;
    // The label paints no fill, so it gets the bleed back as a margin and lines up with the text
    // at the full 20 pixels of padding.
    labelRow->setContentsMargins(EventRowDelegate::bleed, 0, EventRowDelegate::bleed, 0);
    labelRow->addWidget(worstLabel);
    worstColumn->addLayout(labelRow);
    worstColumn->addWidget(m_worst);
    // The divider under the worst moment comes and goes with it.
    auto *worstDivider = new Divider;
    // The divider sits in the page's column, outside m_worstBlock, so hiding the block would leave
    // it behind; apply() needs this pointer to switch it as well.
    m_worstDivider = worstDivider;
    // The pillar is read at the click, so the connection stays right when setRow() replaces the
    // event. Calling an empty std::function would throw, hence the test.
    connect(m_worst, &QAbstractButton::clicked, this, [this] {
        if (m_onShowEvents)
            m_onShowEvents(m_worst->row().pillar);
    });

    auto *tableColumn = new QVBoxLayout(m_table);
    tableColumn->setContentsMargins(horizontalPadding - SummaryAreaButton::bleed, 12,
                                    horizontalPadding - SummaryAreaButton::bleed, 12);
    tableColumn->setSpacing(0);
    auto *header = new QWidget;
    header->setFixedHeight(headerHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(SummaryAreaButton::bleed, 0, SummaryAreaButton::bleed, 0);
    headerRow->setSpacing(0);
    // QT_TRANSLATE_NOOP only marks the texts for extraction; the loop translates them. A width of
    // 0 marks the column that takes the remaining space.
    const struct
    {
        const char *text;
        int width;
    } columns[] = {{QT_TRANSLATE_NOOP("SummaryPage", "Area"), 0},
                   {QT_TRANSLATE_NOOP("SummaryPage", "Problems"), SummaryAreaButton::problemsWidth},
                   {QT_TRANSLATE_NOOP("SummaryPage", "Duration"), SummaryAreaButton::durationWidth}};
    for (const auto &column : columns) {
        auto *label = new QLabel(QCoreApplication::translate("SummaryPage", column.text));
        label->setTextFormat(Qt::PlainText);
        label->setFont(styledFont(TextStyle::caption, QFont::Medium));
        // The fixed widths are the constants SummaryAreaButton::paintEvent() measures with, and
        // the header has the same bleed. Change them in one place only, or the headings drift away
        // from their columns.
        if (column.width > 0) {
            label->setFixedWidth(column.width);
            label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            headerRow->addWidget(label);
        } else {
            label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            headerRow->addWidget(label, 1);
        }
        m_header.append(label);
    }
    tableColumn->addWidget(header);
    tableColumn->addWidget(new Divider);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Adding the layout ties m_rows to m_table, so the buttons apply() adds later become children
    // of the table.
    tableColumn->addLayout(m_rows);

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headlineBlock);
    column->addWidget(new Divider);
    column->addWidget(m_figures);
    column->addWidget(new Divider);
    column->addWidget(m_worstBlock);
    column->addWidget(worstDivider);
    column->addWidget(m_table);
    column->addStretch(1);

    // The content sits inside a holder so that apply() can hide and show it while the scroll
    // area's own widget stays in place.
    auto *root = new QWidget;
    auto *rootColumn = new QVBoxLayout(root);
    rootColumn->setContentsMargins(0, 0, 0, 0);
    rootColumn->addWidget(m_content);
    setWidget(root);
    // QScrollArea::setWidget() turns on background filling for its widget, so the root's flag has
    // to be cleared after that call.
    viewport()->setAutoFillBackground(false);
    root->setAutoFillBackground(false);
    m_content->hide();

    // None of these signals updates the widgets directly; they ask m_refresh, and being its
    // context ends the connections when it is destroyed.
    connect(&m_history.events().problems(), &OpenProblems::ongoingChanged, m_refresh, &ViewRefresh::schedule);
    connect(&m_alerts, &AlertEngine::pillarsChanged, m_refresh, &ViewRefresh::schedule);
    if (m_defaults)
        connect(m_defaults, &UserDefaults::changed, m_refresh, [this](const QString &key) {
            if (key == SettingsKey::historyRetentionDays)
                m_refresh->schedule();
        });
    // apply() sets no colours, so a theme change goes straight to applyPalette() and needs no new
    // summary.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SummaryPage::applyPalette);
    applyPalette();
    // Asks for the first fill, as a new page can't count on one of the signals above arriving.
    m_refresh->schedule();
}

// Gives null when the history, alerts, clock or window model is missing. Missing defaults are
// accepted, and retentionDays() then uses the default. The page is returned without a parent, and
// its callback holds the plain model pointer, so the model must outlive the page.
SummaryPage *SummaryPage::make(const Sources &sources, const PageContext &context)
{
    if (!sources.history || !sources.alerts || !sources.clock || !context.model)
        return nullptr;
    MainWindowModel *model = context.model;
    return new SummaryPage(*sources.history, *sources.alerts, sources.defaults, *sources.clock,
                           [model](Pillar pillar) { model->showEvents(pillar); });
}

void SummaryPage::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

int SummaryPage::retentionDays() const
{
    // A stored value that is absent or invalid counts as unset, so it isn't read as a number.
    if (!m_defaults || !m_defaults->value(SettingsKey::historyRetentionDays).isValid())
        return RetentionSetting::defaultDays;
    return int(m_defaults->intValue(SettingsKey::historyRetentionDays));
}

void SummaryPage::refresh()
{
    // The cache may hand back the same entry or another one, so the connections are redone only
    // when it changes.
    const auto entry = m_history.reads().weeklySummary(summaryLifetime);
    if (entry != m_entry) {
        // This has to happen while m_entry still points at the old entry, or that entry could go
        // on scheduling refreshes.
        if (m_entry)
            disconnect(m_entry.get(), nullptr, m_refresh, nullptr);
        m_entry = entry;
        if (m_entry) {
            connect(m_entry.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
            connect(m_entry.get(), &StoredSeriesNotifier::isLoadedChanged, m_refresh, &ViewRefresh::schedule);
        }
    }
    // This runs before the summary is loaded too: the model then carries isLoaded as false and the
    // content stays hidden. The entry's signals bring control back here when its value or loaded
    // state changes.
    apply(SummaryRows::viewModel(m_entry->value(), m_entry->isLoaded(), m_alerts.pillars(), retentionDays(),
                                 m_clock.now()));
}

void SummaryPage::apply(const WeeklySummaryViewModel &model)
{
    // m_applied lets the first model through even when it equals the default-constructed m_shown,
    // which was never put on the widgets.
    if (m_applied && model == m_shown)
        return;
    m_shown = model;
    m_applied = true;
    m_content->setVisible(model.isLoaded);
    // The widgets keep their old contents while hidden. The next loaded model differs from m_shown
    // at least in isLoaded, so it is applied in full.
    if (!model.isLoaded)
        return;
    m_headline->setText(model.headline);
    m_note->setText(model.note);
    m_figures->setStats(model.figures);
    m_worstBlock->setVisible(model.worst.has_value());
    m_worstDivider->setVisible(model.worst.has_value());
    if (model.worst)
        m_worst->setRow(*model.worst);

    // Row buttons are reused by position: going from five areas to three deletes the last two and
    // refills the rest. takeLast() drops the pointer from the list before the button is deleted,
    // and the layout lets go of a deleted widget by itself.
    while (m_areas.size() > model.areas.size())
        delete m_areas.takeLast();
    while (m_areas.size() < model.areas.size()) {
        auto *row = new SummaryAreaButton;
        m_rows->addWidget(row);
        // Captures the button and not its pillar, because a later model may put another area in
        // the same position.
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            if (m_onShowEvents)
                m_onShowEvents(row->row().pillar);
        });
        m_areas.append(row);
    }
    // Refills new and reused buttons alike; setRow() returns early for an unchanged row, so only
    // the others repaint.
    for (qsizetype i = 0; i < model.areas.size(); ++i)
        m_areas.at(i)->setRow(model.areas.at(i));
}

void SummaryPage::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    setTextColor(m_headline, palette.primary);
    setTextColor(m_note, palette.secondary);
    for (QLabel *label : std::as_const(m_header))
        setTextColor(label, palette.secondary);
    // The area rows store no colours; a repaint is enough for them to pick up the new palette.
    for (SummaryAreaButton *row : std::as_const(m_areas))
        row->update();
    m_worst->update();
}

} // namespace Orlicat
