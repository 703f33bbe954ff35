/*
 * Builds the battery page's widgets once and refills them from a fresh model on each refresh.
 * Changes in the readings, the battery's alert slot, the chart loads, the frame's inputs, the
 * palette or the stored health days don't touch the widgets' figures directly: they schedule a
 * refresh. refresh() then gathers one set of inputs, has batteryPageModel() turn them into texts,
 * series and colours, and hands each part to its widget. A selected process goes the other way,
 * from the process block to the frame.
 */
#include "UI/Window/Pillars/BatteryPage.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/AccessoryBatteriesBlock.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/Pillars/BatteryHealthBlock.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// A block that only shows with its divider above it.
QWidget *dividedBlock(QWidget *content)
{
    // The divider and the content share one parent, so hiding the returned widget hides both and
    // leaves no stray line on the page.
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Divider);
    column->addWidget(content);
    return block;
}

QString wattText(double watts)
{
    return BatteryPageTexts::watts(watts);
}

QString temperatureText(double celsius)
{
    return Format::temperature(celsius);
}

} // namespace

// The series and the frame are kept by reference and must outlive the page. The defaults,
// readings, alerts and history in the sources are used without a null check here or in refresh();
// the process monitor alone may be null.
BatteryPage::BatteryPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame,
                         QWidget *parent)
    : QWidget(parent)
    , m_series(series)
    , m_sources(sources)
    , m_frame(frame)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
    , m_hero(new PageHero(sources.actions, *sources.defaults))
    , m_stats(new StatRow)
    , m_sensorStats(new StatRow)
    , m_noteBox(new QWidget)
    , m_note(new WrappingLabel(QCoreApplication::translate("BatteryPage", "While Power Saver is on, Orlicat measures less often to save energy.")))
    , m_charge(PillarPageParts::trendChart(sources))
    , m_power(PillarPageParts::trendChart(sources))
    , m_temperature(PillarPageParts::trendChart(sources))
    , m_healthBlock(new BatteryHealthBlock)
    , m_processes(new ActiveProcessesBlock([](const ProcessUsage &p) {
        return std::pair{BatteryPageTexts::energy(p), QString()};
    }))
    , m_accessoriesBlock(new AccessoryBatteriesBlock)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_hero);
    column->addWidget(new Divider);
    column->addWidget(m_stats);
    column->addWidget(m_sensorStats);

    auto *notePad = new QVBoxLayout(m_noteBox);
    notePad->setContentsMargins(20, 0, 20, 12);
    m_note->setFont(styledFont(TextStyle::callout));
    notePad->addWidget(m_note);
    column->addWidget(m_noteBox);

    column->addWidget(new Divider);
    column->addWidget(new ChartBlock(QCoreApplication::translate("BatteryPage", "Charge"), 220, m_charge));
    column->addWidget(new Divider);
    column->addWidget(new ChartBlock(QCoreApplication::translate("BatteryPage", "Power"), 160, m_power));
    m_temperatureBlock = dividedBlock(new ChartBlock(QCoreApplication::translate("BatteryPage", "Temperature"), 160, m_temperature));
    column->addWidget(m_temperatureBlock);
    column->addWidget(m_healthBlock);
    column->addWidget(new Divider);
    column->addWidget(m_processes);
    column->addWidget(m_accessoriesBlock);
    column->addStretch(1);

    // The optional parts start hidden, so nothing empty shows before the first refresh has decided
    // which of them have content.
    m_sensorStats->setVisible(false);
    m_noteBox->setVisible(false);
    m_temperatureBlock->setVisible(false);
    m_healthBlock->setVisible(false);
    m_accessoriesBlock->setVisible(false);

    connect(m_processes, &ActiveProcessesBlock::processSelected, &frame, &PillarPage::selectProcess);

    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the charts with the samples kept until then.
    connect(sources.readings, &ReadingsFeed::changed, this, schedule);
    if (PillarSlot *slot = sources.alerts->slot(Pillar::battery)) {
        connect(slot, &PillarSlot::statusChanged, this, schedule);
        connect(slot, &PillarSlot::levelChanged, this, schedule);
    }
    connect(&sources.history->reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    connect(&frame, &PillarPage::inputsChanged, this, schedule);
    // The note's colour isn't part of the model, so it's set here by hand; the coloured parts of
    // the model are built anew by the scheduled refresh.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] {
        const Palette &palette = ThemeState::shared().palette();
        m_note->setColor(palette.secondary);
        m_refresh->schedule();
    });
    const Palette &palette = ThemeState::shared().palette();
    m_note->setColor(palette.secondary);
    // This first request fills the page even if none of the connected signals fires.
    m_refresh->schedule();
}

QWidget *BatteryPage::make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                           const PageContext &context)
{
    return PillarPageParts::framedPage<BatteryPage>(series, ChartSeries::Measure::batteryPercent, sources, context);
}

void BatteryPage::refreshNow()
{
    // Scheduling first makes sure there is a refresh for flush() to run, even when nothing had
    // asked for one.
    m_refresh->schedule();
    m_refresh->flush();
}

void BatteryPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    // Asking again is how an expired entry gets read anew; a new entry is watched instead.
    const auto days = m_sources.history->reads().batteryHealthHistory();
    // On the first run m_healthDays is null, so there is nothing to disconnect. Later, a replaced
    // entry is cut off from m_refresh only, which leaves other listeners of the old entry alone
    // and stops it from triggering this page. An unchanged entry skips the block, so connections
    // don't pile up with each refresh.
    if (days != m_healthDays) {
        if (m_healthDays)
            disconnect(m_healthDays.get(), nullptr, m_refresh, nullptr);
        m_healthDays = days;
        connect(days.get(), &StoredSeriesNotifier::valueChanged, m_refresh, &ViewRefresh::schedule);
    }
    // The beat's processes, while the program ranks them.
    const BeatReadings &beat = m_sources.readings->current();
    // A null process reading tells read() that no processes are measured, so it leaves the energy
    // list unfilled. The health days are whatever the entry holds now; its valueChanged brings
    // another refresh when they change.
    const BatteryPageInputs in
        = BatteryPageInputs::read(beat.battery, m_series, m_sources.alerts, *m_sources.history,
                                  m_sources.processes ? &beat.processes : nullptr, m_frame.inputs(),
                                  m_healthDays->value());
    m_model = batteryPageModel(in, palette);
    const TimeRange range = in.range;

    // The hero and the two stat rows are compared with what they already show and set only when
    // different, since a refresh comes with every beat and often changes little.
    if (m_model.hero != m_hero->model())
        m_hero->setModel(m_model.hero);
    if (m_model.stats != m_stats->stats())
        m_stats->setStats(m_model.stats);
    if (m_model.sensorStats != m_sensorStats->stats())
        m_sensorStats->setStats(m_model.sensorStats);
    m_sensorStats->setVisible(!m_model.sensorStats.isEmpty());
    m_noteBox->setVisible(m_model.showsPowerSaverNote);

    // Charge is a percentage, so its chart gets the fixed bounds 0 and 100 and the low limit as
    // threshold. Power and temperature have no natural top, so they pass only the 0.
    m_charge->setSeries(m_model.charge, range, 0, 100, m_model.chargeThreshold, false, false, percentFormat);
    m_power->setSeries(m_model.power, range, 0, std::nullopt, std::nullopt, false, false, wattText);
    // Without a temperature the block is hidden and its chart keeps the old series; the optional
    // must not be read in that case.
    m_temperatureBlock->setVisible(m_model.temperature.has_value());
    if (m_model.temperature)
        m_temperature->setSeries(*m_model.temperature, range, 0, std::nullopt, std::nullopt, false, false,
                                 temperatureText);

    m_healthBlock->setHealth(m_model.health);

    // The missing second label leaves the table with a single figure column, so the empty second
    // text from the constructor's lambda isn't shown.
    m_processes->setInputs({m_model.processesTitle, m_model.processesEmpty, QCoreApplication::translate("BatteryPage", "Power"), std::nullopt,
                            m_model.processes});
    m_accessoriesBlock->setRows(m_model.accessories);
}

} // namespace Orlicat
