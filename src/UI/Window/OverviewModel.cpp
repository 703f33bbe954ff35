/*
 * Turns readings into what an overview cell shows: the texts around its large figure and the
 * description of its trend chart. The functions touch no widget and keep nothing between calls;
 * the page calls them at each refresh and hands the results to its cells and charts. A chart
 * description carries its series, axis and threshold, and its `values` later picks the formatter
 * that labels the numbers. Some inputs are fractions and others are already in percent, so each
 * function scales its own.
 */
#include "UI/Window/OverviewModel.h"

#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "Readings/BatteryExtras.h"
#include "Readings/BatteryReading.h"
#include "Readings/MemoryReading.h" // the pressure's label
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/StatusTexts.h"
#include "Kit/Theme.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace Orlicat {

namespace {

const QString dot = QStringLiteral(" · ");
// The upload line's colour. Download takes the palette's accent, so the two can be told apart in
// one chart.
const QColor gray(142, 142, 147);

// Takes a fraction, not a percentage: 0.42 becomes 42 and gives "42%". A value already in percent,
// such as the battery's, must not go through here.
QString percentOf(double fraction)
{
    return Format::number(fraction * 100, 0) + QLatin1Char('%');
}

QString milliseconds(double value)
{
    return Format::number(value, 0) + QStringLiteral(" ms");
}

} // namespace

// None of the returned callables captures the trend, so a chart may keep one after this object is
// gone.
TrendFormat OverviewTrend::format() const
{
    switch (values) {
    case Values::percent: return [](double value) { return Format::number(value, 0) + QLatin1Char('%'); };
    case Values::milliseconds: return milliseconds;
    case Values::rate: return OverviewCells::rateText;
    }
    // Reached only with a value outside the enum; the formatter is then a default-constructed one.
    return {};
}

namespace OverviewCells {

// Keeps the incoming order. Network, cpu, thermal and memory at two per row give {network, cpu},
// {memory}: thermal is skipped before it can take a place. An empty list gives no rows.
QList<QList<Pillar>> rows(const QList<Pillar> &pillars, int perRow)
{
    QList<QList<Pillar>> rows;
    for (const Pillar pillar : pillars) {
        if (pillar == Pillar::thermal)
            continue;
        // isEmpty() is tested first because constLast() needs an element. A `perRow` of 0 or less
        // counts as 1.
        if (rows.isEmpty() || rows.constLast().size() >= std::max(1, perRow))
            rows.append(QList<Pillar>{});
        rows.last().append(pillar);
    }
    return rows;
}

QString accessibleLabel(Pillar pillar, const std::optional<PillarStatus> &status)
{
    if (!status)
        return casualName(pillar);
    return casualName(pillar) + QStringLiteral(", ") + status->summary;
}

QString rateText(double bytesPerSecond)
{
    return SectionTexts::rate(bytesPerSecond);
}

QString sizeText(double bytes)
{
    return SectionTexts::amount(bytes);
}

// The details line carries what the large figure does not. With a latency of 23 over ICMP the
// figure is "23" and "ms", and the download rate stands in the details; without a latency the
// download rate becomes the figure and the details say "Not measured yet".
OverviewFigures network(const OverviewNetworkInputs &in)
{
    OverviewFigures figures;
    figures.title = QCoreApplication::translate("OverviewPage", "Network");
    // Also guards the dereference of latencyMs below. A latency still present while disconnected
    // is not shown.
    const bool measured = in.isConnected && in.hasTarget && in.latencyMs;
    if (measured) {
        figures.value = Format::number(*in.latencyMs, 0);
        figures.unit = in.method == LatencyMethod::tcp ? QStringLiteral("ms · TCP") : QStringLiteral("ms");
    } else {
        figures.value = rateText(in.download);
        figures.unit = QStringLiteral("↓");
    }

    // Leaves early, so a cell without a connection shows no loss, jitter or upload. A missing or
    // normal status falls back to the fixed text.
    if (!in.isConnected) {
        if (in.status && in.status->level != AlertLevel::normal)
            figures.details = in.status->summary;
        else
            figures.details = QCoreApplication::translate("OverviewPage", "No connection");
        return figures;
    }
    QStringList parts;
    if (in.sessionUsage)
        parts.append(*in.sessionUsage);
    // The connection is certain from here on, so this equals `measured` and tells whether the
    // download rate still needs a place in the details.
    const bool hasLatency = in.hasTarget && in.latencyMs;
    if (!hasLatency)
        parts.append(QCoreApplication::translate("OverviewPage", "Not measured yet"));
    // Loss and jitter are tested separately, so either can appear without the other, and without a
    // latency.
    if (in.hasTarget && in.lossPercent)
        parts.append(QCoreApplication::translate("OverviewPage", "Loss %1%").arg(Format::number(*in.lossPercent, 1)));
    if (in.hasTarget && in.jitterMs)
        parts.append(QCoreApplication::translate("OverviewPage", "Jitter %1 ms").arg(Format::number(*in.jitterMs, 0)));
    if (hasLatency)
        parts.append(QStringLiteral("↓ ") + rateText(in.download));
    parts.append(QStringLiteral("↑ ") + rateText(in.upload));
    figures.details = parts.join(dot);
    return figures;
}

// All three are fractions. Each is rounded by itself, so the shown parts need not add up to the
// shown total.
OverviewFigures cpu(double total, double user, double system)
{
    OverviewFigures figures;
    figures.title = QStringLiteral("CPU");
    figures.value = percentOf(total);
    figures.details = QCoreApplication::translate("OverviewPage", "User %1 · System %2").arg(percentOf(user), percentOf(system));
    return figures;
}

OverviewFigures memory(std::uint64_t used, std::uint64_t total, MemoryPressure pressure, std::uint64_t swapUsed)
{
    OverviewFigures figures;
    figures.title = QCoreApplication::translate("OverviewPage", "Memory");
    figures.value = Format::number(double(used) / Format::gigabyte, 1);
    // The total goes into the unit, so the smaller label carries it: "11.4" followed by "GB / 16
    // GB".
    figures.unit = QStringLiteral("GB / ") + Format::number(double(total) / Format::gigabyte, 0) + QStringLiteral(" GB");
    figures.details = QCoreApplication::translate("OverviewPage", "Pressure:") + QLatin1Char(' ') + label(pressure) + dot
        + QCoreApplication::translate("OverviewPage", "Swap %1").arg(sizeText(double(swapUsed)));
    return figures;
}

OverviewFigures disk(double readIOPS, double writeIOPS, const QString &volumeName,
                     std::optional<std::uint64_t> availableBytes, qint64 openFiles)
{
    OverviewFigures figures;
    figures.title = QCoreApplication::translate("OverviewPage", "Disk");
    figures.caption = QStringLiteral("IOPS");
    figures.value = PillarSections::iopsValue(readIOPS, writeIOPS);
    QStringList parts{outsideName(volumeName)};
    // Tests whether the free space is known, not whether it is above zero, so a full volume still
    // gets its part.
    if (availableBytes)
        parts.append(QCoreApplication::translate("OverviewPage", "%1 free").arg(Format::bytes(*availableBytes)));
    parts.append(QCoreApplication::translate("OverviewPage", "%1 open files").arg(Format::number(double(openFiles), 0)));
    figures.details = parts.join(dot);
    return figures;
}

OverviewFigures gpu(const std::optional<QString> &name, double usage, std::uint64_t usedMemory)
{
    OverviewFigures figures;
    figures.title = QStringLiteral("GPU");
    // A missing and an empty name both leave the caption unset, and the cell then hides its
    // caption label.
    if (name && !name->isEmpty())
        figures.caption = outsideName(*name);
    figures.value = percentOf(usage);
    figures.details = QCoreApplication::translate("OverviewPage", "Memory in use %1").arg(sizeText(double(usedMemory)));
    return figures;
}

OverviewFigures battery(double percent, const std::optional<QString> &healthText, const QString &stateText)
{
    OverviewFigures figures;
    figures.title = QCoreApplication::translate("OverviewPage", "Battery");
    figures.caption = healthText;
    // Already on a scale of 0 to 100, so it is not multiplied as in percentOf().
    figures.value = Format::number(percent, 0) + QLatin1Char('%');
    figures.details = stateText;
    return figures;
}

OverviewTrend networkChart(const QList<Sample> &latency, const QList<Sample> &download, const QList<Sample> &upload,
                           AlertLevel level, double latencyLimit, const Palette &palette)
{
    OverviewTrend chart;
    // One axis and one formatter serve the whole chart, so latency and rates are never mixed. The
    // limit is in milliseconds and is therefore set for the latency alone.
    if (!latency.isEmpty()) {
        chart.series = {{QCoreApplication::translate("OverviewPage", "Latency"), latency, Theme::levelColor(level, palette, palette.accent)}};
        chart.threshold = latencyLimit;
        chart.values = OverviewTrend::Values::milliseconds;
        return chart;
    }
    chart.series = {{QCoreApplication::translate("OverviewPage", "Download"), download, palette.accent}, {QCoreApplication::translate("OverviewPage", "Upload"), upload, gray}};
    chart.values = OverviewTrend::Values::rate;
    return chart;
}

OverviewTrend percentChart(const QString &name, const QList<Sample> &samples, AlertLevel level,
                           std::optional<double> threshold, const Palette &palette)
{
    // The samples must already be in percent, since the axis ends at 100. yMin and `values` keep
    // their defaults, 0 and percent.
    OverviewTrend chart;
    chart.series = {{name, samples, Theme::levelColor(level, palette, palette.accent)}};
    chart.yMax = 100;
    chart.threshold = threshold;
    return chart;
}

} // namespace OverviewCells

QString batteryStateText(const QString &powerText, bool powerSaver)
{
    if (!powerSaver)
        return powerText;
    return powerText + dot + QCoreApplication::translate("OverviewPage", "Power Saver");
}

QString batteryStateText(const BatteryReading &battery)
{
    return batteryStateText(StatusTexts::batteryPowerText(battery.isCharging, battery.externalPower, battery.watts,
                                                          battery.minutesRemaining),
                            battery.isLowPowerMode);
}

std::optional<QString> batteryHealthText(const BatteryReading &battery)
{
    // Only these two fields come from the reading; the other extras keep their defaults.
    BatteryExtras extras;
    extras.cycleCount = battery.cycleCount;
    extras.healthPercent = battery.healthPercent;
    return StatusTexts::batteryHealthText(extras);
}

} // namespace Orlicat
