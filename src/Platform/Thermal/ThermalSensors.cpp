/*
 * Finds temperature and fan files in sysfs and reads them through keys that survive renumbering.
 * discover() goes through the hwmon chips, then the thermal zones if no chip gave a processor
 * temperature, then the batteries. An hwmon key holds the chip's name and device instead of its
 * hwmonN folder, and read() turns it back into a folder through m_chipFolders. findChips() fills
 * that map, both at discovery and when a remembered folder no longer fits. Keys for zones and
 * batteries are plain paths.
 */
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
    // The view borrows the bytes of `line`, which must stay alive until parsing is done.
    return MachineFormat::parseDouble(std::string_view(line->constData(), size_t(line->size())));
}

// A missing file and an empty one both give an empty text, so callers can compare without a
// separate check.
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
        // The pattern's first group must capture the digits. Names that do not match are dropped.
        if (match.hasMatch())
            result.append({match.captured(1).toInt(), name});
    }
    // Folder listings come in text order, which puts "hwmon10" before "hwmon2"; comparing the
    // numbers puts 2 first.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return result;
}

// A key of a chip's file: "hwmon:<chip>/<file>", <chip> as chipOf() gives it.
const QString hwmonKeyPrefix = QStringLiteral("hwmon:");

// The chip "coretemp|/sys/devices/platform/coretemp.0" with the file "temp1_input" gives
// "hwmon:coretemp|/sys/devices/platform/coretemp.0/temp1_input".
QString hwmonKey(const QString &chip, const QString &file)
{
    return hwmonKeyPrefix + chip + QLatin1Char('/') + file;
}

// The chip and the file of an hwmon key; none for other keys.
std::optional<std::pair<QString, QString>> splitHwmonKey(const QString &id)
{
    if (!id.startsWith(hwmonKeyPrefix))
        return std::nullopt;
    // The chip part contains a device path with slashes of its own, so only the last slash marks
    // where the file name starts.
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    if (slash < hwmonKeyPrefix.size())
        return std::nullopt;
    return std::pair(id.mid(hwmonKeyPrefix.size(), slash - hwmonKeyPrefix.size()), id.mid(slash + 1));
}

// The part before the first '|': "coretemp|/sys/devices/platform/coretemp.0" gives "coretemp".
QString chipName(const QString &chip)
{
    return chip.section(QLatin1Char('|'), 0, 0);
}

// Both bounds are exclusive, so a sensor reporting 0 is left out. Only discover() applies this;
// later readings of a chosen key are not filtered.
bool plausibleChipTemperature(double celsius)
{
    return celsius > 5 && celsius < 125;
}

enum class ChipKind { cpu, gpu, other };

// The name must match exactly. A chip of kind `other` still contributes its fans, but its
// temperatures are not used.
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
    // None means neither folder exists, and batteries are then not looked at. Folders without
    // usable sensors give an empty set instead.
    if (!m_root.exists(hwmonFolder) && !m_root.exists(thermalFolder))
        return std::nullopt;

    static const QRegularExpression hwmonName(QStringLiteral("^hwmon([0-9]+)$"));
    static const QRegularExpression tempInput(QStringLiteral("^temp([0-9]+)_input$"));
    static const QRegularExpression fanInput(QStringLiteral("^fan([0-9]+)_input$"));
    static const QRegularExpression zoneName(QStringLiteral("^thermal_zone([0-9]+)$"));

    ThermalSensorSet set;
    // Has to run before the loop, which accepts a chip only if the map names its folder, and
    // before read(), which looks keys up in the same map.
    findChips();
    for (const auto &[number, folderName] : numbered(m_root.list(hwmonFolder), hwmonName)) {
        const QString folder = hwmonFolder + QLatin1Char('/') + folderName;
        const QString chip = chipOf(folder);
        // Two chips alike in name and device can't be told apart once renumbered: the first one stands.
        if (m_chipFolders.value(chip) != folder)
            continue;
        const QStringList files = m_root.list(folder);
        const ChipKind kind = chipKind(chipName(chip));
        if (kind != ChipKind::other) {
            for (const auto &[index, file] : numbered(files, tempInput)) {
                // hwmon gives thousandths of a degree: 45000 divided by 1000 is 45.
                const SensorKey key{hwmonKey(chip, file), 1000};
                const auto value = read(key);
                if (value && plausibleChipTemperature(*value))
                    (kind == ChipKind::cpu ? set.cpu : set.gpu).append(key);
            }
        }
        for (const auto &[index, file] : numbered(files, fanInput)) {
            FanKeys fan{SensorKey{hwmonKey(chip, file)}, std::nullopt, std::nullopt};
            // Only a failed read drops the fan; one standing still at 0 is kept.
            if (!read(fan.current))
                continue;
            // The limits are optional. For index 2 the loop looks for "fan2_min" and "fan2_max"
            // and fills the matching member through its pointer; the files are checked for
            // presence, not read.
            for (const auto &[limit, key] : {std::pair(QStringLiteral("fan%1_min"), &fan.min),
                                             std::pair(QStringLiteral("fan%1_max"), &fan.max)}) {
                if (files.contains(limit.arg(index)))
                    *key = SensorKey{hwmonKey(chip, limit.arg(index))};
            }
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
            // This key has no "hwmon:" prefix, so read() opens the path as it stands. Zones also
            // count in thousandths.
            const SensorKey key{folder + QStringLiteral("/temp"), 1000};
            const auto value = read(key);
            if (value && plausibleChipTemperature(*value))
                set.cpu.append(key);
        }
    }

    // Batteries give tenths of a degree.
    for (const QString &supply : m_root.list(powerSupplyFolder)) {
        const QString folder = powerSupplyFolder + QLatin1Char('/') + supply;
        // Scope "Device" marks the battery of a peripheral, such as a wireless mouse, which says
        // nothing of this machine. Without a scope file the text is empty and the battery is kept.
        if (readText(m_root, folder + QStringLiteral("/type")) != QLatin1String("Battery")
            || readText(m_root, folder + QStringLiteral("/scope")) == QLatin1String("Device"))
            continue;
        // A raw 312 becomes 31.2 degrees.
        const SensorKey key{folder + QStringLiteral("/temp"), 10};
        const auto value = read(key);
        // Unlike for chips, the bounds themselves, 5 and 80, are accepted.
        if (value && *value >= 5 && *value <= 80)
            set.battery.append(key);
    }
    return set;
}

std::optional<double> HwmonSensorSource::read(const SensorKey &key)
{
    // A zero divisor gives none instead of an infinite or undefined reading.
    if (key.divisor == 0)
        return std::nullopt;
    QString path = key.id;
    // An hwmon key is translated to the chip's present folder at each read; other keys are already
    // paths.
    if (const auto chipAndFile = splitHwmonKey(key.id)) {
        const std::optional<QString> folder = folderOf(chipAndFile->first);
        if (!folder)
            return std::nullopt;
        path = *folder + QLatin1Char('/') + chipAndFile->second;
    }
    const auto value = readNumber(m_root, path);
    if (!value)
        return std::nullopt;
    return *value / key.divisor;
}

// The name alone would confuse two chips of the same driver, so the resolved path of the device
// behind the chip is added. The hwmonN number is left out because it can change between loads.
QString HwmonSensorSource::chipOf(const QString &folder) const
{
    // Chips without a device of their own (virtual ones) go by their name alone.
    return readText(m_root, folder + QStringLiteral("/name")) + QLatin1Char('|')
        + m_root.resolvedPath(folder + QStringLiteral("/device")).value_or(QString());
}

void HwmonSensorSource::findChips()
{
    static const QRegularExpression hwmonName(QStringLiteral("^hwmon([0-9]+)$"));
    // Starting from an empty map makes sure that a chip which went away leaves no folder behind.
    m_chipFolders.clear();
    for (const auto &[number, folderName] : numbered(m_root.list(hwmonFolder), hwmonName)) {
        const QString folder = hwmonFolder + QLatin1Char('/') + folderName;
        const QString chip = chipOf(folder);
        if (!m_chipFolders.contains(chip)) // of two alike, the lower number
            m_chipFolders.insert(chip, folder);
    }
}

// Tries the remembered folder first and rescans once if its name no longer fits. A chip that is
// gone gives none, and each further read of its keys scans again.
std::optional<QString> HwmonSensorSource::folderOf(const QString &chip)
{
    // Only the name is checked at every read, as it costs one small read: a
    // number taken over by a chip of the same name is set right by the next
    // discovery, which follows every hwmon event.
    const auto known = m_chipFolders.constFind(chip);
    if (known != m_chipFolders.cend() && readText(m_root, *known + QStringLiteral("/name")) == chipName(chip))
        return *known;
    findChips();
    // The rescan cleared and refilled the map, so the earlier iterator must not be used any more.
    const auto found = m_chipFolders.constFind(chip);
    if (found == m_chipFolders.cend())
        return std::nullopt;
    return *found;
}

} // namespace Orlicat
