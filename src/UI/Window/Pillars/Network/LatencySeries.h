#pragma once

#include "Settings/SettingsEnums.h"
#include "UI/Charts/TrendChart.h"

#include <QColor>
#include <QList>

#include <optional>

namespace Orlicat {

class HistoryStore;
struct Palette;
struct PingTarget;
struct RouterProbe;

// The colour of the latency series of the target at `index`: the first in
// the accent colour, or orange or red by the network's level; the others
// grey, fading from full opacity by a fifth per target.
QColor latencySeriesColor(int index, AlertLevel networkLevel, const Palette &palette);

// The series of the network page's latency chart: one per ping target in
// target order, then the router's when it has samples in the range.
QList<TrendSeries> latencySeries(const QList<PingTarget> &targets, const std::optional<RouterProbe> &router,
                                 AlertLevel networkLevel, HistoryStore &history, TimeRange range,
                                 const Palette &palette);

} // namespace Orlicat
