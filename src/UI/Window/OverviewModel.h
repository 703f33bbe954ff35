#pragma once

#include "Alerts/Pillar.h"
#include "Alerts/PillarStatus.h"
#include "Core/TimeSeries.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Platform/CpuMemory/MemoryPressure.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

class SectionSeries;
struct BatteryReading;

// The texts of one overview cell: heading, large figure and details line.
struct OverviewFigures
{
    QString title;
    std::optional<QString> caption; // at the right end of the heading
    QString value;
    std::optional<QString> unit;
    QString details;

    bool operator==(const OverviewFigures &) const = default;
};

// What the network cell reads of the monitor and its pillar's status.
struct OverviewNetworkInputs
{
    bool isConnected = false;
    bool hasTarget = false;
    // Of the first ping target.
    std::optional<double> latencyMs;
    LatencyMethod method = LatencyMethod::icmp;
    std::optional<double> lossPercent;
    std::optional<double> jitterMs;
    std::optional<QString> sessionUsage; // when a metered session is counted
    double download = 0;                 // bytes per second
    double upload = 0;
    std::optional<PillarStatus> status;
};

// How a cell's trend chart is drawn.
struct OverviewTrend
{
    enum class Values { percent, milliseconds, rate };

    QList<TrendSeries> series;
    double yMin = 0;
    std::optional<double> yMax;
    std::optional<double> threshold;
    bool stacked = false;
    bool binaryAxis = false;
    Values values = Values::percent;

    bool operator==(const OverviewTrend &) const = default;

    // "42%", "23 ms" or a rate text.
    TrendFormat format() const;
};

namespace OverviewCells {

// The most points each cell's chart series holds (the disk bars half as many).
inline constexpr int chartPoints = 120;
inline constexpr int diskPoints = 60;

// The pillars with a cell, thermal left out, cut into rows of two (of
// `perRow` in a narrow window); with an odd count the last row holds one.
QList<QList<Pillar>> rows(const QList<Pillar> &pillars, int perRow = 2);

// The cell's spoken name: the pillar's everyday name and, when it has a
// status, ", " and the status's summary.
QString accessibleLabel(Pillar pillar, const std::optional<PillarStatus> &status);

// 1 MiB/s and more in MB/s with one decimal, else KB/s without.
QString rateText(double bytesPerSecond);
// As Format::bytes.
QString sizeText(double bytes);

OverviewFigures network(const OverviewNetworkInputs &in);
OverviewFigures cpu(double total, double user, double system);
OverviewFigures memory(std::uint64_t used, std::uint64_t total, MemoryPressure pressure, std::uint64_t swapUsed);
OverviewFigures disk(double readIOPS, double writeIOPS, const QString &volumeName,
                     std::optional<std::uint64_t> availableBytes, qint64 openFiles);
OverviewFigures gpu(const std::optional<QString> &name, double usage, std::uint64_t usedMemory);
OverviewFigures battery(double percent, const std::optional<QString> &healthText, const QString &stateText);

// The network chart: the latency when there is any, else download and upload.
OverviewTrend networkChart(const QList<Sample> &latency, const QList<Sample> &download, const QList<Sample> &upload,
                           AlertLevel level, double latencyLimit, const Palette &palette);
// One level-coloured percent series from 0 to 100 (memory pressure, graphics, battery).
OverviewTrend percentChart(const QString &name, const QList<Sample> &samples, AlertLevel level,
                           std::optional<double> threshold, const Palette &palette);

} // namespace OverviewCells

// The battery's power line, with " · Power Saver" while that is on.
QString batteryStateText(const QString &powerText, bool powerSaver);
QString batteryStateText(const BatteryReading &battery);
// "412 cycles · Health 91%" of the reading; none when neither is known.
std::optional<QString> batteryHealthText(const BatteryReading &battery);

} // namespace Orlicat
