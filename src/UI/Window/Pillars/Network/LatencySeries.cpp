/*
 * Builds the coloured lines of the latency chart. latencySeries walks the ping targets in order,
 * gets the samples for the range through chartSamples, takes a colour by position from
 * latencySeriesColor, and puts the router's line last. Nothing is kept between calls except
 * constants.
 */
#include "UI/Window/Pillars/Network/LatencySeries.h"

#include "History/HistoryMetric.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Kit/Palette.h"
#include "Kit/Theme.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QCoreApplication>

#include <algorithm>

namespace Orlicat {

namespace {

const QColor systemGray(142, 142, 147);

QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

} // namespace

QColor latencySeriesColor(int index, AlertLevel networkLevel, const Palette &palette)
{
    if (index == 0)
        return Theme::levelColor(networkLevel, palette, palette.accent);
    // Index 1 gives 1 - 0.2 * 0 = 1, index 2 gives 0.8 and index 4 gives 0.4. From index 7 on the
    // result would be negative, so the max holds the alpha at 0.
    return faded(systemGray, std::max(0.0, 1 - 0.2 * (index - 1)));
}

QList<TrendSeries> latencySeries(const QList<PingTarget> &targets, const std::optional<RouterProbe> &router,
                                 AlertLevel networkLevel, HistoryStore &history, TimeRange range,
                                 const Palette &palette)
{
    QList<TrendSeries> series;
    for (int i = 0; i < targets.size(); ++i) {
        const PingTarget &target = targets.at(i);
        const bool tcp = target.method == LatencyMethod::tcp;
        series.append({tcp ? target.host + QStringLiteral(" (TCP)") : target.host,
                       chartSamples(history, HistoryMetrics::latency(target.host, target.method), target.history,
                                    range, 1),
                       latencySeriesColor(i, networkLevel, palette)});
    }
    // An empty history for when there is no router probe: the store is still asked for gateway
    // samples of the range.
    static const TimeSeries noRouter(3600);
    const QList<Sample> routerSamples = chartSamples(history, rawValue(HistoryMetric::gatewayLatency),
                                                     router ? router->history : noRouter, range, 1);
    if (!routerSamples.isEmpty())
        series.append({QCoreApplication::translate("LatencySeries", "Router"), routerSamples, faded(systemGray, 0.35)});
    return series;
}

} // namespace Orlicat
