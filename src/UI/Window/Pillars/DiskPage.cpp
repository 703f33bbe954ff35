/*
 * Builds the disk page and keeps it current. DiskPageInputs::of() gathers the reading and the
 * alert levels, diskPageModel() turns them into texts and colours without touching a widget, and
 * DiskPage::refresh() hands the result to the blocks and reloads the chart and the process list.
 * New readings, alert changes, chart loads and changed page inputs all go through one ViewRefresh.
 * The rows for external volumes outlive a refresh and are patched in place where the volume is the
 * same. The page takes part in the listing of external volumes only while it is shown, with
 * begin() and end() kept in pairs by a flag.
 */
#include "UI/Window/Pillars/DiskPage.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Monitors/System/DiskMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/Pillars/DiskCapacityBlock.h"
#include "UI/Window/Pillars/DriveHealthBlock.h"
#include "UI/Window/Pillars/VolumeEjection.h"
#include "UI/Window/WindowPages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace Orlicat {

namespace {

// Takes a value already in percent, so 42.0 gives "42%"; a fraction has to be multiplied by 100
// first.
QString percent(double value)
{
    return Format::number(value, 0) + QStringLiteral("%");
}

} // namespace

DiskPageInputs DiskPageInputs::of(const DiskReading &disk, const AlertEngine &alerts)
{
    DiskPageInputs in;
    in.readIOPS = disk.readIOPS;
    in.writeIOPS = disk.writeIOPS;
    in.openFileCount = disk.openFiles;
    in.volumeName = disk.volumeName;
    in.availableBytes = disk.availableBytes;
    in.totalBytes = disk.totalBytes;
    in.purgeableBytes = disk.purgeableBytes;
    in.status = alerts.status(Pillar::disk);
    in.ssdHealth = disk.ssdHealth;
    in.externalVolumes = disk.externalVolumes;
    // Adds one level per volume in the volumes' own order, because diskPageModel() finds a
    // volume's level by its index.
    for (const ExternalVolume &volume : in.externalVolumes)
        in.volumeLevels.append(alerts.disk().level(volume));
    return in;
}

double powerOnSeconds(std::uint64_t hours)
{
    constexpr std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
    return double(std::min(hours, cap)) * 3600.0;
}

// The summary and its level come from DiskEvaluator, and only the summary is coloured by that
// level; the figures below it are given no colour of their own.
DriveHealthModel driveHealthModel(const SSDHealth &health, const Palette &palette)
{
    const DiskEvaluator::DriveHealth verdict = DiskEvaluator::driveHealth(health);
    DriveHealthModel model;
    model.summary = verdict.summary;
    model.summaryColor = Theme::headlineColor(verdict.level, palette);
    model.stats = {
        {QCoreApplication::translate("DiskPage", "Lifespan used"), percent(health.percentageUsed), {}, std::nullopt},
        {QCoreApplication::translate("DiskPage", "Data written"), Format::bytes(health.bytesWritten), {}, std::nullopt},
        {QCoreApplication::translate("DiskPage", "Data read"), Format::bytes(health.bytesRead), {}, std::nullopt},
        {QCoreApplication::translate("DiskPage", "Power-on time"), Format::uptime(powerOnSeconds(health.powerOnHours)), {}, std::nullopt},
    };
    // A drive that reports no temperature gets four figures instead of an empty fifth.
    if (health.temperatureCelsius)
        model.stats.append({QCoreApplication::translate("DiskPage", "Temperature"), Format::temperature(*health.temperatureCelsius), {}, std::nullopt});
    return model;
}

// Works from its arguments alone, so equal inputs and palette give an equal model, which is what
// lets refresh() compare the new hero and figures with those shown.
DiskPageModel diskPageModel(const DiskPageInputs &in, const Palette &palette)
{
    DiskPageModel model;
    model.hero = pageHeroModel(PillarSections::iopsValue(in.readIOPS, in.writeIOPS), QStringLiteral("IOPS"), in.status, palette);
    // Used space is the difference of the two sizes, so both must be known and the free size must
    // not exceed the total: 500 GB with 120 GB free gives 380 GB used. Otherwise the space and its
    // note stay unset, and DiskCapacityBlock hides itself.
    if (in.totalBytes && in.availableBytes && *in.totalBytes >= *in.availableBytes) {
        QColor free = palette.primary;
        free.setAlphaF(0.12f);
        model.space = QList<MemorySegment>{{QCoreApplication::translate("DiskPage", "Used"), *in.totalBytes - *in.availableBytes, palette.accent},
                                           {QCoreApplication::translate("DiskPage", "Free"), *in.availableBytes, free}};
        model.purgeableNote = DiskLabel::purgeableNote(in.purgeableBytes);
    }
    // The free figure needs only the available size, so it can appear even when the bar can't
    // because the total is unknown.
    model.stats = {
        {QCoreApplication::translate("DiskPage", "Volume"), in.volumeName, {}, std::nullopt},
        {QCoreApplication::translate("DiskPage", "Free"), in.availableBytes ? Format::bytes(*in.availableBytes) : QStringLiteral("—"), {},
         std::nullopt},
        {QCoreApplication::translate("DiskPage", "Open files"), Format::number(double(in.openFileCount), 0), {}, std::nullopt},
    };
    if (in.ssdHealth)
        model.health = driveHealthModel(*in.ssdHealth, palette);
    // Goes by index because the volume and its level sit in two parallel lists.
    for (qsizetype i = 0; i < in.externalVolumes.size(); ++i) {
        const ExternalVolume &volume = in.externalVolumes.at(i);
        // A volume of unknown size counts as wholly free.
        const double share
            = volume.totalBytes == 0 ? 100.0 : double(volume.availableBytes) / double(volume.totalBytes) * 100.0;
        // The share is rounded for display, so 25 GB free of 100 GB reads as the free size
        // followed by "25%". A volume with no level at its index is coloured as normal.
        model.volumes.append({volume, Format::bytes(volume.totalBytes),
                              Format::bytes(volume.availableBytes) + QStringLiteral(" · ") + percent(share),
                              Theme::headlineColor(in.volumeLevels.value(i, AlertLevel::normal), palette)});
    }
    return model;
}

namespace {

// A positive width fixes the cell, which is how the header and the rows line up without a common
// grid. Zero leaves the width to the layout, where the name cell takes up the rest through its
// stretch.
ClampedText *cellText(const QString &text, TextStyle style, int width, Qt::Alignment alignment, const QColor &color)
{
    auto *label = new ClampedText(1);
    label->setFont(styledFont(style));
    label->setText(text);
    label->setAlignment(alignment);
    label->setColor(color);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

// Builds the title and the column header once; the rows come later through setRows(). `controls`
// may be null, in which case the rows have neither eject buttons nor results. The block only keeps
// the pointer, so the controls must stay alive for as long as rows are being made.
ExternalVolumesBlock::ExternalVolumesBlock(VolumeEjectControls *controls, QWidget *parent)
    : QWidget(parent)
    , m_controls(controls)
    , m_entries(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(0);
    column->addWidget(new SectionLabel(QCoreApplication::translate("DiskPage", "External disks")));
    column->addSpacing(6);

    const Palette &palette = ThemeState::shared().palette();
    auto *header = new QWidget;
    header->setFixedHeight(28);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 0, 8, 0);
    headerRow->setSpacing(12);
    const QFont caption = styledFont(TextStyle::caption, QFont::Medium);
    // The widths given below, 120 and 170, are repeated in makeEntry() along with the 76 for the
    // eject column; a change to one has to be made in both places.
    const auto headerCell = [&](const QString &text, int width, Qt::Alignment alignment) {
        ClampedText *cell = cellText(text, TextStyle::caption, width, alignment, palette.secondary);
        cell->setFont(caption);
        headerRow->addWidget(cell, width > 0 ? 0 : 1);
    };
    headerCell(QCoreApplication::translate("DiskPage", "Name"), 0, Qt::AlignLeading);
    headerCell(QCoreApplication::translate("DiskPage", "Capacity"), 120, Qt::AlignTrailing);
    headerCell(QCoreApplication::translate("DiskPage", "Free"), 170, Qt::AlignTrailing);
    headerRow->addSpacing(76);
    column->addWidget(header);
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(0);
    column->addLayout(m_entries);
}

bool ExternalVolumesBlock::sameVolume(const ExternalVolume &a, const ExternalVolume &b)
{
    // What the row's name and eject controls show; sizes are patched in place.
    return a.path == b.path && a.name == b.name && a.isEjectable == b.isEjectable;
}

// Builds a row and the space for its eject result under it, but adds neither to the block: the new
// widget has no parent until setRows() puts it in the layout. The returned entry keeps pointers to
// the cells that change later, so that setRows() can update them without rebuilding the row.
ExternalVolumesBlock::Entry ExternalVolumesBlock::makeEntry(const ExternalVolumeRow &model) const
{
    const Palette &palette = ThemeState::shared().palette();
    Entry made;
    made.widget = new QWidget;
    auto *entryColumn = new QVBoxLayout(made.widget);
    entryColumn->setContentsMargins(0, 0, 0, 0);
    entryColumn->setSpacing(0);

    made.row = new QWidget;
    made.row->setFixedHeight(20);
    auto *line = new QHBoxLayout(made.row);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(12);
    line->addWidget(cellText(model.volume.name, TextStyle::body, 0, Qt::AlignLeading, palette.primary), 1);
    made.capacity = cellText(model.capacity, TextStyle::body, 120, Qt::AlignTrailing, palette.primary);
    line->addWidget(made.capacity);
    made.free = cellText(model.free, TextStyle::body, 170, Qt::AlignTrailing, model.freeColor);
    line->addWidget(made.free);
    // The column is there even for a volume that can't be ejected, so that the size cells stay
    // under their headers.
    auto *ejectColumn = new QWidget;
    ejectColumn->setFixedWidth(76);
    auto *ejectLayout = new QHBoxLayout(ejectColumn);
    ejectLayout->setContentsMargins(0, 0, 0, 0);
    if (model.volume.isEjectable && m_controls) {
        made.button = m_controls->makeButton(model.volume, ejectColumn);
        ejectLayout->addWidget(made.button, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    }
    line->addWidget(ejectColumn);
    made.row->setAccessibleName(model.volume.name);
    entryColumn->addWidget(made.row);
    // The result is made for every volume when there are controls, whether or not it has a button.
    if (m_controls) {
        QWidget *result = m_controls->makeResult(model.volume, made.widget);
        auto *inset = new QHBoxLayout;
        inset->setContentsMargins(8, 0, 8, 0);
        inset->addWidget(result);
        entryColumn->addLayout(inset);
    }
    return made;
}

// Brings the entries in line with `rows`. Surplus entries are deleted from the end, those that
// still show the same volume are patched, and the others are built anew. Afterwards m_rows and
// m_entryWidgets have the same length, and the same index means the same volume in both.
void ExternalVolumesBlock::setRows(const QList<ExternalVolumeRow> &rows)
{
    if (rows == m_rows && !m_entryWidgets.isEmpty())
        return;
    // Rows are long-lived: a volume's free space changes every few seconds
    // while its eject link, an open question or a quit link under it stays.
    while (m_entryWidgets.size() > rows.size())
        delete m_entryWidgets.takeLast().widget;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ExternalVolumeRow &model = rows.at(i);
        // Volumes are matched by position, not searched for. When A, B, C becomes B, C, the third
        // entry is dropped, then A is compared with B and B with C, and both remaining entries are
        // replaced.
        if (i < m_entryWidgets.size() && i < m_rows.size() && sameVolume(m_rows.at(i).volume, model.volume)) {
            Entry &entry = m_entryWidgets[i];
            entry.capacity->setText(model.capacity);
            entry.free->setText(model.free);
            entry.free->setColor(model.freeColor);
            continue;
        }
        Entry made = makeEntry(model);
        // Striping depends on the index alone, so a patched entry, which stays in its place,
        // doesn't need it set again.
        alternateRow(made.row, i % 2 == 0);
        if (i < m_entryWidgets.size()) {
            // replaceWidget() hands back the old layout item, which the caller must delete, and
            // leaves the old widget alive. Both therefore go here, before the entry that points to
            // the widget is overwritten.
            delete m_entries->replaceWidget(m_entryWidgets.at(i).widget, made.widget);
            delete m_entryWidgets.at(i).widget;
            m_entryWidgets[i] = made;
        } else {
            m_entries->addWidget(made.widget);
            m_entryWidgets.append(made);
        }
    }
    // Stored last, because the loop compares against the rows shown before.
    m_rows = rows;
}

// Volumes without a button are skipped, so an index in this list is not a row index.
QList<QWidget *> ExternalVolumesBlock::ejectButtons() const
{
    QList<QWidget *> buttons;
    for (const Entry &entry : m_entryWidgets) {
        if (entry.button)
            buttons.append(entry.button);
    }
    return buttons;
}

// Creates the widgets, stacks them and connects the signals; the figures arrive with the refresh
// scheduled at the end. The monitor, readings, engine and history are held by reference and must
// outlive the page. Without an ejectControls factory m_ejection is null, and the volumes are
// listed without eject controls.
DiskPage::DiskPage(PillarPage &frame, DiskMonitor &disk, const ReadingsFeed &readings, AlertEngine &alerts,
                   HistoryStore &history, FolderScanner &scanner, UserDefaults &defaults,
                   const Clock &clock, DiskPageServices services, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_disk(disk)
    , m_readings(readings)
    , m_alerts(alerts)
    , m_history(history)
    , m_ejection(services.ejectControls ? services.ejectControls() : nullptr)
    , m_hero(new PageHero(services.actions, defaults))
    , m_spaceBlock(new DiskCapacityBlock)
    , m_stats(new StatRow)
    , m_healthBlock(new DriveHealthBlock)
    , m_volumesBlock(new QWidget)
    , m_volumes(new ExternalVolumesBlock(m_ejection.get()))
    , m_chart(new TrendChart(clock))
    , m_processes(new ActiveProcessesBlock([](const ProcessUsage &p) {
        // An unknown rate shows as a dash, which keeps it apart from a process known to transfer
        // nothing.
        const auto rate = [](const std::optional<double> &value) {
            return value ? Format::rate(*value) : QStringLiteral("–");
        };
        // Read comes first and write second, matching the column labels that refresh() sets.
        return std::pair{rate(p.diskRead), rate(p.diskWrite)};
    }))
    , m_folders(new DiskSpaceBlock(scanner, services.reveal))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_hero);
    column->addWidget(new Divider);
    column->addWidget(m_spaceBlock);
    column->addWidget(m_stats);
    column->addWidget(new Divider);
    column->addWidget(m_healthBlock);

    // The volumes and their divider share one wrapper, so refresh() can hide both at once when no
    // external disk is present.
    auto *volumesColumn = new QVBoxLayout(m_volumesBlock);
    volumesColumn->setContentsMargins(0, 0, 0, 0);
    volumesColumn->setSpacing(0);
    volumesColumn->addWidget(m_volumes);
    volumesColumn->addWidget(new Divider);
    column->addWidget(m_volumesBlock);

    m_chart->setPlaceholder(new EmptyChart);
    m_chart->setChartLoads(&history.reads().loads());
    column->addWidget(new ChartBlock(QCoreApplication::translate("DiskPage", "IOPS read / write"), 260, m_chart));
    column->addWidget(new Divider);
    column->addWidget(m_processes);
    column->addWidget(new Divider);
    column->addWidget(m_folders);
    column->addStretch(1);

    connect(m_processes, &ActiveProcessesBlock::processSelected, &frame, &PillarPage::selectProcess);

    m_refresh = new ViewRefresh(this, [this] { refresh(); });
    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the chart with the samples kept until then.
    connect(&readings, &ReadingsFeed::changed, this, schedule);
    // An ejection's outcome goes with its volume, as soon as the volume goes.
    connect(&disk.externalVolumes(), &ExternalVolumeList::volumesChanged, this, [this] {
        if (m_ejection)
            m_ejection->prune(m_disk.externalVolumes().volumes());
    });
    connect(&alerts, &AlertEngine::pillarsChanged, this, schedule);
    connect(&history.reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    connect(&frame, &PillarPage::inputsChanged, this, schedule);
    // Rows take their colours when they are built, and patching would leave the name in its old
    // one. All rows are therefore dropped and the kept model is emptied, so that the scheduled
    // refresh builds the rows again and compares the hero with a blank one.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        m_model = {};
        m_volumes->setRows({});
        m_refresh->schedule();
    });
    m_refresh->schedule();
}

// After an ordinary hide the listing has already ended and end() does nothing. Otherwise it still
// calls the disk monitor, which therefore has to be alive at this point.
DiskPage::~DiskPage()
{
    // A page dropped by the window goes without a hide event.
    end();
}

// Returns null when a source the page depends on is missing, since the references taken below need
// every one of these pointers to be set.
QWidget *DiskPage::make(const Sources &m, const PageContext &context)
{
    if (!m.disk || !m.alerts || !m.history || !m.processes || !m.defaults || !m.clock || !m.readings
        || !context.model)
        return nullptr;
    FolderScanner &scanner = context.model->folderScanner(*m.defaults);
    DiskPageServices services;
    services.actions = ProcessActions::Environment::system(m.processes);
    // The pointers are copied into the factory, so it doesn't depend on the locals of this method
    // when the page calls it.
    services.ejectControls = [disk = m.disk, processes = m.processes, defaults = m.defaults] {
        return std::make_unique<PageEjectControls>(*disk, EjectionServices::system(processes, *defaults));
    };
    // The builder refers to locals such as `services` and `scanner`, so it has to run before this
    // method returns.
    auto *frame = new PillarPage(Pillar::disk, *m.defaults, [&](PillarPage &page) {
        return new DiskPage(page, *m.disk, *m.readings, *m.alerts, *m.history, scanner, *m.defaults,
                            *m.clock, services);
    });
    // Captures a copy of the context, because a selection can arrive long after the caller's
    // reference has ended. With the frame as the receiver, the connection ends when the frame
    // does.
    QObject::connect(frame, &PillarPage::processSelected, frame,
                     [context](const ProcessUsage &process) { context.navigate(WindowSection::ofProcess(process)); });
    return frame;
}

// Schedules first so that there is a refresh for flush() to carry out, even if no signal has asked
// for one.
void DiskPage::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

void DiskPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    begin();
}

void DiskPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    end();
}

// The flag lets repeated calls count once, so each beginListing() is matched by a single
// endListing().
void DiskPage::begin()
{
    if (m_listing)
        return;
    m_listing = true;
    m_disk.externalVolumes().beginListing();
}

// Called from both hideEvent() and the destructor; whichever comes second finds the flag cleared
// and returns.
void DiskPage::end()
{
    if (!m_listing)
        return;
    m_listing = false;
    m_disk.externalVolumes().endListing(false);
}

// Reads everything anew, so it doesn't matter which signal asked for it or how many did. The hero
// and the figures are set only when they differ from what is shown, the volume rows do their own
// comparison, and the other blocks are set every time.
void DiskPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    const DiskPageModel next = diskPageModel(DiskPageInputs::of(m_readings.current().disk, m_alerts), palette);
    if (next.hero != m_model.hero)
        m_hero->setModel(next.hero);
    m_spaceBlock->setSpace(next.space, next.purgeableNote);
    if (next.stats != m_stats->stats())
        m_stats->setStats(next.stats);
    m_healthBlock->setHealth(next.health);
    m_volumesBlock->setVisible(!next.volumes.isEmpty());
    m_volumes->setRows(next.volumes);
    // Kept only after the comparison above, which needs the model of the previous refresh.
    m_model = next;

    const TimeRange range = m_frame.inputs().range;
    // Scale 1 plots the samples as they are kept, unlike the processor page, which turns fractions
    // into percentages. Each series pairs its stored key with the monitor's own history of the
    // same measure.
    const QList<TrendSeries> series{
        {QCoreApplication::translate("DiskPage", "Read"), chartSamples(m_history, QStringLiteral("diskRead"), m_disk.activity().readHistory(), range, 1),
         palette.accent},
        {QCoreApplication::translate("DiskPage", "Write"), chartSamples(m_history, QStringLiteral("diskWrite"), m_disk.activity().writeHistory(), range, 1),
         palette.secondary},
    };
    // Only the lower bound is fixed, at 0; operations per second have no natural maximum such as
    // the 100 of a percentage.
    m_chart->setSeries(series, range, 0);

    ActiveProcessesInputs processes;
    processes.title = QCoreApplication::translate("DiskPage", "Using the disk now");
    processes.empty = QCoreApplication::translate("DiskPage", "No app is reading or writing to the disk right now.");
    processes.firstLabel = QCoreApplication::translate("DiskPage", "Read");
    processes.secondLabel = QCoreApplication::translate("DiskPage", "Write");
    // Taken from the same current reading as the figures above, so the list and the hero belong to
    // one beat.
    processes.processes = m_readings.current().processes.topDisk;
    m_processes->setInputs(processes);
}

} // namespace Orlicat
