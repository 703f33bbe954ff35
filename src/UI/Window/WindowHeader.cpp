/*
 * Builds the strip above the window's page: title, subtitle, an optional back button and a bar of
 * toolbar items chosen by section. setSection() is the entry point: it drops the page's items, has
 * rebuildItems() create the window's through makeItem(), then lets refresh() fill in the texts
 * that depend on live state. Changes in alerts, silences, settings and the event filter go through
 * m_refresh, which runs refresh() and relabels the existing widgets without making new ones. The
 * silence, filter and profile menus are filled each time they open. placeItems() decides after
 * each such change, and on resizing, whether the bar stands beside the title or under it.
 */
#include "UI/Window/WindowHeader.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/SilenceCenter.h"
#include "History/CSVExporter.h"
#include "Settings/ProfileStore.h"
#include "UI/Preferences/ProfileMenuItems.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SilenceMenu.h"
#include "UI/Theme/CSVExportPanel.h"
#include "UI/Theme/FlowLayout.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SegmentedPicker.h"
#include "Kit/Symbols.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSymbols.h"

#include <QActionGroup>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace Orlicat {

namespace {

using Item = WindowChromeModel::Item;

const Palette &themePalette()
{
    return ThemeState::shared().palette();
}

TimeRange timeRange(const UserDefaults *defaults)
{
    // Missing defaults, a key never stored and a stored text that names no range all end in the
    // same place: fiveMinutes.
    const std::optional<QString> raw = defaults ? defaults->stringValue(SettingsKey::timeRange) : std::nullopt;
    return raw ? fromRaw<TimeRange>(*raw).value_or(TimeRange::fiveMinutes) : TimeRange::fiveMinutes;
}

// Out of sight now, deleted once the event under way is over.
void retire(QWidget *item)
{
    // setSection() passes what its QPointers hold, which is null once a page has deleted its own
    // item.
    if (!item)
        return;
    item->hide();
    item->deleteLater();
}

void setTextColor(QLabel *label, const QColor &color)
{
    // Works on a copy of the label's palette, so the roles other than WindowText keep their
    // colours.
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
}

} // namespace

ToolbarButton::ToolbarButton(QWidget *parent)
    : QToolButton(parent)
{
    WindowSymbols::ensure();
    setAutoRaise(true);
    // Reached with the Tab key, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFont(styledFont(TextStyle::body));
    setIconSize(QSize(16, 16));
    setCursor(Qt::ArrowCursor);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ToolbarButton::applyPalette);
}

void ToolbarButton::setLabel(const ToolbarLabel &label)
{
    // A new button already holds a default label, so an equal one would be taken for no change;
    // the icon test makes sure the first call still paints the symbol.
    if (m_label == label && !icon().isNull())
        return;
    m_label = label;
    setText(label.title);
    setToolTip(label.toolTip);
    // With the symbol alone on screen, this name is what assistive tools read; a label without a
    // title falls back to its tooltip.
    setAccessibleName(label.title.isEmpty() ? label.toolTip : label.title);
    setToolButtonStyle(label.showsTitle ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    applyPalette();
}

QIcon ToolbarButton::symbolIcon(const QString &symbol, const QColor &color)
{
    // One icon per symbol and colour for the program's life: Qt caches the
    // scaled pixmaps it paints under the icon's identity, so a fresh icon for
    // every window would leave a new cache entry behind at each opening. Never
    // destroyed: pixmaps must not outlive the application object.
    static auto *made = new QHash<std::pair<QString, QRgb>, QIcon>;
    // The key takes the alpha too, so two colours that differ just in opacity get separate icons.
    const std::pair<QString, QRgb> key{symbol, color.rgba()};
    if (const auto found = made->constFind(key); found != made->cend())
        return *found;
    QIcon icon;
    // At scale 1 the pixmap is 16×16 pixels, at scale 2 it is 32×32. The pixel ratio must be set
    // before the painter opens: both are then drawn in the same 16×16 logical units, and the 14×14
    // symbol rectangle leaves a margin of one unit all round.
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap(QSize(16, 16) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(p, symbol, QRectF(1, 1, 14, 14), color);
        // Painting has to be over before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    made->insert(key, icon);
    return icon;
}

void ToolbarButton::applyPalette()
{
    // The colour is painted into the icon, so a new palette or a new symbol needs another icon and
    // not just a new style sheet. HexArgb keeps the colour's alpha in the sheet.
    const Palette &colors = themePalette();
    setIcon(symbolIcon(m_label.symbol, colors.secondary));
    // The symbol says what the button does: no menu arrow beside it.
    setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton::menu-indicator { image: none; width: 0px; }")
                      .arg(colors.secondary.name(QColor::HexArgb)));
}

// The model is held by reference and must outlive the header. m_bar has to stay declared before
// m_barLayout, which is constructed on it. The labels and layouts made here without a parent are
// adopted when m_top joins the main layout.
WindowHeader::WindowHeader(Sources sources, MainWindowModel &model, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_model(model)
    , m_title(new QLabel)
    // Two lines before a cut, and the cut ends in an ellipsis.
    , m_subtitle(new ClampedText(2))
    , m_leading(new QHBoxLayout)
    , m_top(new QHBoxLayout)
    , m_bar(new QWidget)
    , m_barLayout(new FlowLayout(m_bar, Qt::AlignTrailing))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("windowHeader"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(styledFont(TextStyle::title3, QFont::DemiBold));
    m_subtitle->setFont(styledFont(TextStyle::subheadline));
    m_subtitle->setMinimumWidth(0);
    m_title->setMinimumWidth(0);
    // Ignored takes the sentence's own width out of the layout's sums, so a long subtitle is
    // wrapped or cut and does not force the header wider.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_leading->setContentsMargins(0, 0, 0, 0);
    m_leading->setSpacing(6);
    m_bar->setObjectName(QStringLiteral("windowToolbar"));
    m_barLayout->setSpacing(6);
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(10);
    m_top->addLayout(m_leading);
    // The texts take all the spare width, which pushes the bar to the far edge.
    m_top->addLayout(texts, 1);
    m_top->addWidget(m_bar, 0, Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);
    layout->addLayout(m_top);
    setMinimumHeight(56);

    // Each pointer in Sources may be null; the header then goes without that source's updates.
    if (AlertEngine *alerts = m_sources.alerts)
        connect(alerts, &AlertEngine::overviewSentenceChanged, m_refresh, &ViewRefresh::schedule);
    if (SilenceCenter *silence = m_sources.silence)
        connect(silence, &SilenceCenter::activeChanged, m_refresh, &ViewRefresh::schedule);
    // Only these three keys touch a label here: the range the picker marks and the profile named
    // on the profile button. Other settings change without a refresh.
    if (UserDefaults *defaults = m_sources.defaults)
        connect(defaults, &UserDefaults::changed, this, [this](const QString &key) {
            if (key == SettingsKey::timeRange || key == SettingsKey::activeProfileID
                || key == SettingsKey::alertProfiles)
                m_refresh->schedule();
        });
    connect(&m_model, &MainWindowModel::eventPillarChanged, m_refresh, &ViewRefresh::schedule);
    connect(&m_model, &MainWindowModel::eventLevelChanged, m_refresh, &ViewRefresh::schedule);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &WindowHeader::applyPalette);
    applyPalette();
    // Gives the header its first content. Later section changes do not reach it by signal: the
    // window shell calls setSection() for each of them.
    setSection(m_model.section());
}

// The order matters: rebuildItems() reads m_shown.items, so m_shown is built first, and refresh()
// comes last because some new buttons have no label until then.
void WindowHeader::setSection(const WindowSection &section)
{
    m_section = section;
    // An item may be the sender of this change (a page's own button): each goes
    // once the event is over, out of sight at once.
    for (const QPointer<QWidget> &item : std::as_const(m_pageItems)) {
        // Taken out of the layout now, since the widget itself lives on until its deferred
        // deletion and would otherwise still hold a place in the bar.
        removeItem(item.data());
        retire(item.data());
    }
    m_pageItems.clear();
    m_shown = WindowChromeModel::build(section, m_sources.alerts ? m_sources.alerts->overviewSentence() : QString());
    rebuildItems();
    refresh();
}

// The insert position is the number of page items still alive: with two of them and three of the
// window's, the new one goes in at index 2, just before the window's first. It must be counted
// before the item joins m_pageItems.
void WindowHeader::addItem(QWidget *item)
{
    if (!item)
        return;
    // The page's items stand before the window's.
    m_barLayout->insertWidget(int(pageItems().size()), item);
    m_pageItems.append(item);
    item->show();
    placeItems();
}

// Tries both layouts because callers do not say which holds the item; a layout ignores a widget
// that is not in it. The widget is neither deleted nor hidden here, which is left to retire().
void WindowHeader::removeItem(QWidget *item)
{
    if (!item)
        return;
    m_barLayout->removeWidget(item);
    m_leading->removeWidget(item);
}

void WindowHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeItems();
}

bool WindowHeader::event(QEvent *event)
{
    // An item whose size changed (a page's buttons rebuilt) may no longer fit beside the title.
    if (event->type() == QEvent::LayoutRequest)
        placeItems();
    return QWidget::event(event);
}

// Measures the row and moves the bar when the answer changes. Example: a header 600 wide has 600 −
// 16 − 16 = 568 of room. With no back button, a title of 260 counted as 200 and a spacing of 10,
// items of 358 just fit (568), while items of 360 make 570 and go below.
void WindowHeader::placeItems()
{
    // The title keeps this much beside the items, else they go under it.
    constexpr int titleRoom = 200;
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    // The back button counts with the gap after it; without one neither takes room.
    const int leading = m_leading->isEmpty() ? 0 : m_leading->sizeHint().width() + m_top->spacing();
    const int items = m_barLayout->sizeHint().width();
    // A short title counts at its real width; a long one counts for no more than titleRoom, as it
    // may be narrowed.
    const int title = std::min(m_title->sizeHint().width(), titleRoom);
    const bool below = items > 0 && leading + title + m_top->spacing() + items > room;
    // Moving the bar asks for a new layout, which comes back here through event(). Stopping when
    // nothing changed ends that round, and spares the layouts at each step of a resize.
    if (below == m_itemsBelow)
        return;
    m_itemsBelow = below;
    // The cast relies on the constructor installing a QVBoxLayout as the header's main layout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // As the column's second row the bar gets the full width to wrap in. On the way back the
    // alignment is given again, because it was lost with the removed layout entry.
    if (below) {
        m_top->removeWidget(m_bar);
        column->addWidget(m_bar);
    } else {
        column->removeWidget(m_bar);
        m_top->addWidget(m_bar, 0, Qt::AlignVCenter);
    }
}

// Skips items deleted elsewhere in the meantime, so the size of this list, not of m_pageItems, is
// what addItem() counts with.
QList<QWidget *> WindowHeader::pageItems() const
{
    QList<QWidget *> items;
    for (const QPointer<QWidget> &item : m_pageItems)
        if (item)
            items.append(item);
    return items;
}

QString WindowHeader::title() const
{
    return m_title->text();
}

QString WindowHeader::subtitle() const
{
    return m_subtitle->text();
}

// Also null when the section asks for the kind but makeItem() could not build it for want of a
// source.
QWidget *WindowHeader::item(WindowChromeModel::Item kind) const
{
    for (const auto &[itemKind, widget] : m_items)
        if (itemKind == kind)
            return widget;
    return nullptr;
}

void WindowHeader::refreshNow()
{
    m_refresh->flush();
}

// Can run inside a click on one of the very buttons it replaces: Back changes the model's section,
// and the shell answers with setSection(). That is why the old widgets are retired and not deleted
// on the spot.
void WindowHeader::rebuildItems()
{
    for (const auto &entry : std::as_const(m_items)) {
        removeItem(entry.second);
        retire(entry.second);
    }
    m_items.clear();
    for (const Item kind : std::as_const(m_shown.items)) {
        QWidget *widget = makeItem(kind);
        // A kind whose sources are missing is left out of m_items altogether, so refresh() never
        // meets a null widget.
        if (!widget)
            continue;
        m_items.append({kind, widget});
        // Back stands before the title in its own layout; the others follow in the order the model
        // lists them.
        if (kind == Item::back)
            m_leading->addWidget(widget, 0, Qt::AlignVCenter);
        else
            m_barLayout->addWidget(widget);
    }
    placeItems();
}

// Makes the widget without a parent; rebuildItems() puts it in a layout. The filter, silence and
// profile buttons come back with no text or icon, so a call to refresh() has to follow.
QWidget *WindowHeader::makeItem(WindowChromeModel::Item kind)
{
    // For buttons whose label stays fixed: symbol alone on screen, with the text serving as
    // tooltip and accessible name.
    const auto button = [](const QString &symbol, const QString &text) {
        auto *b = new ToolbarButton;
        b->setLabel({symbol, text, false, text});
        return b;
    };
    switch (kind) {
    case Item::eventsFilter: {
        auto *b = new ToolbarButton;
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(eventsFilterMenu());
        return b;
    }
    case Item::exportEvents: {
        // The file holds every stored event, whatever the list's filter shows.
        ToolbarButton *b = button(QStringLiteral("square.and.arrow.up"), tr("Export all events…"));
        // The handler keeps this pointer, so the store must live as long as the button can be
        // clicked. Without a store the button is shown disabled.
        HistoryStore *history = m_sources.history;
        b->setEnabled(history != nullptr);
        connect(b, &QToolButton::clicked, this, [history] {
            if (history)
                CSVExporter::exportWithPanel(*history, std::nullopt, CSVExporter::Content::events,
                                             std::make_shared<CSVExportPanel>(CSVExporter::Content::events));
        });
        return b;
    }
    case Item::eventsLink: {
        ToolbarButton *b = button(QStringLiteral("list.bullet.clipboard"), tr("Events"));
        connect(b, &QToolButton::clicked, this, [this] { m_model.showEvents(std::nullopt); });
        return b;
    }
    case Item::silence: {
        // refresh() reads m_sources.silence unchecked for this kind, so the item must not exist
        // without it; the menu needs the other two.
        if (!m_sources.silence || !m_sources.defaults || !m_sources.clock)
            return nullptr;
        auto *b = new ToolbarButton;
        b->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(b);
        const SilenceControls controls{m_sources.defaults, m_sources.silence, m_sources.clock};
        // Filled at each opening, so the entries match the state of that moment. The controls are
        // captured by value because the local copy is gone by then.
        connect(menu, &QMenu::aboutToShow, menu, [this, menu, controls] {
            menu->clear();
            menu->addActions(SilenceMenu::items(controls, menu, [this] {
                m_model.setSection(WindowSection::of(WindowSection::Kind::preferences));
            }));
        });
        b->setMenu(menu);
        return b;
    }
    case Item::back: {
        ToolbarButton *b = button(QStringLiteral("chevron.left"), tr("Back to Processes"));
        // Must come after the label: setting a button's text replaces its shortcut with the text's
        // mnemonic, or clears it. For the same reason refresh() leaves this button's label alone.
        b->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(b, &QToolButton::clicked, this,
                [this] { m_model.setSection(WindowSection::of(WindowSection::Kind::processes)); });
        return b;
    }
    case Item::timeRange: {
        auto *picker = new SegmentedPicker;
        QStringList labels;
        // The segments follow the order of allCases, and both the handler below and refresh() turn
        // an index into a range by that same order.
        for (const TimeRange range : allCases<TimeRange>())
            labels << rawValue(range);
        picker->setOptions(labels);
        picker->setAccessibleName(tr("Time range"));
        UserDefaults *defaults = m_sources.defaults;
        connect(picker, &SegmentedPicker::activated, this, [defaults](int index) {
            const auto cases = allCases<TimeRange>();
            // Without defaults the picker still shows, but a choice is dropped. Otherwise the
            // choice is only stored here; refresh() sets the marked segment from the stored value.
            if (defaults && index >= 0 && index < int(cases.size()))
                defaults->setValue(SettingsKey::timeRange, rawValue(cases[index]));
        });
        return picker;
    }
    case Item::profile: {
        // The menu and refresh() both dereference the defaults, so there is no profile item
        // without them.
        if (!m_sources.defaults)
            return nullptr;
        auto *b = new ToolbarButton;
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(profileMenu());
        return b;
    }
    }
    return nullptr;
}

// The entries are made anew at each opening, which is how the check marks follow the model and the
// areas follow the alert engine.
QMenu *WindowHeader::eventsFilterMenu()
{
    auto *menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        // The groups are children of the menu, not actions, so clear() would leave them behind and
        // each opening would add two more.
        qDeleteAll(menu->findChildren<QActionGroup *>());
        menu->clear();
        menu->addSection(tr("Area"));
        auto *areas = new QActionGroup(menu);
        const auto addArea = [&](const QString &text, std::optional<Pillar> pillar) {
            QAction *action = menu->addAction(text);
            action->setCheckable(true);
            // Compares optionals: with no area chosen both sides are empty and "All Areas" gets
            // the mark.
            action->setChecked(m_model.eventPillar() == pillar);
            areas->addAction(action);
            // triggered comes from the user's choice and not from setChecked(), so filling the
            // menu does not write to the model. The pillar is captured by value, as the action
            // outlasts this call.
            connect(action, &QAction::triggered, this, [this, pillar] { m_model.setEventPillar(pillar); });
        };
        addArea(tr("All Areas"), std::nullopt);
        // Without an alert engine "All Areas" is the sole entry of this part.
        for (const Pillar pillar : m_sources.alerts ? m_sources.alerts->pillars() : QList<Pillar>())
            addArea(casualName(pillar), pillar);
        menu->addSection(tr("Level"));
        auto *levels = new QActionGroup(menu);
        const auto addLevel = [&](const QString &text, std::optional<AlertLevel> level) {
            QAction *action = menu->addAction(text);
            action->setCheckable(true);
            action->setChecked(m_model.eventLevel() == level);
            levels->addAction(action);
            connect(action, &QAction::triggered, this, [this, level] { m_model.setEventLevel(level); });
        };
        addLevel(tr("All Levels"), std::nullopt);
        addLevel(label(AlertLevel::warning), AlertLevel::warning);
        addLevel(label(AlertLevel::critical), AlertLevel::critical);
    });
    return menu;
}

// Call it only with defaults present, as makeItem() does: the handler dereferences them at each
// opening.
QMenu *WindowHeader::profileMenu()
{
    auto *menu = new QMenu(this);
    UserDefaults *defaults = m_sources.defaults;
    connect(menu, &QMenu::aboutToShow, menu, [menu, defaults] {
        qDeleteAll(menu->findChildren<QActionGroup *>());
        menu->clear();
        menu->addSection(tr("Alert profile"));
        ProfileMenuItems::addEntries(menu, *defaults);
    });
    return menu;
}

// Updates texts and marks on the widgets that exist. A different set of items needs
// rebuildItems(), which runs just from setSection().
void WindowHeader::refresh()
{
    m_shown = WindowChromeModel::build(m_section, m_sources.alerts ? m_sources.alerts->overviewSentence() : QString());
    m_title->setText(m_shown.title);
    m_subtitle->setText(m_shown.subtitle);
    // The label shows two lines at most, so the tooltip carries the whole sentence.
    m_subtitle->setToolTip(m_shown.subtitle);
    m_subtitle->setVisible(!m_shown.subtitle.isEmpty());
    // The casts below rely on the widget type makeItem() creates for each kind; the two switches
    // must change together.
    for (const auto &[kind, widget] : std::as_const(m_items)) {
        switch (kind) {
        case Item::eventsFilter:
            static_cast<ToolbarButton *>(widget)->setLabel(
                ToolbarLabel::eventsFilter(m_model.eventPillar(), m_model.eventLevel()));
            break;
        case Item::silence:
            static_cast<ToolbarButton *>(widget)->setLabel(ToolbarLabel::silence(m_sources.silence->active()));
            break;
        case Item::profile: {
            // With no active profile the label is built from an empty name.
            const std::optional<AlertProfile> active = ProfileStore::active(*m_sources.defaults);
            static_cast<ToolbarButton *>(widget)->setLabel(
                ToolbarLabel::profile(active ? std::optional(active->name) : std::nullopt));
            break;
        }
        case Item::timeRange: {
            const auto cases = allCases<TimeRange>();
            const TimeRange range = timeRange(m_sources.defaults);
            for (int i = 0; i < int(cases.size()); ++i)
                if (cases[i] == range)
                    static_cast<SegmentedPicker *>(widget)->setCurrentIndex(i);
            break;
        }
        default: break;
        }
    }
    // A label that grew may no longer fit beside the title.
    placeItems();
}

// Colours the two texts only: the toolbar buttons listen for palette changes themselves, and the
// shell paints the background.
void WindowHeader::applyPalette()
{
    const Palette &colors = themePalette();
    setTextColor(m_title, colors.primary);
    m_subtitle->setColor(colors.secondary);
}

} // namespace Orlicat
