/*
 * Builds the detailed popover: a header, a silence banner, a status headline, a scrolling column
 * of section blocks and a footer. Signals from the alert engine, the readings and the settings
 * schedule `refresh`, which works out the visible sections from the stored order, the hidden set,
 * the hardware and the alert levels, and passes the list to `AdvancedBlocks::show`. That makes a
 * block the first time its section appears and keeps it afterwards. Pillar blocks redraw on
 * signals of their own, through a reader function chosen in `makePillar` that gathers fresh inputs
 * at each call.
 */
#include "UI/Popover/AdvancedDashboard.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/SilenceCenter.h"
#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Intents/NetworkCommands.h"
#include "Readings/ChartSeries.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/EventsSection.h"
#include "UI/Popover/PopoverChrome.h"
#include "UI/Popover/PopoverFit.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/ProcessSection.h"
#include "UI/Popover/SectionView.h"
#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "Kit/ButtonStyles.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/Fade.h"
#include "UI/Theme/MenuPicker.h"
#include "UI/Theme/ScrollIfTall.h"
#include "UI/Theme/StatusHeadline.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace Orlicat {

namespace AdvancedLayout {

// Processes and events have no alert level of their own. For them the empty result means that
// nothing can bring them back once hidden.
std::optional<Pillar> pillarOf(DashboardSection section)
{
    switch (section) {
    case DashboardSection::network: return Pillar::network;
    case DashboardSection::cpu: return Pillar::cpu;
    case DashboardSection::memory: return Pillar::memory;
    case DashboardSection::disk: return Pillar::disk;
    case DashboardSection::gpu: return Pillar::gpu;
    case DashboardSection::battery: return Pillar::battery;
    case DashboardSection::thermal: return Pillar::thermal;
    case DashboardSection::processes:
    case DashboardSection::events: break;
    }
    return std::nullopt;
}

// Keeps the stored order and drops what cannot or should not show. A hidden section comes back
// while its pillar is not at the normal level. With the order cpu, events, battery, with cpu and
// events hidden, no battery and cpu above normal, the result is cpu alone.
QList<DashboardSection> visibleSections(const QString &order, const QString &hidden, bool hasBattery,
                                        bool gpuAvailable, const std::function<AlertLevel(Pillar)> &level)
{
    const QSet<DashboardSection> hiddenSet = DashboardSections::hidden(hidden);
    QList<DashboardSection> shown;
    for (const DashboardSection section : DashboardSections::order(order)) {
        // Missing hardware is checked before the hidden set, so an alert level cannot bring back a
        // section whose battery or graphics processor is absent.
        if (section == DashboardSection::battery && !hasBattery)
            continue;
        if (section == DashboardSection::gpu && !gpuAvailable)
            continue;
        if (hiddenSet.contains(section)) {
            const std::optional<Pillar> pillar = pillarOf(section);
            if (!pillar || !level || level(*pillar) == AlertLevel::normal)
                continue;
        }
        shown.append(section);
    }
    return shown;
}

} // namespace AdvancedLayout

namespace {

bool keeps(const ChartSeries *series, ChartSeries::Measure measure)
{
    return series && series->has(measure);
}

// Connects each of `signals` of `sender` to `receiver`'s schedule.
template <typename Sender, typename Receiver>
void watch(const Sender *sender, std::initializer_list<void (Sender::*)()> changes, Receiver *receiver)
{
    // A null sender is accepted, so callers can pass an optional engine or feed without a check of
    // their own.
    if (!sender)
        return;
    for (auto signal : changes)
        QObject::connect(sender, signal, receiver, &Receiver::schedule);
}

// The range the charts show, as stored.
TimeRange storedRange(const UserDefaults *defaults)
{
    if (!defaults)
        return TimeRange::fiveMinutes;
    // A missing value and a text that names no range both end in five minutes.
    return fromRaw<TimeRange>(defaults->stringValue(SettingsKey::timeRange).value_or(QString()))
        .value_or(TimeRange::fiveMinutes);
}

double storedNumber(const UserDefaults *defaults, const QString &key, double fallback)
{
    // Asks whether a value is stored at all, so that a stored 0 is returned as 0 and not replaced
    // by the fallback.
    if (!defaults || !defaults->value(key).isValid())
        return fallback;
    return defaults->doubleValue(key);
}

} // namespace

QList<MoreMenuEntry> AdvancedDashboard::menuEntries(bool isConnected, bool speedTestRunning, bool canCheckForUpdates,
                                                    const QList<AlertProfile> &profiles, const QUuid &activeProfile)
{
    return MoreMenuEntries::of({.advanced = true,
                                .isConnected = isConnected,
                                .speedTestRunning = speedTestRunning,
                                .canCheckForUpdates = canCheckForUpdates,
                                .profiles = profiles,
                                .activeProfile = activeProfile});
}

// The blocks, the header and the banner are built from the members, not from the parameters,
// because `sources` and `actions` have been moved from by then.
AdvancedDashboard::AdvancedDashboard(PopoverSources sources, PopoverActions actions, AdvancedMonitors monitors,
                                     QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_actions(std::move(actions))
    , m_monitors(monitors)
    , m_blocks(m_sources, m_actions, m_monitors)
    , m_header(new PopoverHeader(m_sources.readings, true))
    , m_range(new MenuPicker(tr("Time range")))
    , m_banner(new SilenceBanner(m_sources.silence, m_actions.openPreferences))
    , m_headline(new StatusHeadline(true))
    , m_headlineBox(new QWidget)
    , m_content(new QWidget)
    , m_empty(new QLabel(tr("Every section is hidden. Choose what to show in Settings.")))
    , m_scroll(nullptr)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("advancedDashboard"));
    setFixedWidth(popoverWidth);

    // The ranges read the same in every language.
    QStringList ranges;
    // The options follow `allCases`, so an index in the picker is a position in that list.
    // `chooseRange` and `refresh` convert by the same list, and the three must stay in step.
    for (const TimeRange range : allCases<TimeRange>())
        ranges.append(rawValue(range));
    m_range->setOptions(ranges);
    connect(m_range, &MenuPicker::activated, this, &AdvancedDashboard::chooseRange);
    m_header->addAction(m_range);
    m_header->addAction(makeOpenWindowButton(m_actions.openWindow));
    m_header->addAction(new MoreMenu([this](QMenu *menu) { populateMenu(menu); }));

    auto *headlineLayout = new QVBoxLayout(m_headlineBox);
    headlineLayout->setContentsMargins(0, 0, 0, 0);
    headlineLayout->setSpacing(0);
    headlineLayout->addWidget(m_headline);
    // The divider sits in the box with the headline, so both show and hide together and no stray
    // line remains.
    headlineLayout->addWidget(new PopoverDivider(0));

    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(styledFont(TextStyle::subheadline));
    m_empty->setContentsMargins(14, 14, 14, 14);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // The blocks' layout becomes part of this one, which gives the widgets added to it later
    // `m_content` as their parent. The empty text stays below them, outside the layout that `show`
    // clears.
    contentLayout->addLayout(m_blocks.layout());
    contentLayout->addWidget(m_empty);
    m_scroll = PopoverFit::scrollingMiddle(m_content);

    // Footer: the sample's age … "Open System Monitor" | "Quit".
    auto *footer = new FooterBar;
    QHBoxLayout *footerLayout = footer->row();
    footerLayout->setContentsMargins(14, 8, 14, 8);
    footerLayout->setSpacing(8);
    const QFont caption = styledFont(TextStyle::caption);
    const QColor secondary = ThemeState::shared().palette().secondary;
    // The label needs both the feed and the clock. Without them a stretch takes its place and
    // keeps the links at the right edge.
    if (m_sources.readings && m_sources.clock) {
        auto *updated = new UpdatedLabel(*m_sources.readings, *m_sources.clock);
        updated->setFont(caption);
        updated->setColor(secondary);
        // The label is the context object, so the connection ends with it and the captured pointer
        // is not used afterwards.
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, updated,
                [updated] { updated->setColor(ThemeState::shared().palette().secondary); });
        footerLayout->addWidget(updated, 1);
    } else {
        footerLayout->addStretch(1);
    }
    auto *monitor = new TextLinkButton(tr("Open System Monitor"), false);
    auto *quit = new TextLinkButton(tr("Quit"), false);
    for (TextLinkButton *button : {monitor, quit})
        button->setFont(caption);
    footerLayout->addWidget(monitor);
    footerLayout->addWidget(PopoverDivider::vertical(10), 0, Qt::AlignVCenter);
    footerLayout->addWidget(quit);
    // Actions are optional: calling an empty std::function throws, so this handler and the next
    // one check first.
    connect(monitor, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openSystemMonitor)
            m_actions.openSystemMonitor();
    });
    connect(quit, &QAbstractButton::clicked, this, [this] {
        if (m_actions.quit)
            m_actions.quit();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(new PopoverDivider(0));
    layout->addWidget(m_banner);
    layout->addWidget(m_headlineBox);
    layout->addWidget(m_scroll);
    layout->addWidget(footer);

    // The worst level and the sentence feed the headline. The pillars' levels matter as well,
    // since a change can bring a hidden section into the list or take it out again.
    if (AlertEngine *engine = m_sources.engine) {
        watch(engine, {&AlertEngine::worstLevelChanged, &AlertEngine::overviewSentenceChanged}, m_refresh);
        for (const Pillar pillar : allCases<Pillar>())
            watch(engine->slot(pillar), {&PillarSlot::levelChanged}, m_refresh);
    }
    // A battery or graphics processor that comes or goes shows at the beat that reads it.
    watch(m_sources.readings, {&ReadingsFeed::changed}, m_refresh);
    watch(m_sources.silence.center, {&SilenceCenter::activeChanged}, m_refresh);
    if (m_sources.defaults)
        connect(m_sources.defaults, &UserDefaults::changed, this, [this](const QString &key) {
            // These two keys decide which blocks there are and in what order, which `refresh`
            // alone handles.
            if (key == SettingsKey::advancedSectionOrder || key == SettingsKey::advancedHiddenSections)
                m_refresh->schedule();
            // The blocks draw the range and the limits: a change shows at once, not at the next sample.
            if (key == SettingsKey::timeRange || key == SettingsKey::cpuLimit || key == SettingsKey::latencyLimit) {
                // `refresh` moves the picker to the stored range, but it does not redraw blocks
                // that are already there, so these are scheduled separately.
                m_refresh->schedule();
                m_blocks.schedulePillars();
            }
        });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        QPalette palette = m_empty->palette();
        palette.setColor(QPalette::WindowText, ThemeState::shared().palette().secondary);
        m_empty->setPalette(palette);
    });
    // Set once by hand, as the handler above runs only when the palette changes later.
    QPalette emptyPalette = m_empty->palette();
    emptyPalette.setColor(QPalette::WindowText, secondary);
    m_empty->setPalette(emptyPalette);
    // Runs last, since `refresh` fits `m_scroll`, which is null until it is made above. The first
    // list of blocks is thus in place when the constructor returns.
    refresh();
}

AdvancedDashboard::~AdvancedDashboard() = default;

// Stores the choice and touches no view itself: the handler of the settings' `changed` signal
// moves the picker and redraws the blocks. An index outside the list, such as -1 for no selection,
// is ignored.
void AdvancedDashboard::chooseRange(int index)
{
    const auto ranges = allCases<TimeRange>();
    if (index >= 0 && index < int(ranges.size()) && m_sources.defaults)
        m_sources.defaults->setValue(SettingsKey::timeRange, rawValue(ranges[index]));
}

// A function given to `setLayoutReader` overrules the readings. Otherwise battery and gpu need two
// things, a kept history to draw and a current beat that reports the hardware; the other sections
// count as present.
bool AdvancedDashboard::isPresent(DashboardSection section) const
{
    if (m_present)
        return m_present(section);
    if (section == DashboardSection::battery)
        return keeps(m_sources.series, ChartSeries::Measure::batteryPercent) && m_sources.beat().battery.hasBattery;
    if (section == DashboardSection::gpu)
        return keeps(m_sources.series, ChartSeries::Measure::gpuUsage) && m_sources.beat().gpu.isAvailable;
    return true;
}

// Without a reader and without an engine the level is normal, so hidden sections stay hidden.
AlertLevel AdvancedDashboard::levelOf(Pillar pillar) const
{
    if (m_level)
        return m_level(pillar);
    return m_sources.engine ? m_sources.engine->level(pillar) : AlertLevel::normal;
}

AdvancedBlocks::AdvancedBlocks(const PopoverSources &sources, const PopoverActions &actions,
                               const AdvancedMonitors &monitors)
    : m_sources(sources)
    , m_actions(actions)
    , m_monitors(monitors)
    , m_layout(new QVBoxLayout)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

// The reader is remembered for a block that `makePillar` has yet to make and also given to one
// that exists. It is therefore copied into the map first and moved into the view second.
void AdvancedBlocks::setReader(DashboardSection section, std::function<SectionModel(SectionSeries &)> read)
{
    m_readers.insert(section, read);
    if (auto *view = qobject_cast<PillarSectionView *>(m_sections.value(section)))
        view->setReader(std::move(read));
}

// Replaces where presence and levels come from; an empty function brings back the readings or the
// engine. The list changes with the scheduled refresh, not during this call.
void AdvancedDashboard::setLayoutReader(std::function<bool(DashboardSection)> present,
                                        std::function<AlertLevel(Pillar)> level)
{
    m_present = std::move(present);
    m_level = std::move(level);
    m_refresh->schedule();
}

// Brings everything up to date before returning. Scheduling first gives `flush` a refresh to run,
// and the blocks come last because that refresh may have just made some of them.
void AdvancedDashboard::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
    m_header->refreshNow();
    m_banner->refreshNow();
    m_blocks.refreshNow();
}

// Goes through the blocks made so far, including those now hidden, so one that comes back does not
// show an old range. The cast passes over the processes and events blocks.
void AdvancedBlocks::schedulePillars()
{
    for (QWidget *section : std::as_const(m_sections))
        if (auto *pillar = qobject_cast<PillarSectionView *>(section))
            pillar->schedule();
}

void AdvancedBlocks::refreshNow()
{
    for (QWidget *section : std::as_const(m_sections)) {
        if (auto *pillar = qobject_cast<PillarSectionView *>(section))
            pillar->refreshNow();
        else if (auto *processes = qobject_cast<ProcessSection *>(section))
            processes->refreshNow();
        else if (auto *events = qobject_cast<EventsSection *>(section))
            events->refreshNow();
    }
}

// Makes a pillar's block in three steps: connect the signals that redraw it, build the reader that
// turns the current beat and the kept history into a `SectionModel`, and hand that reader over.
// The reader stays empty when the history it needs is not kept.
PillarSectionView *AdvancedBlocks::makePillar(DashboardSection section)
{
    auto *view = new PillarSectionView(m_sources.processActions, *m_sources.defaults,
                                       m_sources.clock ? *m_sources.clock : Clock::system(), m_monitors.history);
    AlertEngine *engine = m_sources.engine;
    if (const std::optional<Pillar> pillar = AdvancedLayout::pillarOf(section); engine && pillar) {
        watch(engine->slot(*pillar),
              {&PillarSlot::statusChanged, &PillarSlot::levelChanged, &PillarSlot::adviceChanged,
               &PillarSlot::actionChanged},
              view);
    }
    // One redraw a beat, of that beat's figures; the charts read the monitors' kept histories then.
    watch(m_sources.readings, {&ReadingsFeed::changed}, view);
    // The readers hold this pointer and not a copy, so each call sees the beat of that moment.
    // `m_sources` must therefore stay in place as long as the views use their readers.
    const PopoverSources *sources = &m_sources;
    const UserDefaults *defaults = m_sources.defaults;
    // Looks the range up at each call, so a new choice needs a redraw but no new reader.
    const auto rangeOf = [defaults] { return storedRange(defaults); };
    std::function<SectionModel(SectionSeries &)> read;
    using Measure = ChartSeries::Measure;
    // The section's kept history; none while it is not kept, and the block stays empty.
    const ChartSeries *kept = m_sources.series;
    const auto keeps = [kept](Measure measure) { return kept && kept->has(measure); };
    // Returns a reference, which is why the empty series is static: a local one would be gone on
    // return. It dereferences `kept` without a check, so it may be called only where `keeps` has
    // answered true, as the readers below do.
    const auto of = [kept](Measure measure) -> const TimeSeries & {
        static const TimeSeries none;
        const TimeSeries *found = kept->of(measure);
        return found ? *found : none;
    };
    switch (section) {
    case DashboardSection::network:
        // This section also needs the network commands, for the test link and for knowing whether
        // a test is running. If either part is missing, the block has no reader.
        if (NetworkCommands *network = m_sources.network; network && keeps(Measure::networkDownload)) {
            // The "Test now" link answers its press at once.
            watch(network, {&NetworkCommands::isMeasuringChanged}, view);
            // The engine may be null here; `watch` then connects nothing.
            watch(engine, {&AlertEngine::pillarsChanged}, view);
            view->setLatencyTest([network] { network->testNow(); });
            read = [history = m_monitors.history, sources, defaults, network, engine, rangeOf,
                    of](SectionSeries &series) {
                NetworkSectionInputs in = NetworkSectionInputs::read(
                    sources->beat().network, engine, history, series, of(Measure::networkDownload),
                    rangeOf(), storedNumber(defaults, SettingsKey::latencyLimit, 150));
                // Asked of the commands at each call, because the beat's figures do not tell
                // whether a test is under way.
                in.isMeasuring = network->isMeasuring();
                // The palette is fetched on each call, so a redraw after a theme change uses the
                // new colours.
                return PillarSections::network(in, ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::cpu:
        // Both series are needed, as the reader passes user and system together; with one of them
        // not kept, the block stays without a reader.
        if (keeps(Measure::cpuUser) && keeps(Measure::cpuSystem)) {
            read = [sources, defaults, engine, rangeOf, of](SectionSeries &series) {
                return PillarSections::cpu(
                    CPUSectionInputs::read(sources->beat().cpu, engine, series, of(Measure::cpuUser),
                                           of(Measure::cpuSystem), rangeOf(),
                                           storedNumber(defaults, SettingsKey::cpuLimit, 80)),
                    ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::memory:
        if (keeps(Measure::memoryPressure)) {
            read = [sources, engine, rangeOf, of](SectionSeries &series) {
                return PillarSections::memory(
                    MemorySectionInputs::read(sources->beat().memory, engine, series, of(Measure::memoryPressure),
                                              rangeOf()),
                    ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::disk:
        // Read and write are passed as a pair, so both have to be kept.
        if (keeps(Measure::diskRead) && keeps(Measure::diskWrite)) {
            watch(engine, {&AlertEngine::pillarsChanged}, view);
            read = [sources, engine, rangeOf, of](SectionSeries &series) {
                return PillarSections::disk(
                    DiskSectionInputs::read(sources->beat().disk, engine, series, of(Measure::diskRead),
                                            of(Measure::diskWrite), rangeOf()),
                    ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::gpu:
        if (keeps(Measure::gpuUsage)) {
            read = [sources, engine, rangeOf, of](SectionSeries &series) {
                return PillarSections::gpu(
                    GPUSectionInputs::read(sources->beat().gpu, engine, series, of(Measure::gpuUsage), rangeOf()),
                    ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::battery:
        if (keeps(Measure::batteryPercent)) {
            read = [sources, engine, rangeOf, of](SectionSeries &series) {
                return PillarSections::battery(
                    BatterySectionInputs::read(sources->beat().battery, engine, series, of(Measure::batteryPercent),
                                               rangeOf()),
                    ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::thermal:
        if (keeps(Measure::thermalCPU)) {
            read = [sources, engine, rangeOf, of](SectionSeries &series) {
                return PillarSections::thermal(
                    ThermalSectionInputs::read(sources->beat().thermal, engine, series, of(Measure::thermalCPU),
                                               rangeOf()),
                    ThemeState::shared().palette());
            };
        }
        break;
    case DashboardSection::processes:
    case DashboardSection::events:
        break;
    }
    // A reader set from outside wins over the one built above, also when no history is kept and
    // the built one is empty.
    if (m_readers.contains(section))
        read = m_readers.value(section);
    view->setReader(read);
    return view;
}

// Makes the widget of a section without placing it; `show` stores it, adds it to the layout and
// makes it visible. Sections other than processes and events are pillars and go to `makePillar`.
QWidget *AdvancedBlocks::makeSection(DashboardSection section)
{
    QWidget *widget = nullptr;
    switch (section) {
    case DashboardSection::processes:
        // The beat's ranking, while the program ranks processes.
        widget = new ProcessSection(m_monitors.processes ? m_sources.readings : nullptr, m_sources.engine,
                                    m_sources.defaults, m_actions.openSection);
        break;
    case DashboardSection::events:
        widget = new EventsSection(m_monitors.history, m_sources.clock ? *m_sources.clock : Clock::system(),
                                   m_actions.openSection);
        break;
    default:
        widget = makePillar(section);
        break;
    }
    // The section's raw value becomes the object name, so a block can be found among the children
    // by its section.
    widget->setObjectName(rawValue(section));
    scrollBreak(widget);
    return widget;
}

// Brings the headline, the range picker and the list of blocks in line with the engine and the
// settings. It compares nothing itself and may run at any signal, since `show` returns early when
// the list is the same.
void AdvancedDashboard::refresh()
{
    const AlertLevel worst = m_sources.engine ? m_sources.engine->worstLevel() : AlertLevel::normal;
    m_headline->setStatus(worst, m_sources.engine ? m_sources.engine->overviewSentence() : QString());
    // At the normal level the whole box goes away, so a calm system shows no headline.
    Fade::setShown(m_headlineBox, worst != AlertLevel::normal);

    const auto ranges = allCases<TimeRange>();
    // The distance from the start of `allCases` is the picker's index, because the constructor
    // filled the options from the same list.
    m_range->setCurrentIndex(
        int(std::find(ranges.begin(), ranges.end(), storedRange(m_sources.defaults)) - ranges.begin()));

    // The default order serves both when there are no settings and when no order is stored.
    // Without a stored hidden set nothing is hidden.
    QString order = DashboardSections::defaultOrder();
    QString hidden;
    if (m_sources.defaults) {
        order = m_sources.defaults->stringValue(SettingsKey::advancedSectionOrder).value_or(order);
        hidden = m_sources.defaults->stringValue(SettingsKey::advancedHiddenSections).value_or(QString());
    }
    // Presence and levels go through `isPresent` and `levelOf`, so functions given to
    // `setLayoutReader` take effect here too.
    const QList<DashboardSection> next = AdvancedLayout::visibleSections(
        order, hidden, isPresent(DashboardSection::battery), isPresent(DashboardSection::gpu),
        [this](Pillar pillar) { return levelOf(pillar); });
    m_empty->setVisible(next.isEmpty());
    m_blocks.show(next);
    fitMiddle();
}

void AdvancedDashboard::fitMiddle()
{
    // At once: the window takes its size from this one's as soon as the blocks changed.
    PopoverFit::fitNow(*m_scroll, *this);
}

bool AdvancedDashboard::event(QEvent *event)
{
    // The base class handles the event first, so the fit below works after Qt's own handling.
    // `m_scroll` is checked because it is null during the first part of the constructor.
    const bool handled = QWidget::event(event);
    // The banner, the headline or the footer changed height.
    if (event->type() == QEvent::LayoutRequest && m_scroll)
        PopoverFit::fit(*m_scroll, *layout());
    return handled;
}

// Lays the blocks out anew in three passes: empty the layout, hide what has been made, then add
// and show the listed sections in order. A section that left the list stays hidden in `m_sections`
// and is used again when it returns.
void AdvancedBlocks::show(const QList<DashboardSection> &next)
{
    if (next == m_shown)
        return;
    // Blocks are kept; the list is laid out again only when it changed.
    const QList<DashboardSection> before = std::exchange(m_shown, next);
    // `takeAt` hands the item over to the caller, so it has to be deleted here. Its widget keeps
    // its parent and lives on.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0); // the layout's item, not the block
    for (QWidget *widget : std::as_const(m_sections))
        widget->hide();
    for (QWidget *divider : std::as_const(m_dividers))
        divider->hide();
    if (m_speedTestStrip)
        m_speedTestStrip->hide();
    for (qsizetype i = 0; i < next.size(); ++i) {
        const DashboardSection section = next.at(i);
        // For a new section the lookup inserts a null entry, and assigning through the reference
        // fills it. `makeSection` must not add to `m_sections` itself, as that could leave the
        // reference dangling.
        QWidget *&widget = m_sections[section];
        if (!widget) {
            widget = makeSection(section);
            m_dividers.insert(section, new PopoverDivider(0));
        }
        m_layout->addWidget(widget);
        // A block that comes fades in; one that was there stays as it is.
        if (before.contains(section))
            widget->show();
        else
            Fade::in(widget);
        // The speed test strip belongs to the network block, so it goes between that block and its
        // divider. It is made once, when first needed, and moves along when the order changes.
        if (section == DashboardSection::network && m_sources.speedTests.center) {
            if (!m_speedTestStrip)
                m_speedTestStrip = new SpeedTestStrip(m_sources.speedTests);
            m_layout->addWidget(m_speedTestStrip);
            m_speedTestStrip->show();
        }
        QWidget *divider = m_dividers.value(section);
        m_layout->addWidget(divider);
        // Dividers stand between blocks, not after the last one. With three sections, those at `i`
        // 0 and 1 show theirs, and at 2 the test 3 < 3 hides it.
        divider->setVisible(i + 1 < next.size());
    }
}

// Reads the connection, the speed test and the profiles when the menu is filled, so the entries
// match that moment. An absent `speedTestRunning` counts as no test running.
void AdvancedDashboard::populateMenu(QMenu *menu)
{
    const MoreMenuEntries::State settings = MoreMenuEntries::withProfiles(m_sources.defaults);
    const bool connected = m_sources.beat().network.isConnected;
    const bool running = m_sources.speedTestRunning && m_sources.speedTestRunning();
    populateMoreMenu(menu,
                     menuEntries(connected, running, m_sources.canCheckForUpdates, settings.profiles,
                                 settings.activeProfile),
                     m_sources, m_actions);
}

} // namespace Orlicat
