/*
 * Builds the thermal page once and afterwards only refills, shows and hides its blocks. Beats,
 * alert changes, finished history loads, the frame's inputs and palette changes all schedule the
 * same refresh. That refresh reads the inputs, turns them into a model and passes the model's
 * parts to the hero, the scale, the figures and the charts. Either the sensor block or the note
 * about missing sensors is shown, depending on the model.
 */
#include "UI/Window/Pillars/ThermalPage.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// One step's bar: a rounded line in its fill.
class ScaleBar final : public QWidget
{
public:
    ScaleBar() { setFixedHeight(4); }

    void setFill(const QColor &fill)
    {
        // An unchanged fill asks for no repaint, so a refresh can set it freely.
        if (fill == m_fill)
            return;
        m_fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius of 2 is half the fixed height of 4, so the ends are full half circles.
        path.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(path, m_fill);
    }

private:
    QColor m_fill;
};

// Handed to the temperature chart to write its values, as ThermalPageTexts::rpm is to the fan
// chart.
QString temperatureText(double celsius)
{
    return Format::temperature(celsius);
}

// A sentence under the sensors or in their place, inset like the page's blocks.
QWidget *paddedText(WrappingLabel *label, const QMargins &margins)
{
    // The box has no parent yet: the caller has to put it into a layout, which then makes it a
    // child of the page. The label becomes the box's child in the same way.
    auto *box = new QWidget;
    auto *pad = new QVBoxLayout(box);
    pad->setContentsMargins(margins);
    pad->addWidget(label);
    return box;
}

} // namespace

ThermalScaleView::ThermalScaleView(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(8);
    column->addWidget(new SectionLabel(QCoreApplication::translate("ThermalPage", "Thermal state")));
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // Four slots are made once and reused, and the equal stretch gives each the same width. A bar
    // and its label share one index in the two lists. setSegments() fills these slots and adds
    // none, so a scale with a fifth step would need a fifth slot here.
    for (int i = 0; i < 4; ++i) {
        auto *segment = new QVBoxLayout;
        segment->setSpacing(5);
        auto *bar = new ScaleBar;
        auto *label = new FitLabel;
        segment->addWidget(bar);
        segment->addWidget(label);
        row->addLayout(segment, 1);
        m_bars.append(bar);
        m_labels.append(label);
    }
    column->addLayout(row);
    setAccessibleName(QCoreApplication::translate("ThermalPage", "Thermal state"));
}

void ThermalScaleView::setSegments(const QList<ThermalScale::Segment> &segments, const QString &current)
{
    // Set before the comparison, so that the spoken state is brought up to date even when the
    // segments are equal and the method returns early.
    setAccessibleDescription(current);
    if (segments == m_segments)
        return;
    m_segments = segments;
    const Palette &palette = ThemeState::shared().palette();
    for (int i = 0; i < m_bars.size(); ++i) {
        // With three segments, slots 0 to 2 are filled and slot 3 is hidden with its label.
        const bool shown = i < segments.size();
        m_bars.at(i)->setVisible(shown);
        m_labels.at(i)->setVisible(shown);
        if (!shown)
            continue;
        const ThermalScale::Segment &segment = segments.at(i);
        // The cast holds because the constructor puts nothing but ScaleBar objects into m_bars,
        // whose element type is the plain QWidget since the bar class is local to this file.
        static_cast<ScaleBar *>(m_bars.at(i))->setFill(segment.fill);
        m_labels.at(i)->setFont(pixelFont(11, segment.isCurrent ? QFont::DemiBold : QFont::Normal));
        m_labels.at(i)->setColor(segment.isCurrent ? palette.primary : palette.secondary);
        m_labels.at(i)->setText(segment.label);
    }
}

// The series and the frame are kept by reference and have to outlive the page. The readings,
// alerts, history and defaults in the sources are used without a null check, so all four must be
// set.
ThermalPage::ThermalPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame,
                         QWidget *parent)
    : QWidget(parent)
    , m_series(series)
    , m_sources(sources)
    , m_frame(frame)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
    // The hero's status never carries an action here.
    , m_hero(new PageHero(ProcessActions::Environment::system(nullptr), *sources.defaults))
    , m_scale(new ThermalScaleView)
    , m_sensorBlock(new QWidget)
    , m_stats(new StatRow)
    , m_temperature(PillarPageParts::trendChart(sources))
    , m_fanBlock(new QWidget)
    , m_fan(PillarPageParts::trendChart(sources))
    , m_noSensorsBlock(new QWidget)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_hero);
    column->addWidget(new Divider);
    column->addWidget(m_scale);

    auto *sensors = new QVBoxLayout(m_sensorBlock);
    sensors->setContentsMargins(0, 0, 0, 0);
    sensors->setSpacing(0);
    sensors->addWidget(new Divider);
    sensors->addWidget(m_stats);
    sensors->addWidget(new Divider);
    sensors->addWidget(new ChartBlock(QCoreApplication::translate("ThermalPage", "Temperature"), 220, m_temperature));
    auto *fans = new QVBoxLayout(m_fanBlock);
    fans->setContentsMargins(0, 0, 0, 0);
    fans->setSpacing(0);
    fans->addWidget(new Divider);
    fans->addWidget(new ChartBlock(QCoreApplication::translate("ThermalPage", "Fan speed"), 160, m_fan));
    // The fan block sits inside the sensor block, so hiding the sensor block hides the fans as
    // well, whatever their own visibility.
    sensors->addWidget(m_fanBlock);
    auto *about = new WrappingLabel(
        QCoreApplication::translate("ThermalPage", "The hottest CPU and GPU sensors, read from the computer's hardware monitors (hwmon). High temperatures "
           "under load are normal; the system slows the computer down only when the thermal state changes."));
    about->setFont(styledFont(TextStyle::caption));
    sensors->addWidget(paddedText(about, {20, 0, 20, 12}));
    column->addWidget(m_sensorBlock);

    auto *none = new QVBoxLayout(m_noSensorsBlock);
    none->setContentsMargins(0, 0, 0, 0);
    none->setSpacing(0);
    none->addWidget(new Divider);
    auto *noSensors = new WrappingLabel(QCoreApplication::translate("ThermalPage", "This computer didn't report its temperature sensors; the thermal state "
                                           "comes from the system's thermal zones."));
    noSensors->setFont(styledFont(TextStyle::callout));
    none->addWidget(paddedText(noSensors, {20, 16, 20, 16}));
    column->addWidget(m_noSensorsBlock);
    column->addStretch(1);
    // Both stay hidden until the first refresh knows whether there are sensors and fans.
    m_sensorBlock->setVisible(false);
    m_fanBlock->setVisible(false);

    // The two labels are no members, so they are captured here; as children of the page they live
    // as long as the connection that uses them. The refresh is needed too, because the model
    // carries colours taken from the palette.
    const auto applyPalette = [this, about, noSensors] {
        const Palette &palette = ThemeState::shared().palette();
        about->setColor(Theme::tertiary(palette));
        noSensors->setColor(palette.secondary);
        m_refresh->schedule();
    };
    // Run once by hand, since the signal only reports later changes.
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);

    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the charts with the samples kept until then.
    connect(sources.readings, &ReadingsFeed::changed, this, schedule);
    // There may be no slot for this pillar; the page then lives on the other signals.
    if (PillarSlot *slot = sources.alerts->slot(Pillar::thermal)) {
        connect(slot, &PillarSlot::statusChanged, this, schedule);
        connect(slot, &PillarSlot::levelChanged, this, schedule);
    }
    // Samples that finish loading between two beats are drawn without waiting for the next one.
    connect(&sources.history->reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    connect(&frame, &PillarPage::inputsChanged, this, schedule);
    m_refresh->schedule();
}

QWidget *ThermalPage::make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                           const PageContext &context)
{
    return PillarPageParts::framedPage<ThermalPage>(series, ChartSeries::Measure::thermalCPU, sources, context);
}

// Scheduling first makes sure that flush() has a refresh to run, even when nothing had asked for
// one.
void ThermalPage::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

// Reads everything afresh each time, so it doesn't matter which signal caused it or how many did.
void ThermalPage::refresh()
{
    const ThermalPageInputs in = ThermalPageInputs::read(m_sources.readings->current().thermal, m_series,
                                                         m_sources.alerts, *m_sources.history, m_frame.inputs());
    const ThermalPageModel model = thermalPageModel(in, ThemeState::shared().palette());
    // Kept before the early return below, so that model() also tells what is shown on a computer
    // without sensors.
    m_model = model;
    if (model.hero != m_hero->model())
        m_hero->setModel(model.hero);
    m_scale->setSegments(model.scale, model.scaleValue);
    m_sensorBlock->setVisible(model.hasSensors);
    m_noSensorsBlock->setVisible(!model.hasSensors);
    // The model has no figures or charts in this case. The widgets keep their earlier content
    // inside the hidden block and are refilled once sensors are there.
    if (!model.hasSensors)
        return;
    if (model.stats != m_stats->stats())
        m_stats->setStats(model.stats);
    // No top is given for the temperatures, whereas the fan chart gets the model's yMax in the
    // same place.
    m_temperature->setSeries(model.temperature, in.range, 0, std::nullopt, std::nullopt, false, false,
                             temperatureText);
    // Sensors without fans are a normal case: the temperatures stay and only this block goes.
    m_fanBlock->setVisible(model.fans.has_value());
    if (model.fans)
        m_fan->setSeries(model.fans->series, in.range, 0, model.fans->yMax, std::nullopt, false, false,
                         ThermalPageTexts::rpm);
}

} // namespace Orlicat
