#include "Platform/Thermal/ThermalState.h"

#include "Core/MachineFormat.h"

#include <QRegularExpression>

namespace Orlicat {

namespace {

std::optional<double> readNumber(const SysRoot &root, const QString &path)
{
    const auto line = root.readLine(path);
    if (!line)
        return std::nullopt;
    return MachineFormat::parseDouble(std::string_view(line->constData(), size_t(line->size())));
}

} // namespace

ThermalState thermalStateFrom(const QList<ThermalZone> &zones, bool throttled)
{
    // The kernel's own trip points say what the temperatures mean here:
    // - at a critical or hot trip it is about to shut down or already cutting
    //   performance hard: critical;
    // - at a passive trip the kernel slows the processor to cool it, and a
    //   rising throttle count means the hardware already did: serious;
    // - just below a passive trip it is warm but nothing is slowed yet: fair.
    // Active trips only switch fans on and say nothing about slowing down.
    ThermalState state = throttled ? ThermalState::serious : ThermalState::nominal;
    for (const ThermalZone &zone : zones) {
        for (const ThermalZone::TripPoint &trip : zone.trips) {
            if (trip.celsius <= 0)
                continue; // unset trip points read 0 or negative
            ThermalState reached = ThermalState::nominal;
            if ((trip.type == QLatin1String("critical") || trip.type == QLatin1String("hot"))
                && zone.celsius >= trip.celsius)
                reached = ThermalState::critical;
            else if (trip.type == QLatin1String("passive") && zone.celsius >= trip.celsius)
                reached = ThermalState::serious;
            else if (trip.type == QLatin1String("passive") && zone.celsius >= trip.celsius - thermalFairMargin)
                reached = ThermalState::fair;
            state = std::max(state, reached);
        }
    }
    return state;
}

ThermalZoneStateSource::ThermalZoneStateSource(SysRoot root)
    : m_root(std::move(root))
{
}

QList<ThermalZone> ThermalZoneStateSource::zones() const
{
    static const QRegularExpression zoneName(QStringLiteral("^thermal_zone[0-9]+$"));
    static const QRegularExpression tripType(QStringLiteral("^trip_point_([0-9]+)_type$"));
    const QString folder = QStringLiteral("/sys/class/thermal");
    QList<ThermalZone> result;
    for (const QString &name : m_root.list(folder)) {
        if (!zoneName.match(name).hasMatch())
            continue;
        const QString zoneFolder = folder + QLatin1Char('/') + name;
        if (m_root.readLine(zoneFolder + QStringLiteral("/mode")) == QByteArray("disabled"))
            continue;
        const auto temperature = readNumber(m_root, zoneFolder + QStringLiteral("/temp"));
        if (!temperature)
            continue;
        ThermalZone zone;
        zone.type = QString::fromUtf8(m_root.readLine(zoneFolder + QStringLiteral("/type")).value_or(QByteArray()));
        zone.celsius = *temperature / 1000.0;
        for (const QString &file : m_root.list(zoneFolder)) {
            const auto match = tripType.match(file);
            if (!match.hasMatch())
                continue;
            const auto type = m_root.readLine(zoneFolder + QLatin1Char('/') + file);
            const auto trip = readNumber(
                m_root, zoneFolder + QStringLiteral("/trip_point_%1_temp").arg(match.captured(1)));
            if (type && trip)
                zone.trips.append({QString::fromUtf8(*type), *trip / 1000.0});
        }
        result.append(zone);
    }
    return result;
}

std::optional<std::uint64_t> ThermalZoneStateSource::throttleCount() const
{
    static const QRegularExpression cpuName(QStringLiteral("^cpu[0-9]+$"));
    const QString folder = QStringLiteral("/sys/devices/system/cpu");
    std::optional<std::uint64_t> total;
    for (const QString &cpu : m_root.list(folder)) {
        if (!cpuName.match(cpu).hasMatch())
            continue;
        for (const char *counter : {"core_throttle_count", "package_throttle_count"}) {
            const auto line = m_root.readLine(folder + QLatin1Char('/') + cpu + QStringLiteral("/thermal_throttle/")
                                              + QLatin1String(counter));
            if (!line)
                continue;
            if (const auto count = MachineFormat::parseUInt(std::string_view(line->constData(), size_t(line->size()))))
                total = total.value_or(0) + *count;
        }
    }
    return total;
}

ThermalState ThermalZoneStateSource::current()
{
    // Counts only ever rise; a rise since the last look is throttling now.
    const auto count = throttleCount();
    const bool throttled = count && m_lastThrottleCount && *count > *m_lastThrottleCount;
    if (count)
        m_lastThrottleCount = count;
    return thermalStateFrom(zones(), throttled);
}

} // namespace Orlicat
