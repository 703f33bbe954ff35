/*
 * Shows the overview: a grid of clickable pillar cells, each with a large figure and a chart, and
 * a short process table below it. Signals from the alerts, readings, settings and history all end
 * in the schedule of one ViewRefresh. Its callback works out which pillars have a cell, rebuilds
 * the grid if that arrangement changed, and then fills the cells. The grid's row widgets own the
 * cells; the page's maps only point at them and are emptied at each rebuild. Clicks leave through
 * the selection callback given at construction.
 */
#include "UI/Window/OverviewPage.h"

#include "Core/Format.h"
#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Readings/ChartSeries.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/StatusTexts.h"
#include "UI/Theme/CoreStrip.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/CPUPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessTable.h"
#include "UI/Window/WindowPages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// Fixed, so the chart gets what the texts leave: 212 less 14 above and below is 184 for heading,
// figure, details and chart.
constexpr int rowHeight = 212;
// Both paddings are shared by the cell's column, the hand-placed corner and the frame of the
// process table, which keeps their edges in line.
constexpr int horizontalPadding = 20;
constexpr int verticalPadding = 14;

// Connects each of `changes` of `sender` to `refresh`'s schedule.
template <typename Sender>
void watch(Sender *sender, std::initializer_list<void (Sender::*)()> changes, ViewRefresh *refresh)
{
    // A null sender is accepted, so the constructor can pass on a pillar's slot without testing
    // it.
    if (!sender)
        return;
    for (auto signal : changes)
        QObject::connect(sender, signal, refresh, &ViewRefresh::schedule);
}

// Labels inside a button take the button's text role, so both are set.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

// Only the first ping target counts. With no targets, latency, loss and jitter stay unset and the
// method stays ICMP.
OverviewNetworkInputs networkInputs(const NetworkReading &network, const AlertEngine &alerts)
{
    OverviewNetworkInputs in;
    in.isConnected = network.isConnected;
    const QList<PingTarget> &targets = network.targets;
    in.hasTarget = !targets.isEmpty();
    if (in.hasTarget) {
        const PingTarget &first = targets.first();
        in.latencyMs = first.latencyMs;
        in.method = first.method;
        in.lossPercent = first.lossPercent;
        in.jitterMs = first.jitterMs();
    }
    if (network.metered)
        in.sessionUsage = network.metered->usageText();
    in.download = network.downloadBytesPerSecond;
    in.upload = network.uploadBytesPerSecond;
    in.status = alerts.status(Pillar::network);
    return in;
}

// The history whose keeping gives a pillar its cell; none for a pillar without one.
std::optional<ChartSeries::Measure> chartedMeasure(Pillar pillar)
{
    // One measure stands for the whole pillar, even where the cell draws others: the network cell
    // exists by its download history although it may chart the latency. A pillar without a case
    // falls to the return below and gets no cell.
    switch (pillar) {
    case Pillar::network: return ChartSeries::Measure::networkDownload;
    case Pillar::cpu: return ChartSeries::Measure::cpuUser;
    case Pillar::memory: return ChartSeries::Measure::memoryPressure;
    case Pillar::disk: return ChartSeries::Measure::diskRead;
    case Pillar::gpu: return ChartSeries::Measure::gpuUsage;
    case Pillar::battery: return ChartSeries::Measure::batteryPercent;
    case Pillar::thermal: return std::nullopt;
    }
    return std::nullopt;
}

// Dereferences the clock without a test; OverviewPage::make() has made sure there is one. The
// history is optional.
TrendChart *makeTrendChart(const OverviewPage::Sources &sources)
{
    auto *chart = new TrendChart(*sources.clock);
    if (sources.history)
        chart->setChartLoads(&sources.history->reads().loads());
    return chart;
}

void showTrend(TrendChart *chart, const OverviewTrend &trend, TimeRange range)
{
    if (chart)
        chart->setSeries(trend.series, range, trend.yMin, trend.yMax, trend.threshold, trend.stacked,
                         trend.binaryAxis, trend.format());
}

} // namespace

// Builds the column of heading, figure, details and chart. The labels are made without a parent
// and get the cell as theirs once their layouts join the column; the cell takes the chart over
// from the caller.
OverviewCell::OverviewCell(Pillar pillar, QWidget *chart, QWidget *parent)
    : QAbstractButton(parent)
    , m_pillar(pillar)
    , m_title(new QLabel)
    , m_chevron(new SymbolView(QStringLiteral("chevron.right"), 8))
    , m_caption(new FitLabel)
    , m_value(new FitLabel)
    , m_unit(new QLabel)
    , m_details(new FitLabel)
    , m_chart(chart)
{
    setObjectName(QStringLiteral("overviewCell"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Makes Qt repaint the cell when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);

    // Plain text keeps QLabel from reading markup into the string.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(styledFont(TextStyle::subheadline, QFont::DemiBold));
    m_caption->setFont(styledFont(TextStyle::caption));
    m_caption->setAlignment(Qt::AlignTrailing);
    // Stays hidden until setFigures() brings a caption; the unit below is treated the same way.
    m_caption->hide();
    m_value->setFont(styledFont(TextStyle::largeTitle, QFont::Bold));
    m_unit->setTextFormat(Qt::PlainText);
    m_unit->setFont(styledFont(TextStyle::callout));
    m_details->setFont(styledFont(TextStyle::subheadline));

    auto *heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(m_title, 0, Qt::AlignVCenter);
    heading->addWidget(m_chevron, 0, Qt::AlignVCenter);
    heading->addStretch(0);
    heading->addSpacing(8);
    // The caption takes the spare width, with at least 8 pixels between it and the chevron.
    heading->addWidget(m_caption, 1, Qt::AlignVCenter);

    auto *figure = new QHBoxLayout;
    figure->setSpacing(4);
    figure->addWidget(m_value, 0, Qt::AlignBottom);
    figure->addWidget(m_unit, 0, Qt::AlignBottom);
    figure->addStretch(1);
    m_unit->hide();
    // Both labels are aligned to the bottom, so this margin lifts the small unit text toward the
    // base line of the large figure.
    m_unit->setContentsMargins(0, 0, 0, 4);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    column->setSpacing(3);
    column->addLayout(heading);
    column->addLayout(figure);
    column->addWidget(m_details);
    column->addSpacing(2);
    m_chart->setParent(this);
    // The only item of the column with a stretch, so the chart takes the remaining height.
    column->addWidget(m_chart, 1);

    // Colours are copied into the labels, so a new palette has to be applied again. The connection
    // ends with the cell, which a grid rebuild destroys.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &OverviewCell::applyPalette);
    applyPalette();
    setHovering(false);
    // Serves until the first setFigures() brings a name that includes the status.
    setAccessibleName(casualName(pillar));
}

// The corner becomes a child of the cell but stays out of its layout. That is why placeCorner()
// has to run here, after a resize and on a layout request.
void OverviewCell::setCorner(QWidget *corner)
{
    m_corner = corner;
    m_corner->setParent(this);
    placeCorner();
}

// Runs for each cell at each refresh, so texts, level and name are compared first, and unchanged
// ones cause no new layout or colouring.
void OverviewCell::setFigures(const OverviewFigures &figures, AlertLevel level, const QString &accessibleName)
{
    if (figures != m_figures) {
        m_figures = figures;
        m_title->setText(figures.title);
        m_caption->setText(figures.caption.value_or(QString()));
        m_caption->setVisible(figures.caption.has_value());
        m_value->setText(figures.value);
        m_unit->setText(figures.unit.value_or(QString()));
        m_unit->setVisible(figures.unit.has_value());
        m_details->setText(figures.details);
    }
    // The level is stored before applyPalette(), which reads it for the colour of the large
    // figure.
    if (level != m_level) {
        m_level = level;
        applyPalette();
    }
    alertEdge(this, level);
    // Qt reports a set name to assistive technology, so an unchanged one is not set again.
    if (accessibleName != this->accessibleName())
        setAccessibleName(accessibleName);
}

// Depends on the shared palette, the hover flag and the alert level; a change of any of the three
// has to end in a call of this method.
void OverviewCell::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    m_chevron->setColor(m_hovering ? Theme::tertiary(palette) : QColor(Qt::transparent));
    setTextColor(m_title, palette.secondary);
    m_caption->setColor(palette.secondary);
    setTextColor(m_unit, palette.secondary);
    m_details->setColor(palette.secondary);
    m_value->setColor(Theme::headlineColor(m_level, palette));
    update();
}

bool OverviewCell::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    // The corner asks for a new size when its content changes.
    if (event->type() == QEvent::LayoutRequest)
        placeCorner();
    return handled;
}

// Paints only the fill shown while hovered. The labels and the chart are child widgets that draw
// themselves, and no button frame is drawn.
void OverviewCell::paintEvent(QPaintEvent *)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::hover(ThemeState::shared().palette()));
}

void OverviewCell::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void OverviewCell::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void OverviewCell::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeCorner();
}

void OverviewCell::setHovering(bool hovering)
{
    // Set before applyPalette(), which reads it for the chevron and ends with update(), so that
    // paintEvent() adds or drops the hover fill.
    m_hovering = hovering;
    // The chevron keeps its place in the heading and only shows while hovered.
    applyPalette();
}

void OverviewCell::placeCorner()
{
    if (!m_corner)
        return;
    // The preferred width, cut to the space between the paddings and never below 0. In a cell 300
    // wide, a corner that wants 80 gets it and lands at x = 300 - 20 - 80 = 200.
    const int width = std::min(m_corner->sizeHint().width(), std::max(0, this->width() - 2 * horizontalPadding));
    // Worked out after the width, because a corner whose height depends on its width may need
    // another height once it was cut.
    const int height = m_corner->hasHeightForWidth() ? m_corner->heightForWidth(width) : m_corner->sizeHint().height();
    m_corner->setGeometry(this->width() - horizontalPadding - width, verticalPadding, width, height);
    // The corner lies over the heading's space, so it is kept in front of the widgets there.
    m_corner->raise();
}

// Sets up the frame and the signals; the cells come with the first refresh, which the last
// statement schedules. m_gridLayout is created on m_grid, so the class must declare m_grid first,
// since members are initialised in the order of declaration.
OverviewPage::OverviewPage(Sources sources, std::function<void(const WindowSection &)> onSelect, QWidget *parent)
    : QScrollArea(parent)
    , m_sources(sources)
    , m_onSelect(std::move(onSelect))
    , m_grid(new QWidget)
    , m_gridLayout(new QVBoxLayout(m_grid))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("overviewPage"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(0);
    column->addWidget(m_grid);

    // Copied into the table's handlers below, which run long after this local is gone. With an
    // empty callback a selection does nothing.
    const auto navigate = [this](const WindowSection &section) {
        if (m_onSelect)
            m_onSelect(section);
    };
    // The table needs all four sources. Without one of them the page holds only the grid, which is
    // why refreshNow() tests m_processes.
    if (m_sources.processes && m_sources.readings && m_sources.alerts && m_sources.defaults) {
        m_processes = new ProcessTable(*m_sources.readings, *m_sources.alerts, *m_sources.defaults, 5, true);
        auto *padded = new QWidget;
        auto *box = new QVBoxLayout(padded);
        box->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
        box->addWidget(m_processes);
        column->addWidget(padded);
        connect(m_processes, &ProcessTable::processSelected, this,
                [navigate](const ProcessUsage &process) { navigate(WindowSection::ofProcess(process)); });
        connect(m_processes, &ProcessTable::showAllRequested, this,
                [navigate] { navigate(WindowSection::of(WindowSection::Kind::processes)); });
    }
    // Takes up spare height, so the content stays at the top of a tall window.
    column->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    // setWidget() turns its widget's background fill on, so it must be switched off after that
    // call; the earlier switch alone would not last.
    content->setAutoFillBackground(false);

    if (AlertEngine *alerts = m_sources.alerts) {
        watch(alerts, {&AlertEngine::pillarsChanged}, m_refresh);
        // Follows the slots of all pillars, not just of those with a cell, because the set of
        // cells can change while the connections stay.
        for (const Pillar pillar : allCases<Pillar>())
            watch(alerts->slot(pillar), {&PillarSlot::statusChanged, &PillarSlot::levelChanged}, m_refresh);
    }
    // The figures and the charts' newest points come with each beat.
    if (m_sources.readings)
        connect(m_sources.readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    // Settings other than the time range and the pillar pages' keys are passed over, as they do
    // not change what the cells show.
    if (m_sources.defaults)
        connect(m_sources.defaults, &UserDefaults::changed, m_refresh, [this](const QString &key) {
            if (key == SettingsKey::timeRange || isPillarPageKey(key))
                m_refresh->schedule();
        });
    // The same loads object the charts are given, so page and charts follow one source.
    if (m_sources.history)
        connect(&m_sources.history->reads().loads(), &ChartLoads::revisionChanged, m_refresh, &ViewRefresh::schedule);
    m_refresh->schedule();
}

OverviewPage::~OverviewPage() = default;

OverviewPage *OverviewPage::make(const Sources &sources, const PageContext &context)
{
    // refresh() and the chart makers dereference these two without a test, so no page is made
    // without them and the caller gets null. The other sources may be absent.
    if (!sources.alerts || !sources.clock)
        return nullptr;
    // The lambda holds its own copy of the context, since the page calls it long after make() has
    // returned.
    return new OverviewPage(sources, [context](const WindowSection &section) { context.navigate(section); });
}

// Brings the page up to date at once instead of waiting for the scheduled run. The process table
// has its own refresher, which refresh() does not touch, so it is flushed as well.
void OverviewPage::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
    if (m_processes)
        m_processes->refresher().flush();
}

void OverviewPage::refresh()
{
    QList<Pillar> present;
    for (const Pillar pillar : m_sources.alerts->pillars()) {
        // A pillar whose history the window was not given has no cell either.
        const std::optional<ChartSeries::Measure> measure = chartedMeasure(pillar);
        // The alerts name the pillars, but the kept history decides. Without `series` none passes
        // and the grid stays empty.
        if (measure && m_sources.series && m_sources.series->has(*measure))
            present.append(pillar);
    }
    // Remembered so that resizeEvent() can tell whether the width now asks for another
    // arrangement.
    m_perRow = cellsPerRow();
    const QList<QList<Pillar>> rows = OverviewCells::rows(present, m_perRow);
    // Compares whole rows, so another set, order or number per row rebuilds the grid, while an
    // ordinary beat keeps the widgets and only refills them.
    if (rows != m_rows)
        rebuildGrid(rows);

    // Static because `beat` is a reference and needs an object that lasts when there are no
    // readings.
    static const BeatReadings noBeatYet;
    const BeatReadings &beat = m_sources.readings ? m_sources.readings->current() : noBeatYet;
    // One object for all cells: their charts end at the same moment, and it gathers the stored
    // series they read.
    SectionSeries series(m_sources.history, m_sources.clock->now());
    const Palette &palette = ThemeState::shared().palette();
    for (OverviewCell *cell : std::as_const(m_cells))
        applyCell(*cell, beat, series, palette);
    // Must follow the loop, since the entries are gathered while applyCell() reads the series.
    follow(series.entries());
}

// Until the page has been given a size, its width says nothing about the window, and two cells are
// assumed. At exactly twoCellWidth there are still two.
int OverviewPage::cellsPerRow() const
{
    // The page's own width, not the viewport's: a scroll bar coming and going must not flip the grid.
    return testAttribute(Qt::WA_Resized) && width() < twoCellWidth ? 1 : 2;
}

void OverviewPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Only a width that crosses the limit matters, so dragging the window's edge does not schedule
    // a refresh at each step.
    if (cellsPerRow() != m_perRow)
        m_refresh->schedule();
}

void OverviewPage::follow(const QList<std::shared_ptr<StoredSeriesNotifier>> &entries)
{
    // The stored series read this time are the ones to follow; the others are let go.
    for (const auto &entry : entries) {
        // An entry already followed is skipped; connecting it again would schedule twice for each
        // signal.
        if (!m_entries.contains(entry)) {
            connect(entry.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
            connect(entry.get(), &StoredSeriesNotifier::isLoadedChanged, m_refresh, &ViewRefresh::schedule);
        }
    }
    // When a latency appears where the rates were charted, the latency entry is connected above
    // and the download and upload entries are disconnected here.
    for (const auto &entry : std::as_const(m_entries)) {
        if (!entries.contains(entry))
            disconnect(entry.get(), nullptr, m_refresh, nullptr);
    }
    // Replaced last, because both loops compare with the previous list. The shared pointers also
    // keep the followed notifiers alive until the next call.
    m_entries = entries;
}

void OverviewPage::rebuildGrid(const QList<QList<Pillar>> &rows)
{
    // takeAt() passes the item to the caller and leaves its widget alone, so both are deleted.
    // Deleting a row's widget takes its cells and their charts with it.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The pointers in both maps went stale with the rows, so the maps are emptied before new cells
    // are entered.
    m_cells.clear();
    m_parts.clear();
    m_rows = rows;
    for (const QList<Pillar> &pillars : rows) {
        auto *row = new QWidget;
        row->setFixedHeight(rowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        for (qsizetype i = 0; i < pillars.size(); ++i) {
            // Dividers stand only between cells. The equal stretch shares a row evenly, and a lone
            // last cell gets the full width.
            if (i > 0)
                line->addWidget(new Divider(Qt::Vertical));
            OverviewCell *cell = makeCell(pillars.at(i));
            m_cells.insert(pillars.at(i), cell);
            line->addWidget(cell, 1);
        }
        m_gridLayout->addWidget(row);
        m_gridLayout->addWidget(new Divider);
    }
}

// Creates the chart widgets that suit the pillar and records them in m_parts, where applyCell()
// finds them again. The cell itself knows only one chart widget and, for the CPU, a corner.
OverviewCell *OverviewPage::makeCell(Pillar pillar)
{
    CellParts parts;
    QWidget *chart = nullptr;
    switch (pillar) {
    case Pillar::memory: {
        // A cell takes a single chart widget, so the composition bar and the trend chart are
        // stacked in a plain one.
        chart = new QWidget;
        auto *stack = new QVBoxLayout(chart);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        parts.composition = new MemoryCompositionBar;
        parts.trend = makeTrendChart(m_sources);
        stack->addWidget(parts.composition);
        stack->addWidget(parts.trend, 1);
        break;
    }
    case Pillar::disk:
        parts.bars = new MirroredBarChart(*m_sources.clock);
        if (m_sources.history)
            parts.bars->setChartLoads(&m_sources.history->reads().loads());
        chart = parts.bars;
        break;
    default:
        parts.trend = makeTrendChart(m_sources);
        chart = parts.trend;
        break;
    }
    auto *cell = new OverviewCell(pillar, chart);
    if (pillar == Pillar::cpu) {
        parts.cores = new CoreStrip;
        cell->setCorner(parts.cores);
    }
    // The map stores a copy, so this has to come after the last assignment to `parts`.
    m_parts.insert(pillar, parts);
    connect(cell, &QAbstractButton::clicked, this, [this, pillar] {
        if (m_onSelect)
            m_onSelect(WindowSection::ofPillar(pillar));
    });
    return cell;
}

// Fills one cell from the beat, the kept history and the settings. Each case feeds the pillar's
// charts and prepares its figures, which are set together with the level at the end.
void OverviewPage::applyCell(OverviewCell &cell, const BeatReadings &beat, SectionSeries &series,
                             const Palette &palette)
{
    using namespace OverviewCells;
    const AlertEngine &alerts = *m_sources.alerts;
    const Pillar pillar = cell.pillar();
    const AlertLevel level = alerts.level(pillar);
    // Without settings the charts span five minutes and the limits are the defaults of
    // PillarLimits.
    const TimeRange range = m_sources.defaults ? chartRange(*m_sources.defaults) : TimeRange::fiveMinutes;
    const PillarLimits limits = m_sources.defaults ? pillarLimits(*m_sources.defaults) : PillarLimits{};
    const QColor color = Theme::levelColor(level, palette, palette.accent);
    const CellParts parts = m_parts.value(pillar);
    using Measure = ChartSeries::Measure;
    // A cell shows only while its history is kept; one that goes between beats charts nothing.
    const auto kept = [this](Measure measure) -> const TimeSeries & {
        // Static because the lambda returns a reference to it.
        static const TimeSeries none;
        const TimeSeries *found = m_sources.series ? m_sources.series->of(measure) : nullptr;
        return found ? *found : none;
    };
    OverviewFigures figures;
    switch (pillar) {
    case Pillar::network: {
        const QList<PingTarget> &targets = beat.network.targets;
        // Each method reads its series under its own key, so the stored latencies of TCP and ICMP
        // are not mixed. Without a target the plain key is used.
        const bool tcp = !targets.isEmpty() && targets.first().method == LatencyMethod::tcp;
        const QList<Sample> latency = series.of(tcp ? QStringLiteral("latencyTCP") : QStringLiteral("latency"),
                                                kept(Measure::networkLatency), range, 1, OverviewCells::chartPoints);
        QList<Sample> down, up;
        // The rates are read only when there is no latency to draw, so follow() is not given
        // series the chart leaves out.
        if (latency.isEmpty()) {
            down = series.of(QStringLiteral("networkDown"), kept(Measure::networkDownload), range, 1, OverviewCells::chartPoints);
            up = series.of(QStringLiteral("networkUp"), kept(Measure::networkUpload), range, 1, OverviewCells::chartPoints);
        }
        showTrend(parts.trend, networkChart(latency, down, up, level, limits.latency, palette), range);
        figures = OverviewCells::network(networkInputs(beat.network, alerts));
        break;
    }
    case Pillar::cpu: {
        // Set directly rather than through showTrend(), since user and system are stacked on a
        // fixed axis from 0 to 100 without a threshold. A default OverviewTrend supplies the
        // percent formatter.
        if (parts.trend)
            parts.trend->setSeries(cpuSeries(
                                          kept(Measure::cpuUser), kept(Measure::cpuSystem),
                                          [&](const QString &key, const TimeSeries &memory, int maxPoints) {
                                              return series.of(key, memory, range, 100, maxPoints);
                                          },
                                          color), range, 0, 100, std::nullopt, true, false,
                             OverviewTrend{}.format());
        // The CPU limit goes to the core strip, as the trend above has no threshold line.
        if (parts.cores)
            parts.cores->setUsage(beat.cpu.perCore, limits.cpu);
        figures = OverviewCells::cpu(beat.cpu.totalUsage, beat.cpu.userUsage, beat.cpu.systemUsage);
        break;
    }
    case Pillar::memory: {
        const MemoryReading &reading = beat.memory;
        if (parts.composition)
            parts.composition->setComposition(StatusTexts::memorySegments(reading.appBytes, reading.wiredBytes,
                                                                          reading.compressedBytes, reading.freeBytes,
                                                                          palette),
                                              4, Format::gigabyte);
        showTrend(parts.trend,
                  percentChart(QCoreApplication::translate("OverviewPage", "Pressure"),
                               series.of(QStringLiteral("memoryPressure"), kept(Measure::memoryPressure), range, 1, OverviewCells::chartPoints),
                               level, std::nullopt, palette),
                  range);
        figures = OverviewCells::memory(reading.usedBytes, reading.totalBytes, reading.pressure, reading.swapUsedBytes);
        break;
    }
    case Pillar::disk: {
        // The disk cell has mirrored bars instead of a trend chart, so read and write go in
        // together without an OverviewTrend.
        if (parts.bars)
            parts.bars->setRates(series.of(QStringLiteral("diskRead"), kept(Measure::diskRead), range, 1, OverviewCells::diskPoints),
                           series.of(QStringLiteral("diskWrite"), kept(Measure::diskWrite), range, 1, OverviewCells::diskPoints), range, 3);
        const DiskReading &reading = beat.disk;
        figures = OverviewCells::disk(reading.readIOPS, reading.writeIOPS, reading.volumeName, reading.availableBytes,
                                      reading.openFiles);
        break;
    }
    case Pillar::gpu: {
        // The usage is a fraction, so the factor 100 fits it to the axis: 0.42 is drawn at 42.
        // Memory pressure and battery pass 1, as percentChart() expects percent.
        showTrend(parts.trend,
                  percentChart(QStringLiteral("GPU"), series.of(QStringLiteral("gpu"), kept(Measure::gpuUsage), range, 100, OverviewCells::chartPoints),
                               level, limits.gpu, palette),
                  range);
        figures = OverviewCells::gpu(beat.gpu.name, beat.gpu.usage, beat.gpu.usedMemoryBytes);
        break;
    }
    case Pillar::battery: {
        showTrend(parts.trend,
                  percentChart(QCoreApplication::translate("OverviewPage", "Battery"),
                               series.of(QStringLiteral("battery"), kept(Measure::batteryPercent), range, 1, OverviewCells::chartPoints),
                               level, limits.batteryLow, palette),
                  range);
        figures = OverviewCells::battery(beat.battery.percent, batteryHealthText(beat.battery),
                                         batteryStateText(beat.battery));
        break;
    }
    // OverviewCells::rows() lets no thermal pillar through, so this only completes the switch; it
    // returns before any figures are set.
    case Pillar::thermal:
        return;
    }
    cell.setFigures(figures, level, accessibleLabel(pillar, alerts.status(pillar)));
}

} // namespace Orlicat
