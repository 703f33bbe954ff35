// The data-volume statuses of the network pillar: per metered link and per day.
#include "Alerts/DataLimits.h"

#include "Alerts/MemoryEvaluator.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// Daily totals are shown clamped to this many bytes.
constexpr double largestShownTotal = 1e18;

// The level a used amount reaches against a limit, only when worse than `above`.
std::optional<AlertLevel> limitLevel(double used, double limit, AlertLevel above)
{
    if (used >= 1.5 * limit)
        return above == AlertLevel::critical ? std::nullopt : std::optional(AlertLevel::critical);
    if (used >= limit)
        return above == AlertLevel::normal ? std::optional(AlertLevel::warning) : std::nullopt;
    return std::nullopt;
}

// A byte amount as a whole number of bytes, for the texts; NaN counts as 0.
double wholeBytes(double bytes, double largest)
{
    if (!(bytes > 0))
        return 0;
    return std::floor(std::min(bytes, largest));
}

PillarStatus limitBase(AlertLevel level)
{
    PillarStatus status;
    status.pillar = Pillar::network;
    status.level = level;
    return status;
}

} // namespace

std::optional<PillarStatus> DataLimits::sessionLimitStatus(const std::optional<MeteredSession> &session,
                                                           AlertLevel above) const
{
    const double limit = m_defaults.doubleValue(SettingsKey::meteredDataLimit) * Format::megabyte;
    if (!(limit > 0) || !session)
        return std::nullopt;
    // Summed as doubles, so two large counters cannot wrap.
    const double used = double(session->downloadBytes) + double(session->uploadBytes);
    const std::optional<AlertLevel> level = limitLevel(used, limit, above);
    if (!level)
        return std::nullopt;

    const QString usedText = MemoryEvaluator::memoryAmountText(used);
    const QString limitText = MemoryEvaluator::memoryAmountText(wholeBytes(limit, largestShownTotal));
    const QString start = QLocale().toString(session->startedAt.toLocalTime().time(), QLocale::ShortFormat);

    PillarStatus status = limitBase(*level);
    status.summary = session->kind == MeteredKind::hotspot ? tr("Hotspot · %1 used, over your limit").arg(usedText)
                                                           : tr("Low Data Mode · %1 used, over your limit").arg(usedText);
    status.title = tr("Data limit for this connection passed");
    status.message = tr("%1 used on this connection since %2 (limit %3).").arg(usedText, start, limitText);
    return status;
}

std::optional<PillarStatus> DataLimits::dataLimitStatus(std::optional<double> bytesToday, AlertLevel above) const
{
    const double limit = m_defaults.doubleValue(SettingsKey::dataLimit) * Format::gigabyte;
    if (!(limit > 0) || !bytesToday)
        return std::nullopt;
    const std::optional<AlertLevel> level = limitLevel(*bytesToday, limit, above);
    if (!level)
        return std::nullopt;

    const QString usedText = MemoryEvaluator::memoryAmountText(wholeBytes(*bytesToday, largestShownTotal));
    const QString limitText = MemoryEvaluator::memoryAmountText(wholeBytes(limit, largestShownTotal));

    PillarStatus status = limitBase(*level);
    status.summary = tr("Heavy data use · %1 today").arg(usedText);
    status.title = tr("Data usage is high today");
    status.message = tr("%1 used today (limit %2).").arg(usedText, limitText);
    return status;
}

} // namespace Orlicat
