/*
 * Draws the network page's three charts: latency, Wi-Fi signal and traffic. The constructor builds
 * them once with their placeholders, and setState then replaces their series, limits and colours
 * from a page state. Samples come from the history store combined with the series kept in memory,
 * or from memory alone for signal and traffic when there is no store. The signal chart sits in a
 * block of its own that is shown only while it has samples.
 */
#include "UI/Window/Pillars/Network/NetworkCharts.h"

#include "Core/Format.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/Network/LatencySeries.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// Used for the upload line, so that it stands apart from the download line in the accent colour.
const QColor systemGray(142, 142, 147);

QString milliseconds(double value)
{
    return Format::number(value, 0) + QStringLiteral(" ms");
}

QString dBm(double value)
{
    return Format::number(value, 0) + QStringLiteral(" dBm");
}

// What the latency chart shows before anything was measured.
class LatencyEmptyState final : public QWidget
{
public:
    // The children are created without a parent; adding them to the layout hands them to this
    // widget, which then owns them.
    LatencyEmptyState()
        : m_symbol(new SymbolView(QStringLiteral("speedometer"), 28))
        , m_title(new ClampedText(1))
        , m_description(new WrappingLabel(
              QCoreApplication::translate("NetworkPage", "Orlicat only sends pings when you press \"Test now\" in the Network page or in the popover.")))
    {
        m_title->setText(QCoreApplication::translate("NetworkPage", "Not measured yet"));
        m_title->setFont(styledFont(TextStyle::title3, QFont::DemiBold));
        m_title->setAlignment(Qt::AlignHCenter);
        m_description->setFont(styledFont(TextStyle::callout));
        m_description->setAlignment(Qt::AlignHCenter);
        m_description->setMaximumWidth(420);
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(m_symbol, 0, Qt::AlignHCenter);
        column->addSpacing(6);
        column->addWidget(m_title);
        // A wrapping text takes the width it is given: centre it between stretches.
        auto *centred = new QHBoxLayout;
        centred->addStretch(1);
        // The stretches share the row 1 : 10 : 1, so in a row of 360 pixels the text gets about
        // 300. Once the text reaches its maximum width of 420, the side stretches take the rest.
        centred->addWidget(m_description, 10);
        centred->addStretch(1);
        column->addLayout(centred);
        column->addStretch(1);
        applyPalette();
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { applyPalette(); });
    }

private:
    void applyPalette()
    {
        // Symbol and description use the secondary colour and the title the primary one. The
        // colours are set on the children, so they must be set again whenever the palette changes.
        const Palette &palette = ThemeState::shared().palette();
        m_symbol->setColor(palette.secondary);
        m_title->setColor(palette.primary);
        m_description->setColor(palette.secondary);
    }

    SymbolView *m_symbol;
    ClampedText *m_title;
    WrappingLabel *m_description;
};

} // namespace

NetworkCharts::NetworkCharts(HistoryStore *history, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    // Null without a history store. All three charts are handed the same loads object, made
    // through the helper below.
    ChartLoads *loads = history ? &history->reads().loads() : nullptr;
    const auto trend = [&clock, loads] {
        auto *chart = new TrendChart(clock);
        chart->setChartLoads(loads);
        return chart;
    };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_latency = trend();
    m_latency->setPlaceholder(new LatencyEmptyState);
    m_latencyBlock = new ChartBlock(QCoreApplication::translate("NetworkPage", "Latency"), 220, m_latency);
    column->addWidget(m_latencyBlock);

    // The divider lives inside this block along with the chart, so hiding the block leaves no
    // stray line above the traffic chart.
    m_signalBlock = new QWidget;
    auto *signalColumn = new QVBoxLayout(m_signalBlock);
    signalColumn->setContentsMargins(0, 0, 0, 0);
    signalColumn->setSpacing(0);
    signalColumn->addWidget(new Divider);
    m_signal = trend();
    m_signal->setPlaceholder(new EmptyChart);
    signalColumn->addWidget(new ChartBlock(QCoreApplication::translate("NetworkPage", "Wi-Fi signal"), 150, m_signal));
    // Hidden until setState finds signal samples, so a connection without Wi-Fi shows no empty
    // chart.
    m_signalBlock->setVisible(false);
    column->addWidget(m_signalBlock);
    column->addWidget(new Divider);

    m_traffic = trend();
    m_traffic->setPlaceholder(new EmptyChart);
    column->addWidget(new ChartBlock(QCoreApplication::translate("NetworkPage", "Network traffic"), 220, m_traffic));
}

QList<Sample> NetworkCharts::samples(const QString &metric, const TimeSeries &memory, TimeRange range) const
{
    // Without a store the whole series in memory is returned; the range is not applied at this
    // point.
    if (!m_history)
        return memory.samples();
    return chartSamples(*m_history, metric, memory, range, 1);
}

void NetworkCharts::setState(const NetworkPageState &state, const PillarPageInputs &inputs, const QColor &signalColor)
{
    const Palette &palette = ThemeState::shared().palette();
    const TimeRange range = inputs.range;
    // The store is dereferenced only when there is one; without it the list is empty.
    const QList<TrendSeries> latency
        = m_history ? latencySeries(state.targets, state.router, state.pillarLevel, *m_history, range, palette)
                    : QList<TrendSeries>();
    m_latency->setSeries(latency, range, 0, std::nullopt, inputs.limits.latency, false, false, milliseconds);
    // The note is worked out from the same list the chart has just been given, so the two cannot
    // disagree.
    m_latencyBlock->setNote(NetworkPageModel::latencyNote(latency, state.configuredPingInterval));

    const QList<Sample> signal = samples(rawValue(HistoryMetric::wifiSignal), state.signalHistory, range);
    // Visibility follows the samples in the range, not the present link: a signal measured earlier
    // keeps the chart on the page after Wi-Fi is gone.
    m_signalBlock->setVisible(!signal.isEmpty());
    // An invalid colour means that the status has nothing to mark, and the line falls back to the
    // accent colour.
    m_signal->setSeries({{QCoreApplication::translate("NetworkPage", "Wi-Fi signal"), signal, signalColor.isValid() ? signalColor : palette.accent}}, range,
                        -90, -30, inputs.limits.wifiSignal, false, false, dBm);

    // Both directions go into one call, so they share one chart and one byte rate format. No limit
    // is passed, unlike for the other two charts.
    m_traffic->setSeries(
        {{QCoreApplication::translate("NetworkPage", "Download"), samples(rawValue(HistoryMetric::networkDown), state.downloadHistory, range), palette.accent},
         {QCoreApplication::translate("NetworkPage", "Upload"), samples(rawValue(HistoryMetric::networkUp), state.uploadHistory, range), systemGray}},
        range, 0, std::nullopt, std::nullopt, false, true, NetworkPageModel::byteRate);
}

} // namespace Orlicat
