#include "Platform/Thermal/ThermalSensors.h"

#include "Core/MachineFormat.h"

#include <QRegularExpression>

#include <algorithm>

namespace Orlicat {

namespace {

const QString hwmonFolder = QStringLiteral("/sys/class/hwmon");
const QString thermalFolder = QStringLiteral("/sys/class/thermal");
const QString powerSupplyFolder = QStringLiteral("/sys/class/power_supply");

std::optional<double> readNumber(const SysRoot &root, const QString &path)
{
    const auto line = root.readLine(path);
    if (!line)
        return std::nullopt;
    return MachineFormat::parseDouble(std::string_view(line->constData(), size_t(line->size())));
}

QString readText(const SysRoot &root, const QString &path)
{
    return QString::fromUtf8(root.readLine(path).value_or(QByteArray()));
}

// Names that end in a number ("hwmon10", "temp3_input"), in numeric order.
QList<std::pair<int, QString>> numbered(const QStringList &names, const QRegularExpression &pattern)
{
    QList<std::pair<int, QString>> result;
    for (const QString &name : names) {
        const auto match = pattern.match(name);
        if (match.hasMatch())
            result.append({match.captured(1).toInt(), name});
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return result;
}

bool plausibleChipTemperature(double celsius)
{
    return celsius > 5 && celsius < 125;
}

enum class ChipKind { cpu, gpu, other };

ChipKind chipKind(const QString &name)
{
    static const QStringList cpu = {QStringLiteral("coretemp"), QStringLiteral("k10temp"),
                                    QStringLiteral("zenpower"), QStringLiteral("cpu_thermal")};
    static const QStringList gpu = {QStringLiteral("amdgpu"), QStringLiteral("nouveau"), QStringLiteral("radeon")};
    if (cpu.contains(name))
        return ChipKind::cpu;
    if (gpu.contains(name))
        return ChipKind::gpu;
    return ChipKind::other;
}

} // namespace

HwmonSensorSource::HwmonSensorSource(SysRoot root)
    : m_root(std::move(root))
{
}

std::optional<ThermalSensorSet> HwmonSensorSource::discover()
{
    if (!m_root.exists(hwmonFolder) && !m_root.exists(thermalFolder))
        return std::nullopt;

    static const QRegularExpression hwmonName(QStringLiteral("^hwmon([0-9]+)$"));
    static const QRegularExpression tempInput(QStringLiteral("^temp([0-9]+)_input$"));
    static const QRegularExpression fanInput(QStringLiteral("^fan([0-9]+)_input$"));
    static const QRegularExpression zoneName(QStringLiteral("^thermal_zone([0-9]+)$"));

    ThermalSensorSet set;
    for (const auto &[number, chip] : numbered(m_root.list(hwmonFolder), hwmonName)) {
        const QString folder = hwmonFolder + QLatin1Char('/') + chip;
        const QStringList files = m_root.list(folder);
        const ChipKind kind = chipKind(readText(m_root, folder + QStringLiteral("/name")));
        if (kind != ChipKind::other) {
            for (const auto &[index, file] : numbered(files, tempInput)) {
                const SensorKey key{folder + QLatin1Char('/') + file, 1000};
                const auto value = read(key);
                if (value && plausibleChipTemperature(*value))
                    (kind == ChipKind::cpu ? set.cpu : set.gpu).append(key);
            }
        }
        for (const auto &[index, file] : numbered(files, fanInput)) {
            FanKeys fan{SensorKey{folder + QLatin1Char('/') + file}, std::nullopt, std::nullopt};
            if (!read(fan.current))
                continue;
            const QString prefix = folder + QStringLiteral("/fan") + QString::number(index);
            if (files.contains(QStringLiteral("fan%1_min").arg(index)))
                fan.min = SensorKey{prefix + QStringLiteral("_min")};
            if (files.contains(QStringLiteral("fan%1_max").arg(index)))
                fan.max = SensorKey{prefix + QStringLiteral("_max")};
            set.fans.append(fan);
        }
    }

    // The package's thermal zone stands in when no hwmon chip gives the processor.
    if (set.cpu.isEmpty()) {
        static const QStringList cpuZones = {QStringLiteral("x86_pkg_temp"), QStringLiteral("cpu-thermal"),
                                             QStringLiteral("cpu_thermal")};
        for (const auto &[number, zone] : numbered(m_root.list(thermalFolder), zoneName)) {
            const QString folder = thermalFolder + QLatin1Char('/') + zone;
            if (!cpuZones.contains(readText(m_root, folder + QStringLiteral("/type"))))
                continue;
            const SensorKey key{folder + QStringLiteral("/temp"), 1000};
            const auto value = read(key);
            if (value && plausibleChipTemperature(*value))
                set.cpu.append(key);
        }
    }

    // Batteries give tenths of a degree.
    for (const QString &supply : m_root.list(powerSupplyFolder)) {
        const QString folder = powerSupplyFolder + QLatin1Char('/') + supply;
        if (readText(m_root, folder + QStringLiteral("/type")) != QLatin1String("Battery")
            || readText(m_root, folder + QStringLiteral("/scope")) == QLatin1String("Device"))
            continue;
        const SensorKey key{folder + QStringLiteral("/temp"), 10};
        const auto value = read(key);
        if (value && *value >= 5 && *value <= 80)
            set.battery.append(key);
    }
    return set;
}

std::optional<double> HwmonSensorSource::read(const SensorKey &key)
{
    const auto value = readNumber(m_root, key.id);
    if (!value || key.divisor == 0)
        return std::nullopt;
    return *value / key.divisor;
}

} // namespace Orlicat
