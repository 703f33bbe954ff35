/*
 * Gathers readings, alerts, events and settings into one snapshot, derives a model of rows from
 * it, and shows that as the popover's simple view. SimpleDashboardInputs::read() takes the
 * snapshot, SimpleDashboard::model() turns it into plain values without touching a widget, and
 * refresh() applies them, keeping the widgets of pillars that stay. Change signals from the
 * sources lead to one shared ViewRefresh, while clicks on the rows and the footer leave through
 * the callbacks in PopoverActions. The More menu follows a path of its own: MoreMenuEntries::of()
 * lists the entries as data, and populateMoreMenu() gives them their actions.
 */
#include "UI/Popover/SimpleDashboard.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/SilenceCenter.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "History/EventStore.h"
#include "Intents/NetworkCommands.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/PopoverChrome.h"
#include "UI/Popover/PopoverFit.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "UI/Theme/AdviceLine.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Theme/ScrollIfTall.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "UI/Theme/StatusHeadline.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace Orlicat {

const BeatReadings &PopoverSources::beat() const
{
    // The result is a reference, so without a feed it must refer to something that outlives the
    // call; one shared empty reading does.
    static const BeatReadings none;
    return readings ? readings->current() : none;
}

SimpleDashboardInputs SimpleDashboardInputs::read(const PopoverSources &sources, bool hasDetails)
{
    SimpleDashboardInputs in;
    // Without a clock the system time in UTC stands in, so `now` is valid either way for wording
    // the time of the last problem.
    in.now = sources.clock ? sources.clock->now() : QDateTime::currentDateTimeUtc();
    const NetworkReading &network = sources.beat().network;
    in.connection = ConnectionFacts::of(network);
    in.pingInterval = network.pingInterval;
    in.vpns = network.vpns;
    in.vpnNames = network.vpnNames;
    // "Test now" and when it last measured answer the press at once, not at the next beat.
    if (const NetworkCommands *network = sources.network) {
        in.isMeasuring = network->isMeasuring();
        in.lastMeasuredAt = network->lastMeasuredAt();
    }
    // Without an engine the level and the sentence keep their defaults and no pillar rows appear.
    if (const AlertEngine *engine = sources.engine) {
        in.worstLevel = engine->worstLevel();
        in.overview = engine->overviewSentence();
        for (const Pillar pillar : engine->pillars()) {
            // A pillar that has no status yet is left out, and so gets no row. The order of the
            // engine's list becomes the order of the rows.
            if (const std::optional<PillarStatus> status = engine->status(pillar))
                in.statuses.append(*status);
        }
    }
    if (sources.events) {
        // Of the recent events only the first is shown, as the last problem. The constructor asks
        // with the same count to get the notifier it listens to, so change both together.
        const EventStore::Recent recent = sources.events->recent(3);
        if (!recent.events.isEmpty())
            in.lastEvent = recent.events.first();
    }
    if (sources.defaults) {
        const QVariant trends = sources.defaults->value(SettingsKey::simpleTrends);
        // The trends are on until the user turns them off: a setting that was never written gives
        // an invalid QVariant, which toBool() alone would read as false.
        in.showsTrends = !trends.isValid() || trends.toBool();
    }
    // An unset callback counts as no test running; calling an empty std::function would throw.
    in.speedTestRunning = sources.speedTestRunning && sources.speedTestRunning();
    if (sources.speedTests.center)
        in.speedTestRowVisible = SpeedTestRow::isVisibleFor(SpeedTestInputs::read(sources.speedTests));
    in.canCheckForUpdates = sources.canCheckForUpdates;
    in.hasDetails = hasDetails;
    return in;
}

namespace SimpleRows {

QString symbol(Pillar pillar)
{
    return Symbols::forPillar(pillar);
}

// Copies one status into display values. The latency button, the speed-test row and the divider
// depend on more than the status, so model() sets them afterwards. Colours are part of the row,
// which makes a row built with a different palette compare as changed when its colours differ.
PillarRowModel pillarRow(const PillarStatus &status, bool showsTrend, const Palette &palette)
{
    PillarRowModel row;
    row.pillar = status.pillar;
    row.symbol = symbol(status.pillar);
    row.title = casualName(status.pillar);
    row.summary = status.summary;
    row.level = status.level;
    row.dotColor = Theme::dotColor(status.level, palette);
    row.levelText = label(status.level);
    row.levelColor = Theme::levelColor(status.level, palette, palette.secondary);
    row.advice = status.advice;
    row.action = status.action;
    row.showsTrend = showsTrend;
    return row;
}

QString vpnText(const QStringList &names)
{
    // A VPN can be active without a known name, hence the general sentence. Two names, A and B,
    // give "Connected through A, B."
    if (names.isEmpty())
        return QCoreApplication::translate("SimpleDashboard", "A VPN is active.");
    return QCoreApplication::translate("SimpleDashboard", "Connected through %1.")
        .arg(names.join(QStringLiteral(", ")));
}

LastProblemModel lastProblem(const std::optional<ProblemEvent> &event, const QDateTime &now)
{
    // The row is present even with nothing to report; it then turns into a way to the summary,
    // whereas a recorded problem leads to the events. The missing time hides the third line in
    // refresh().
    if (!event)
        return {QCoreApplication::translate("SimpleDashboard", "History"),
                QCoreApplication::translate("SimpleDashboard", "No problems recorded"),
                std::nullopt,
                {WindowSection::Kind::summary, {}, {}}};
    return {QCoreApplication::translate("SimpleDashboard", "Last problem"),
            event->title,
            event->whenText(now),
            {WindowSection::Kind::events, {}, {}}};
}

} // namespace SimpleRows

// Depends on nothing but its arguments, so the same inputs and palette give an equal model.
// refresh() relies on that when it compares the new model with the one shown.
SimpleDashboardModel SimpleDashboard::model(const SimpleDashboardInputs &inputs, const Palette &palette)
{
    SimpleDashboardModel model;
    for (const PillarStatus &status : inputs.statuses) {
        PillarRowModel row = SimpleRows::pillarRow(status, inputs.showsTrends, palette);
        if (status.pillar == Pillar::network) {
            // The manual measurement is offered only when the ping interval is 0, and only while
            // connected: interval 0 with a connection shows the button, interval 5 or a lost
            // connection does not.
            row.latencyButton = inputs.pingInterval == 0 && inputs.connection.isConnected;
            // A running test keeps the row in view even when its own visibility rule would hide
            // it.
            row.speedTestRow = inputs.speedTestRunning || inputs.speedTestRowVisible;
        }
        model.rows.append(row);
    }
    // The line under the final row is dropped here, because the VPN row brings its own divider
    // above it and the last-problem row has a fixed one. The check matters: last() on an empty
    // list is invalid.
    if (!model.rows.isEmpty())
        model.rows.last().dividerBelow = false;
    // A VPN still listed after the connection is lost is not reported as active. The list of VPNs
    // decides whether there is a row; the names only word its sentence.
    if (inputs.connection.isConnected && !inputs.vpns.isEmpty())
        model.vpnText = SimpleRows::vpnText(inputs.vpnNames);
    model.lastProblem = SimpleRows::lastProblem(inputs.lastEvent, inputs.now);
    model.showsDetailsButton = inputs.hasDetails;
    return model;
}

// Lists the entries in the order the menu shows them, as plain values without handlers, so the
// choice of entries can be examined without a QMenu. populateMoreMenu() must know each act used
// here.
QList<MoreMenuEntry> MoreMenuEntries::of(const State &state)
{
    using Act = MoreMenuEntry::Act;
    const auto item = [](Act act, const QString &text = {}, bool enabled = true) {
        MoreMenuEntry entry;
        entry.act = act;
        entry.text = text;
        entry.enabled = enabled;
        return entry;
    };
    // Entries that need a connection or an idle speed test are disabled, not left out, so the
    // others keep their places: offline, the speed test is still fifth but grey.
    QList<MoreMenuEntry> entries{
        item(Act::openWindow, tr("Open Window")),
        item(Act::machine, tr("This Computer")),
        item(Act::devices, tr("Devices")),
        item(Act::diskSpace, tr("Disk Space\u2026")),
        item(Act::speedTest, tr("Test Internet Speed\u2026"), state.isConnected && !state.speedTestRunning),
    };
    if (state.advanced)
        entries.append(item(Act::traceRoute, tr("Trace Route\u2026"), state.isConnected));
    entries.append({
        item(Act::events, tr("Events")),
        item(Act::summary, tr("Weekly Summary")),
        item(Act::settings, tr("Settings\u2026")),
    });
    if (state.canCheckForUpdates)
        entries.append(item(Act::checkForUpdates, tr("Check for Updates\u2026")));
    // The two ways of switching views exclude each other: the advanced view offers the simple one,
    // and the simple view offers details only if there are any to show.
    if (state.advanced)
        entries.append(item(Act::simpleView, tr("Simple View")));
    else if (state.hasDetails)
        entries.append(item(Act::showDetails, tr("Show Details")));
    // Each profile becomes an entry of the menu itself, not of a submenu. The tick comes from
    // comparing identifiers, so two profiles of the same name stay apart.
    for (const AlertProfile &profile : state.profiles) {
        MoreMenuEntry entry = item(Act::profile, profile.name);
        entry.checked = profile.id == state.activeProfile;
        entry.profile = profile.id;
        entries.append(entry);
    }
    if (state.advanced)
        entries.append(item(Act::systemMonitor, tr("Open System Monitor")));
    entries.append(item(Act::separator));
    // A placeholder without text, which populateMoreMenu() replaces with the current silence
    // entries. The separator after it also gives SilenceMenu::refresh() a fixed point before which
    // to insert new ones.
    entries.append(item(Act::silence));
    entries.append(item(Act::separator));
    entries.append(item(Act::quit, tr("Quit Orlicat")));
    return entries;
}

// Fills in the profiles alone; a caller adds the connection and view flags itself. Without
// settings the list stays empty and the menu shows no profile entries.
MoreMenuEntries::State MoreMenuEntries::withProfiles(const UserDefaults *defaults)
{
    State state;
    if (defaults) {
        state.profiles = ProfileStore::profiles(*defaults);
        state.activeProfile = ProfileStore::activeID(*defaults);
    }
    return state;
}

QList<MoreMenuEntry> SimpleDashboard::menuEntries(const SimpleDashboardInputs &inputs,
                                                  const QList<AlertProfile> &profiles, const QUuid &activeProfile)
{
    // `advanced` is not named and keeps the default that State gives it. Designated initialisers
    // must follow the order in which State declares its members, so reordering them there breaks
    // this call.
    return MoreMenuEntries::of({.isConnected = inputs.connection.isConnected,
                                .speedTestRunning = inputs.speedTestRunning,
                                .canCheckForUpdates = inputs.canCheckForUpdates,
                                .hasDetails = inputs.hasDetails,
                                .profiles = profiles,
                                .activeProfile = activeProfile});
}

// A whole-row button: icon, a title over one or two lines, a trailing part.
class SimpleDashboard::ClickableRow : public QAbstractButton
{
public:
    // Builds the frame and leaves the variable parts open: callers put text into lines(),
    // indicators into trailing(), and anything that belongs below the whole line into content().
    // The labels get their parent when the layouts take them in.
    ClickableRow(const QString &symbol, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(new SymbolView(symbol, 14))
        , m_title(new FitLabel)
        , m_lines(new QVBoxLayout)
        , m_trailing(new QHBoxLayout)
        , m_content(new QVBoxLayout(this))
    {
        // The row can be reached with Tab, but a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        // Buttons are fixed in height by default; a summary may take two lines.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_title->setFont(styledFont(TextStyle::callout, QFont::DemiBold));
        m_icon->setFixedWidth(20);
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(m_icon, 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(m_title);
        column->addLayout(m_lines);
        m_lines->setSpacing(2);
        // Only the text column stretches; the icon and the trailing part keep their own width, so
        // long text gives way before they do.
        line->addLayout(column, 1);
        m_trailing->setSpacing(5);
        line->addLayout(m_trailing);
        m_content->setContentsMargins(14, 9, 14, 9);
        m_content->setSpacing(4);
        m_content->addLayout(line);
        hoverHighlight(this, 0, 0, false);
    }

    FitLabel *title() const { return m_title; }
    SymbolView *icon() const { return m_icon; }
    QVBoxLayout *lines() const { return m_lines; }
    QHBoxLayout *trailing() const { return m_trailing; }
    QVBoxLayout *content() const { return m_content; }

protected:
    // QAbstractButton leaves this pure virtual, so it has to exist. The child widgets draw
    // everything that the row shows.
    void paintEvent(QPaintEvent *) override {}

private:
    SymbolView *m_icon;
    FitLabel *m_title;
    QVBoxLayout *m_lines;
    QHBoxLayout *m_trailing;
    QVBoxLayout *m_content;
};

// One pillar's row with its advice, action, and the Internet row's tools.
class SimpleDashboard::PillarRow final : public QWidget
{
public:
    // Creates every part the row may ever need, once; apply() then shows or hides them, so a
    // changing status never rebuilds the row. The action button takes the settings by reference,
    // so sources.defaults must be set before a row is made. The sources are copied into the row
    // for later clicks.
    PillarRow(Pillar pillar, const PopoverSources &sources, std::function<void()> open, QWidget *parent)
        : QWidget(parent)
        , m_pillar(pillar)
        , m_sources(sources)
        , m_stack(new QWidget(this))
        , m_button(new ClickableRow(SimpleRows::symbol(pillar), m_stack))
        , m_summary(new ClampedText(2))
        , m_dot(new StatusDot)
        , m_level(new FitLabel)
        , m_levelBox(new QWidget)
        , m_advice(new AdviceLine)
        , m_action(new AdviceActionButton(sources.processActions, *sources.defaults))
        , m_tools(new QWidget(this))
        , m_testNow(new TextLinkButton(QString(), true))
        , m_measured(new FitLabel)
        , m_speedTest(new QWidget(this))
        , m_divider(new PopoverDivider(textInset, this))
    {
        setObjectName(rawValue(pillar));
        m_button->setObjectName(QStringLiteral("rowButton"));
        m_summary->setFont(styledFont(TextStyle::subheadline));
        m_level->setFont(styledFont(TextStyle::subheadline));
        m_dot->setDiameter(7);
        m_button->lines()->addWidget(m_summary);
        // The trend line needs a clock. Without one m_sparkline stays null, which is why apply()
        // checks it.
        if (sources.clock) {
            m_sparkline = new PillarSparkline(pillar, sources.series, sources.readings, *sources.clock);
            m_button->trailing()->addWidget(m_sparkline, 0, Qt::AlignVCenter);
        }
        auto *levelLayout = new QHBoxLayout(m_levelBox);
        levelLayout->setContentsMargins(0, 0, 0, 0);
        levelLayout->setSpacing(5);
        // The leading stretch pushes the dot and the word to the right edge when the box is wider
        // than they are, as with the minimum width set in apply().
        levelLayout->addStretch(1);
        levelLayout->addWidget(m_dot, 0, Qt::AlignVCenter);
        levelLayout->addWidget(m_level, 0, Qt::AlignVCenter);
        m_button->trailing()->addWidget(m_levelBox, 0, Qt::AlignVCenter);
        auto *adviceRow = new QHBoxLayout;
        // The 30 pixels equal the icon's width of 20 plus the spacing of 10 in ClickableRow, so
        // the advice starts right under the title. Change the three together.
        adviceRow->setContentsMargins(30, 0, 0, 0);
        adviceRow->addWidget(m_advice);
        m_button->content()->addLayout(adviceRow);
        QObject::connect(m_button, &QAbstractButton::clicked, this, [open = std::move(open)] {
            if (open)
                open();
        });

        auto *stack = new QVBoxLayout(m_stack);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // The action button sits beside the row button in the stack, not inside it, so it has its
        // own click area. Both lie in m_stack, which carries the alert edge, so the edge runs
        // along the two of them.
        stack->addWidget(m_button);
        auto *actionRow = new QHBoxLayout;
        actionRow->setContentsMargins(textInset, 0, 14, 9);
        actionRow->addWidget(m_action);
        stack->addLayout(actionRow);
        m_edge = alertEdge(m_stack, AlertLevel::normal);

        m_testNow->setFont(styledFont(TextStyle::subheadline));
        m_measured->setFont(styledFont(TextStyle::subheadline));
        auto *tools = new QHBoxLayout(m_tools);
        tools->setContentsMargins(textInset, 0, 14, 8);
        tools->setSpacing(8);
        tools->addWidget(m_testNow);
        tools->addWidget(m_measured, 1);
        QObject::connect(m_testNow, &QAbstractButton::clicked, this, [this] {
            if (m_sources.network)
                m_sources.network->testNow();
        });

        // The speed-test row, under an inset divider, while it has something to show.
        auto *speedTest = new QVBoxLayout(m_speedTest);
        speedTest->setContentsMargins(0, 0, 0, 0);
        speedTest->setSpacing(0);
        speedTest->addWidget(new PopoverDivider(textInset));
        // Only the network pillar gets a speed-test row, and only with a centre to run it. In any
        // other row this box holds just the divider and must stay hidden; apply() makes sure by
        // looking for the child.
        if (pillar == Pillar::network && sources.speedTests.center)
            speedTest->addWidget(new SpeedTestRow(sources.speedTests));
        m_speedTest->hide();

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_stack);
        layout->addWidget(m_tools);
        layout->addWidget(m_speedTest);
        layout->addWidget(m_divider);
    }

    // Brings the row in line with its model. The model and the palette last applied are
    // remembered, so a refresh that changes neither skips the texts and the layout work they would
    // cause.
    void apply(const PillarRowModel &row, const SimpleDashboardInputs &inputs, const Palette &palette)
    {
        m_button->icon()->setColor(palette.secondary);
        m_button->title()->setColor(palette.primary);
        m_summary->setColor(palette.secondary);
        if (m_shown == row && m_shownPalette == palette)
            return;
        m_shown = row;
        m_shownPalette = palette;
        m_button->title()->setText(row.title);
        m_summary->setText(row.summary);
        m_dot->setColor(row.dotColor);
        m_level->setText(row.levelText);
        m_level->setColor(row.levelColor);
        if (m_sparkline) {
            m_sparkline->setVisible(row.showsTrend);
            m_sparkline->setLevel(row.level);
        }
        // 60 pixels line the levels up beside the trend lines; a longer level
        // word (wider Linux fonts, translations) widens it rather than shrinking.
        m_levelBox->setMinimumWidth(row.showsTrend ? 60 : 0);
        m_advice->setText(row.advice.value_or(QString()));
        m_advice->setVisible(row.advice.has_value());
        m_action->setAction(row.action);
        m_edge->setLevel(row.level);
        m_tools->setVisible(row.latencyButton);
        // The model may ask for the speed-test row although none was built for lack of a centre;
        // the search for the child then keeps a lone divider from appearing.
        m_speedTest->setVisible(row.speedTestRow && m_speedTest->findChild<SpeedTestRow *>());
        m_divider->setVisible(row.dividerBelow);
        // Screen readers meet the row as one button, so the title and the level are joined into
        // its name, and the summary becomes the description.
        m_button->setAccessibleName(row.title + QStringLiteral(", ") + row.levelText);
        m_button->setAccessibleDescription(row.summary);
        applyTools(inputs);
    }

    void applyTools(const SimpleDashboardInputs &inputs)
    {
        // Without the button m_tools is hidden, so its texts need no update. m_shown must already
        // hold the new row here, which is why apply() stores it first.
        if (!m_shown.latencyButton)
            return;
        m_testNow->setText(inputs.isMeasuring ? SimpleDashboard::tr("Measuring\u2026") : SimpleDashboard::tr("Test now"));
        m_testNow->setEnabled(!inputs.isMeasuring && inputs.connection.isConnected);
        m_measured->setColor(ThemeState::shared().palette().secondary);
        // The time is shown in local time and the locale's short form, without a date. Before the
        // first measurement the text is empty.
        m_measured->setText(inputs.lastMeasuredAt
                                ? SimpleDashboard::tr("Measured %1").arg(QLocale().toString(inputs.lastMeasuredAt->toLocalTime().time(),
                                                                           QLocale::ShortFormat))
                                : QString());
    }

    AdviceActionButton *action() const { return m_action; }

private:
    Pillar m_pillar;
    PopoverSources m_sources;
    QWidget *m_stack;
    ClickableRow *m_button;
    ClampedText *m_summary;
    PillarSparkline *m_sparkline = nullptr;
    StatusDot *m_dot;
    FitLabel *m_level;
    QWidget *m_levelBox;
    AdviceLine *m_advice;
    AdviceActionButton *m_action;
    AlertEdge *m_edge = nullptr;
    QWidget *m_tools;
    TextLinkButton *m_testNow;
    FitLabel *m_measured;
    QWidget *m_speedTest;
    PopoverDivider *m_divider;
    PillarRowModel m_shown;
    Palette m_shownPalette;
};

// The initialisers read m_sources and m_actions, not the parameters, which have been moved from by
// then. Both members must therefore stay declared ahead of the widgets that are built from them.
SimpleDashboard::SimpleDashboard(PopoverSources sources, PopoverActions actions, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_actions(std::move(actions))
    , m_header(new PopoverHeader(m_sources.readings, false))
    , m_headline(new StatusHeadline(false))
    , m_banner(new SilenceBanner(m_sources.silence, m_actions.openPreferences))
    , m_rows(new QVBoxLayout)
    , m_vpnDivider(new PopoverDivider(textInset))
    , m_vpnRow(new ClickableRow(QStringLiteral("lock.shield")))
    , m_lastRow(new ClickableRow(QStringLiteral("clock.arrow.circlepath")))
    , m_detailsButton(new TextLinkButton(tr("Show details"), false))
    , m_footer(new FooterBar)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("simpleDashboard"));
    setFixedWidth(popoverWidth);
    // The default reader takes a fresh snapshot from the sources at each call. setReader() may put
    // another in its place, so the rest of the class goes through m_read and does not call read()
    // directly.
    m_read = [this] { return SimpleDashboardInputs::read(m_sources, bool(m_actions.showDetails)); };

    m_header->addAction(makeOpenWindowButton(m_actions.openWindow));
    m_header->addAction(new MoreMenu([this](QMenu *menu) { populateMenu(menu); }));

    // The VPN row: title, sentence, "Active".
    m_vpnRow->setObjectName(QStringLiteral("vpnRow"));
    m_vpnRow->title()->setText(QStringLiteral("VPN"));
    auto *vpnText = new ClampedText(2);
    vpnText->setObjectName(QStringLiteral("text"));
    vpnText->setFont(styledFont(TextStyle::subheadline));
    m_vpnRow->lines()->addWidget(vpnText);
    auto *active = new FitLabel(tr("Active"));
    active->setObjectName(QStringLiteral("active"));
    active->setFont(styledFont(TextStyle::subheadline));
    m_vpnRow->trailing()->addSpacing(8);
    m_vpnRow->trailing()->addWidget(active, 0, Qt::AlignVCenter);
    connect(m_vpnRow, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openSection)
            m_actions.openSection({WindowSection::Kind::pillar, Pillar::network, {}});
    });

    // The last-problem row: title, event line, time line, chevron.
    m_lastRow->setObjectName(QStringLiteral("lastProblemRow"));
    // These names are how refresh() and applyPalette() find the two labels again, as with "text",
    // "active" and "chevron"; renaming one here alone would silently leave its label without text
    // or colour.
    for (const char *name : {"line", "when"}) {
        auto *text = new FitLabel;
        text->setObjectName(QString::fromLatin1(name));
        text->setFont(styledFont(TextStyle::subheadline));
        m_lastRow->lines()->addWidget(text);
    }
    auto *chevron = new SymbolView(QStringLiteral("chevron.right"), 8);
    chevron->setObjectName(QStringLiteral("chevron"));
    m_lastRow->trailing()->addSpacing(8);
    m_lastRow->trailing()->addWidget(chevron, 0, Qt::AlignVCenter);
    // The target is read from the model at the click, so one connection serves both the history
    // and the last problem.
    connect(m_lastRow, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openSection)
            m_actions.openSection(m_model.lastProblem.target);
    });

    // Footer: "Show details" … "Quit".
    auto *quit = new TextLinkButton(tr("Quit"), false);
    for (TextLinkButton *button : {m_detailsButton, quit})
        button->setFont(styledFont(TextStyle::caption));
    // m_footer is held as a plain widget; the cast is valid because the constructor itself creates
    // it as a FooterBar.
    QHBoxLayout *footer = static_cast<FooterBar *>(m_footer)->row();
    footer->setContentsMargins(14, 8, 14, 8);
    footer->setSpacing(8);
    footer->addWidget(m_detailsButton);
    footer->addStretch(1);
    footer->addWidget(quit);
    connect(m_detailsButton, &QAbstractButton::clicked, this, [this] {
        if (m_actions.showDetails)
            m_actions.showDetails();
    });
    connect(quit, &QAbstractButton::clicked, this, [this] {
        if (m_actions.quit)
            m_actions.quit();
    });

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto *middle = new QWidget;
    middle->setObjectName(QStringLiteral("rows"));
    auto *rows = new QVBoxLayout(middle);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The pillar rows have a nested layout to themselves, so applyRows() can use a pillar's
    // position as its index there without counting the fixed rows that follow.
    rows->addLayout(m_rows);
    rows->addWidget(m_vpnDivider);
    rows->addWidget(m_vpnRow);
    rows->addWidget(new PopoverDivider(0));
    rows->addWidget(m_lastRow);
    // Scrolled, the rows are cut at a row's edge.
    scrollBreak(m_vpnRow);
    scrollBreak(m_lastRow);
    // Only this middle part scrolls. The header, the headline, the banner and the footer go
    // directly into the outer layout and stay in view however many rows there are.
    m_middle = PopoverFit::scrollingMiddle(middle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new PopoverDivider(0));
    layout->addWidget(m_headline);
    layout->addWidget(new PopoverDivider(0));
    layout->addWidget(m_banner);
    layout->addWidget(m_middle);
    layout->addWidget(m_footer);

    if (AlertEngine *engine = m_sources.engine) {
        // The signals in one such list need the same signature, since the loop variable has a
        // single pointer-to-member type. A signal with other parameters needs its own connect().
        for (auto signal : {&AlertEngine::pillarsChanged, &AlertEngine::worstLevelChanged,
                            &AlertEngine::overviewSentenceChanged})
            connect(engine, signal, m_refresh, &ViewRefresh::schedule);
        // Listens to every pillar that has a slot, not only to those shown now, so a pillar that
        // receives its first status later brings up its row.
        for (const Pillar pillar : allCases<Pillar>()) {
            if (PillarSlot *slot = engine->slot(pillar))
                connect(slot, &PillarSlot::statusChanged, m_refresh, &ViewRefresh::schedule);
        }
    }
    if (m_sources.readings)
        connect(m_sources.readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    if (NetworkCommands *network = m_sources.network) {
        for (auto signal : {&NetworkCommands::isMeasuringChanged, &NetworkCommands::lastMeasuredAtChanged})
            connect(network, signal, m_refresh, &ViewRefresh::schedule);
    }
    if (SpeedTestCenter *center = m_sources.speedTests.center) {
        for (auto signal : {&SpeedTestCenter::phaseChanged, &SpeedTestCenter::failureChanged,
                            &SpeedTestCenter::latestChanged})
            connect(center, signal, m_refresh, &ViewRefresh::schedule);
    }
    if (EventStore *events = m_sources.events) {
        connect(&events->problems(), &OpenProblems::ongoingChanged, m_refresh, &ViewRefresh::schedule);
        const EventStore::Recent recent = events->recent(3);
        if (recent.entry) {
            // The notifier is shared, and the member keeps a hold on it for as long as the
            // dashboard lives; the local `recent` lets go of its own at the end of this block.
            connect(recent.entry.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
            m_recentEntry = recent.entry;
        }
    }
    if (m_sources.defaults)
        connect(m_sources.defaults, &UserDefaults::changed, this, [this](const QString &key) {
            // Changes to other settings do not touch this view, so they cause no refresh.
            if (key == SettingsKey::simpleTrends || key == SettingsKey::latencyInterval)
                m_refresh->schedule();
        });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &SimpleDashboard::applyPalette);
    applyPalette();
    // The first fill happens directly, so the dashboard has its content and size before it is
    // first shown.
    refresh();
}

SimpleDashboard::~SimpleDashboard() = default;

// Replaces the source of the snapshot for the view and for the More menu. From then on refresh()
// also hands the connection facts to the header, which otherwise works from the readings feed it
// was built with. The function must not be empty, as it is called unchecked.
void SimpleDashboard::setReader(std::function<SimpleDashboardInputs()> read)
{
    m_read = std::move(read);
    m_customReader = true;
    m_refresh->schedule();
}

// Null for a pillar that has no row at present. The pointer is good only until applyRows() drops
// that pillar.
QWidget *SimpleDashboard::row(Pillar pillar) const
{
    return m_pillarRows.value(pillar);
}

// Updates without waiting for the scheduler. The header and the banner keep themselves up to date
// apart from this view, so they are asked separately.
void SimpleDashboard::refreshNow()
{
    refresh();
    m_header->refreshNow();
    m_banner->refreshNow();
}

// Colours the parts that the constructor made once. Pillar rows take their colours through apply()
// instead, hence the refresh scheduled at the end.
void SimpleDashboard::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    for (ClickableRow *row : {m_vpnRow, m_lastRow}) {
        row->icon()->setColor(palette.secondary);
        row->title()->setColor(palette.primary);
    }
    if (auto *text = m_vpnRow->findChild<ClampedText *>(QStringLiteral("text")))
        text->setColor(palette.secondary);
    for (const char *name : {"active", "line", "when"}) {
        // The search covers the whole dashboard, so a FitLabel given one of these names anywhere
        // below it would be coloured too.
        for (FitLabel *label : findChildren<FitLabel *>(QString::fromLatin1(name)))
            label->setColor(palette.secondary);
    }
    if (auto *chevron = m_lastRow->findChild<SymbolView *>(QStringLiteral("chevron")))
        chevron->setColor(Theme::tertiary(palette));
    m_refresh->schedule();
}

// Takes one snapshot and updates everything from it, so the headline, the rows and the last
// problem agree with each other. The row widgets are brought up to date first, and the fixed rows
// only if the model has changed.
void SimpleDashboard::refresh()
{
    const SimpleDashboardInputs inputs = m_read();
    const Palette &palette = ThemeState::shared().palette();
    if (m_customReader)
        m_header->setFacts(inputs.connection);
    m_headline->setStatus(inputs.worstLevel, inputs.overview);
    const SimpleDashboardModel next = model(inputs, palette);
    // Has to come before the loop: it creates the views for pillars that are new, and the loop
    // passes over a pillar without a view.
    applyRows(next);
    for (const PillarRowModel &row : next.rows)
        if (PillarRow *view = m_pillarRows.value(row.pillar))
            view->apply(row, inputs, palette);
    // The headline is not part of the model and may have changed its height above, so the middle
    // is fitted even when the models are equal.
    if (next == m_model) {
        fitMiddle();
        return;
    }
    m_model = next;
    m_vpnDivider->setVisible(m_model.vpnText.has_value());
    m_vpnRow->setVisible(m_model.vpnText.has_value());
    if (auto *text = m_vpnRow->findChild<ClampedText *>(QStringLiteral("text")))
        text->setText(m_model.vpnText.value_or(QString()));
    m_vpnRow->setAccessibleName(QStringLiteral("VPN, ") + m_model.vpnText.value_or(QString()));
    const LastProblemModel &last = m_model.lastProblem;
    m_lastRow->title()->setText(last.title);
    if (auto *line = m_lastRow->findChild<FitLabel *>(QStringLiteral("line")))
        line->setText(last.line);
    // A line without a time is hidden, not just emptied, so it takes up no height in the row.
    if (auto *when = m_lastRow->findChild<FitLabel *>(QStringLiteral("when"))) {
        when->setText(last.when.value_or(QString()));
        when->setVisible(last.when.has_value());
    }
    // Joined for screen readers as title, line and time. With no problem recorded the time and its
    // comma are left out: "History, No problems recorded".
    m_lastRow->setAccessibleName(last.title + QStringLiteral(", ") + last.line +
                                 (last.when ? QStringLiteral(", ") + *last.when : QString()));
    m_detailsButton->setVisible(m_model.showsDetailsButton);
    fitMiddle();
}

void SimpleDashboard::fitMiddle()
{
    // At once, not at the next turn of the event loop: the window takes its
    // size from this one's as soon as the rows changed.
    PopoverFit::fitNow(*m_middle, *this);
}

bool SimpleDashboard::event(QEvent *event)
{
    // The base class handles the event first and its answer is returned as it is; the fitting
    // comes in addition and does not consume the event.
    const bool handled = QWidget::event(event);
    // The banner, the headline or the header changed height.
    if (event->type() == QEvent::LayoutRequest && m_middle)
        PopoverFit::fit(*m_middle, *layout());
    return handled;
}

void SimpleDashboard::applyRows(const SimpleDashboardModel &model)
{
    // Rows are kept per pillar; only a pillar that appears or goes changes the list.
    QList<Pillar> wanted;
    for (const PillarRowModel &row : model.rows)
        wanted.append(row.pillar);
    // Rows that are no longer wanted go first, so the positions compared below count only rows
    // that stay. erase() returns the next iterator, so only the other branch advances it. Deleting
    // a widget also takes it out of its layout.
    for (auto it = m_pillarRows.begin(); it != m_pillarRows.end();) {
        if (!wanted.contains(it.key())) {
            delete it.value();
            it = m_pillarRows.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < wanted.size(); ++i) {
        const Pillar pillar = wanted.at(i);
        PillarRow *row = m_pillarRows.value(pillar);
        if (!row) {
            row = new PillarRow(pillar, m_sources, [this, pillar] {
                if (m_actions.openSection)
                    m_actions.openSection({WindowSection::Kind::pillar, pillar, {}});
            }, this);
            scrollBreak(row);
            m_pillarRows.insert(pillar, row);
        }
        // A new row has index -1 and is always inserted; an existing one moves only if it is out
        // of place. With A and C shown and A, B, C wanted, A stays at 0, B goes in at 1, and C,
        // pushed to 2 by that, needs no move. After each step the rows up to i are in their final
        // order.
        if (m_rows->indexOf(row) != i) {
            m_rows->removeWidget(row);
            m_rows->insertWidget(i, row);
        }
    }
    // Tab goes down the popover as it is drawn: rows made later than the
    // ones below them would otherwise come last.
    QWidget *previous = m_banner;
    for (const Pillar pillar : wanted) {
        PillarRow *row = m_pillarRows.value(pillar);
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    // The fixed rows and the footer are linked behind the last pillar row. The VPN row keeps its
    // place in the chain while hidden, as Tab passes over hidden widgets.
    for (QWidget *next : {static_cast<QWidget *>(m_vpnRow), static_cast<QWidget *>(m_lastRow), m_footer}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void SimpleDashboard::populateMenu(QMenu *menu)
{
    // Settings and inputs are read anew when the menu is filled, not taken from the model on
    // display, so the entries match the state at that moment.
    const MoreMenuEntries::State settings = MoreMenuEntries::withProfiles(m_sources.defaults);
    populateMoreMenu(menu, menuEntries(m_read(), settings.profiles, settings.activeProfile), m_sources, m_actions);
}

// Gives each entry its QAction and its handler. The handlers copy the callbacks they need, so
// `actions` and `entries` may be gone by the time one is chosen; the settings are kept as a
// pointer and must outlive the menu. A callback that is not set makes its entry do nothing.
void populateMoreMenu(QMenu *menu, const QList<MoreMenuEntry> &entries, const PopoverSources &sources,
                      const PopoverActions &actions)
{
    using Act = MoreMenuEntry::Act;
    // One profile is active at a time: the profiles are radio items.
    auto *profiles = new QActionGroup(menu);
    auto section = [&actions](WindowSection::Kind kind, std::optional<Pillar> pillar = {}) {
        // The returned handler owns a copy of openSection. Only this outer lambda refers to
        // `actions`, and it is not used after the function returns.
        return [open = actions.openSection, kind, pillar] {
            if (open)
                open({kind, pillar, {}});
        };
    };
    auto call = [](const std::function<void()> &action) {
        return [action] {
            if (action)
                action();
        };
    };
    for (const MoreMenuEntry &entry : entries) {
        if (entry.act == Act::separator) {
            menu->addSeparator();
            continue;
        }
        if (entry.act == Act::silence) {
            // One placeholder may become one or two actions here, already connected and tagged, so
            // SilenceMenu::refresh() can exchange them later while the menu exists.
            menu->addActions(SilenceMenu::items(sources.silence, menu, actions.openPreferences));
            continue;
        }
        QAction *action = menu->addAction(entry.text);
        action->setEnabled(entry.enabled);
        std::function<void()> run;
        switch (entry.act) {
        case Act::openWindow: run = call(actions.openWindow); break;
        case Act::machine: run = section(WindowSection::Kind::machine); break;
        case Act::devices: run = section(WindowSection::Kind::devices); break;
        // Disk space has no section kind of its own; it opens the section of the disk pillar.
        case Act::diskSpace: run = section(WindowSection::Kind::pillar, Pillar::disk); break;
        case Act::speedTest:
            // Without a start flow (the gallery, tests) the entry is shown but cannot start one.
            action->setEnabled(entry.enabled && bool(actions.startSpeedTest));
            run = call(actions.startSpeedTest);
            break;
        case Act::traceRoute: run = call(actions.traceRoute); break;
        case Act::events: run = section(WindowSection::Kind::events); break;
        case Act::summary: run = section(WindowSection::Kind::summary); break;
        case Act::settings: run = call(actions.openPreferences); break;
        case Act::checkForUpdates: run = call(actions.checkForUpdates); break;
        case Act::showDetails: run = call(actions.showDetails); break;
        case Act::systemMonitor: run = call(actions.openSystemMonitor); break;
        case Act::quit: run = call(actions.quit); break;
        case Act::simpleView: {
            UserDefaults *defaults = sources.defaults;
            // Only the setting is written here. Switching to the other view is left to whatever
            // watches that key.
            run = [defaults] {
                if (defaults)
                    defaults->setValue(SettingsKey::uiMode, rawValue(UIMode::simple));
            };
            break;
        }
        case Act::profile: {
            action->setCheckable(true);
            action->setChecked(entry.checked);
            // The group is exclusive by default, so choosing one profile clears the tick on the
            // others without any code here.
            profiles->addAction(action);
            UserDefaults *defaults = sources.defaults;
            const QUuid id = entry.profile;
            run = [defaults, id] {
                if (defaults)
                    ProfileStore::activate(id, *defaults);
            };
            break;
        }
        // Both were dealt with before the switch and cannot arrive here; they are listed so that
        // it names every act.
        case Act::separator:
        case Act::silence:
            break;
        }
        // `run` is set in every case that gets this far, so it is called unchecked. With the menu
        // as context, the connections end when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [run] { run(); });
    }
}

} // namespace Orlicat
