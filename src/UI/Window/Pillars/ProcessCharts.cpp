/*
 * Builds the stack of charts on a process's page and feeds them. The constructor makes one chart
 * and one placeholder for each row of chartRows(), and refresh() walks the same rows again,
 * matching them to the widgets by index. Each refresh takes samples from the stored history or the
 * monitor's live trace, depending on the range, and decides whether a chart without samples shows
 * the usual empty state or the note that Linux gives no such figure.
 */
#include "UI/Window/Pillars/ProcessCharts.h"

#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Settings/UserDefaults.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QCoreApplication>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace Orlicat {

namespace {

// Colour of a chart's second line, such as upload or write; it is fixed, while the first line
// takes the palette's accent.
const QColor systemGray(142, 142, 147);

// Whole values get no decimals and others get one: 25 gives "25%", while 12.5 lies 0.5 from its
// rounded value and keeps its decimal. The tolerance lets a tick such as 3.0000000000000004, left
// by floating-point steps, still count as whole.
QString percentAxis(double value)
{
    const bool isWhole = std::abs(value - std::round(value)) < 1e-9;
    return Format::number(value, isWhole ? 0 : 1) + QStringLiteral("%");
}

// The five charts of the page: title, height, series and format.
struct ChartSpecRow
{
    QString title;
    int height;
    QList<std::pair<QString, ProcessMetric>> series;
    bool binaryAxis;
    TrendFormat format;
};

} // namespace

// Picks the unit by size: 2,500,000 becomes 2.5 with MB/s, 340,000 becomes 340 with KB/s. Anything
// under 1e6 stays in KB/s, so small rates round to whole kilobytes.
QString ProcessChartFormats::rateAxis(double bytesPerSecond)
{
    // Decimal units, as the table beside the charts and every other figure.
    if (bytesPerSecond >= 1e6)
        return Format::number(bytesPerSecond / 1e6, 1) + QStringLiteral(" MB/s");
    return Format::number(bytesPerSecond / 1e3, 0) + QStringLiteral(" KB/s");
}

namespace {

using ProcessChartFormats::rateAxis;

// The order of the rows is a contract: the constructor appends charts and placeholders in it,
// refresh() pairs them by index, and ProcessCharts::chart() has the positions written out. A row
// that is moved or inserted needs the same change there. Within a row, the first series gets the
// accent colour.
QList<ChartSpecRow> chartRows()
{
    return {
        {QStringLiteral("CPU"), 220, {{QStringLiteral("CPU"), ProcessMetric::cpu}}, false, percentAxis},
        {QCoreApplication::translate("ProcessDetailPage", "Memory"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Memory"), ProcessMetric::memory}}, false, bytesFormat},
        {QCoreApplication::translate("ProcessDetailPage", "Network"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Download"), ProcessMetric::networkIn}, {QCoreApplication::translate("ProcessDetailPage", "Upload"), ProcessMetric::networkOut}}, false,
         rateAxis},
        {QCoreApplication::translate("ProcessDetailPage", "Disk"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Read"), ProcessMetric::diskRead}, {QCoreApplication::translate("ProcessDetailPage", "Write"), ProcessMetric::diskWrite}}, false, rateAxis},
        {QCoreApplication::translate("ProcessDetailPage", "Energy"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Energy"), ProcessMetric::energy}}, false, ProcessFigures::energyText},
    };
}

} // namespace

// What the page shows where a chart would be while it has nothing to draw:
// the usual empty state, or a note that Linux does not give this figure for
// this process (never a line at zero).
class ProcessChartPlaceholder final : public QWidget
{
public:
    // The stack's pages are told apart by the order they are added: the empty chart is index 0 and
    // the note index 1, which setUnavailable() relies on. The first page added is current, so the
    // empty chart shows until a refresh says otherwise. The stretches above and below keep the
    // note centred vertically.
    ProcessChartPlaceholder()
        : m_stack(new QStackedLayout(this))
        , m_note(new ClampedText(2))
    {
        //: Shown in place of the chart of a figure Linux does not give for this process
        const QString note = QCoreApplication::translate("ProcessDetailPage", "Not available on Linux");
        m_note->setText(note);
        m_note->setFont(styledFont(TextStyle::headline));
        m_note->setAlignment(Qt::AlignHCenter);
        auto *noteBox = new QWidget;
        noteBox->setAccessibleName(note);
        auto *column = new QVBoxLayout(noteBox);
        column->addStretch(1);
        column->addWidget(m_note);
        column->addStretch(1);
        m_stack->addWidget(new EmptyChart);
        m_stack->addWidget(noteBox);
        applyPalette();
        // With `this` as context the connection ends with the placeholder, though the theme state
        // it listens to is shared and lives on.
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { applyPalette(); });
    }

    void setUnavailable(bool unavailable) { m_stack->setCurrentIndex(unavailable ? 1 : 0); }

private:
    void applyPalette() { m_note->setColor(ThemeState::shared().palette().secondary); }

    QStackedLayout *m_stack;
    ClampedText *m_note;
};

// The monitor, history and settings are kept by reference and read again at each refresh, so they
// must outlive this widget. The charts stay empty until the first refresh().
ProcessCharts::ProcessCharts(ProcessMonitor &monitor, HistoryStore &history, const UserDefaults &defaults,
                             const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_history(history)
    , m_defaults(defaults)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const ChartSpecRow &row : chartRows()) {
        auto *chart = new TrendChart(clock);
        auto *placeholder = new ProcessChartPlaceholder;
        chart->setPlaceholder(placeholder);
        m_placeholders.append(placeholder);
        // Ties each chart to the history's loads, as the other window charts are, so it can hold
        // while a stored series is still being read.
        chart->setChartLoads(&history.reads().loads());
        m_charts.append(chart);
        column->addWidget(new Divider);
        column->addWidget(new ChartBlock(row.title, row.height, chart));
    }
    auto *footnote = new WrappingLabel(
        QCoreApplication::translate("ProcessDetailPage", "1m and 5m are live. Longer ranges come from the history Orlicat saves once a minute, while it is "
           "running, for the processes using the most CPU, memory, network, disk or energy."));
    footnote->setFont(styledFont(TextStyle::caption));
    auto *footnotePad = new QVBoxLayout;
    footnotePad->setContentsMargins(20, 0, 20, 12);
    footnotePad->addWidget(footnote);
    column->addLayout(footnotePad);

    // The lambda is run once by hand for the first colour, then again at each palette change. Line
    // colours are not touched here: they are read from the palette in refresh().
    const auto applyPalette = [footnote] { footnote->setColor(Theme::tertiary(ThemeState::shared().palette())); };
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);
}

// Metrics drawn together share a chart, so networkIn and networkOut both give index 2.
// QList::value() returns null for an index out of range, where at() would assert.
TrendChart *ProcessCharts::chart(ProcessMetric metric) const
{
    switch (metric) {
    case ProcessMetric::cpu: return m_charts.value(0);
    case ProcessMetric::memory: return m_charts.value(1);
    case ProcessMetric::networkIn:
    case ProcessMetric::networkOut: return m_charts.value(2);
    case ProcessMetric::diskRead:
    case ProcessMetric::diskWrite: return m_charts.value(3);
    case ProcessMetric::energy: return m_charts.value(4);
    }
    return nullptr;
}

void ProcessCharts::refresh(const ProcessRef &process, const QDateTime &now)
{
    const Palette &palette = ThemeState::shared().palette();
    const TimeRange range = chartRange(m_defaults);
    // Stays empty for a live range, which spares the history a read; the samples then have to come
    // from the trace.
    std::optional<ProcessHistory::Series> stored;
    if (ProcessPage::readsStoredSeries(range))
        stored = m_history.processes().series(process.historyKey, range, ProcessPage::storedChartPoints);
    const ProcessTrace *trace = ProcessPage::trace(m_monitor, process);
    // Processor time is measured for every process: when it has samples and
    // a chart has none, Linux does not give that figure for this process.
    const bool measured = !ProcessPage::samples(ProcessMetric::cpu, stored, trace, range, now).isEmpty();
    const QList<ChartSpecRow> rows = chartRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Each chart's series are rebuilt from nothing on every refresh, with names, samples and
        // colours together, so a new palette or range needs no separate path.
        QList<TrendSeries> series;
        bool any = false;
        const auto &names = rows.at(i).series;
        for (qsizetype s = 0; s < names.size(); ++s) {
            series.append({names.at(s).first, ProcessPage::samples(names.at(s).second, stored, trace, range, now),
                           s == 0 ? palette.accent : systemGray});
            // One series with samples is enough: a disk chart with reads but no writes is still
            // drawn as a chart.
            any = any || !series.last().samples.isEmpty();
        }
        // If processor time has samples while reads and writes both have none, the disk
        // placeholder shows the note. If processor time has none either, nothing is known yet
        // about the process and the usual empty state stays.
        m_placeholders.at(i)->setUnavailable(measured && !any);
        m_charts.at(i)->setSeries(series, range, 0, std::nullopt, std::nullopt, false, rows.at(i).binaryAxis,
                                  rows.at(i).format);
    }
}

} // namespace Orlicat
