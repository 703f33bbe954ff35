/*
 * Reads the figures that sysfs publishes for graphics cards and finds a readable name for each
 * card. accelerators() reads everything afresh on each call and hands out the card's device folder
 * as its id; model() takes that id back to find the folder's uevent file. The PCI ids in it lead
 * through pciDeviceName() to a name, with the driver's name as fallback. Found names stay in
 * m_names, which a const method fills without a lock, so calls to model() must not overlap.
 */
#include "Platform/Graphics/GPUStatistics.h"

#include "Core/MachineFormat.h"

#include <QFile>
#include <QRegularExpression>

namespace Orlicat {

namespace {

std::optional<std::uint64_t> readUInt(const SysRoot &root, const QString &path)
{
    const auto line = root.readLine(path);
    if (!line)
        return std::nullopt;
    return MachineFormat::parseUInt(std::string_view(line->constData(), size_t(line->size())));
}

// "KEY=value" lines of a sysfs uevent file.
std::optional<QByteArray> ueventValue(const QByteArray &uevent, const QByteArray &key)
{
    for (const QByteArray &line : uevent.split('\n')) {
        // The '=' has to follow the key directly, so "DRIVER" does not match a line "DRIVER_X=1".
        // The size test comes first because at() needs a valid index.
        if (line.startsWith(key) && line.size() > key.size() && line.at(key.size()) == '=')
            return line.mid(key.size() + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

DrmGPUStatisticsSource::DrmGPUStatisticsSource(SysRoot root, QString pciIdsPath)
    : m_root(std::move(root))
    , m_pciIdsPath(std::move(pciIdsPath))
{
}

std::optional<QList<GPUAccelerator>> DrmGPUStatisticsSource::accelerators() const
{
    static const QRegularExpression card(QStringLiteral("^card[0-9]+$"));
    const QString drm = QStringLiteral("/sys/class/drm");
    // No DRM folder counts as a failed lookup; a folder without cards gives an empty list instead.
    if (!m_root.exists(drm))
        return std::nullopt;

    QList<GPUAccelerator> result;
    for (const QString &name : m_root.list(drm)) {
        if (!card.match(name).hasMatch())
            continue; // connectors such as card0-DP-1
        GPUAccelerator accelerator;
        accelerator.id = drm + QLatin1Char('/') + name + QStringLiteral("/device");
        const QString &device = accelerator.id;

        GPUPerformanceStatistics statistics;
        bool any = false;
        // Asking a sleeping discrete GPU how busy it is may wake it up; asleep, it is idle.
        const bool asleep = m_root.readLine(device + QStringLiteral("/power/runtime_status")) == QByteArray("suspended");
        // Only the file's existence is tested here, not its content. Without the file a sleeping
        // card gets no figure rather than a made-up 0.
        if (asleep && m_root.exists(device + QStringLiteral("/gpu_busy_percent"))) {
            statistics.utilizationPercent = 0;
            any = true;
        } else if (const auto busy = readUInt(m_root, device + QStringLiteral("/gpu_busy_percent"))) {
            statistics.utilizationPercent = double(*busy);
            any = true;
        }
        // Memory the device holds: its own VRAM plus the system memory it has
        // mapped through the GTT.
        const auto vramUsed = readUInt(m_root, device + QStringLiteral("/mem_info_vram_used"));
        const auto gttUsed = readUInt(m_root, device + QStringLiteral("/mem_info_gtt_used"));
        if (vramUsed || gttUsed) {
            // 300 bytes of VRAM and 200 mapped give 500; when only one file is readable, the other
            // counts as 0.
            statistics.inUseMemoryBytes = vramUsed.value_or(0) + gttUsed.value_or(0);
            any = true;
        }
        // The memory set aside for the device (its VRAM, or an APU's carve-out).
        if (const auto vramTotal = readUInt(m_root, device + QStringLiteral("/mem_info_vram_total"))) {
            statistics.allocatedMemoryBytes = *vramTotal;
            any = true;
        }
        if (any)
            accelerator.statistics = statistics;
        // A card without any figure is listed too, so that model() can still be asked for its
        // name.
        result.append(accelerator);
    }
    return result;
}

GPUModelValue DrmGPUStatisticsSource::model(const QString &id) const
{
    if (const auto cached = m_names.constFind(id); cached != m_names.constEnd())
        return *cached;

    const auto uevent = m_root.read(id + QStringLiteral("/uevent"));
    if (!uevent)
        return std::monostate{};
    QString name;
    if (const auto pciID = ueventValue(*uevent, "PCI_ID")) {
        // "1002:73BF" becomes "1002" and "73bf". The lower case matters because the database
        // writes its ids that way and pciDeviceName() compares bytes exactly.
        const QList<QByteArray> parts = pciID->toLower().split(':');
        QFile database(m_pciIdsPath);
        if (parts.size() == 2 && database.open(QIODevice::ReadOnly)) {
            if (const auto found = pciDeviceName(database.readAll(), parts.at(0), parts.at(1)))
                name = *found;
        }
    }
    if (name.isEmpty()) {
        if (const auto driver = ueventValue(*uevent, "DRIVER"))
            name = QString::fromUtf8(*driver);
    }
    if (name.isEmpty())
        return std::monostate{};
    // Only a found name is kept, so a failed lookup is tried again on the next call. A driver's
    // name is kept as well, and the database is then not consulted again for that card.
    m_names.insert(id, name);
    return name;
}

std::optional<QString> pciDeviceName(const QByteArray &database, const QByteArray &vendor,
                                     const QByteArray &device)
{
    // Vendors start a line ("1002  Name"), their devices follow indented by one
    // tab ("\t73bf  Name"), subsystems by two.
    bool inVendor = false;
    qsizetype start = 0;
    while (start < database.size()) {
        qsizetype end = database.indexOf('\n', start);
        // A last line without a newline runs to the end of the text; start then lies past the end
        // and the loop stops.
        if (end < 0)
            end = database.size();
        const QByteArrayView line(database.constData() + start, end - start);
        start = end + 1;
        if (line.isEmpty() || line.front() == '#')
            continue;
        if (line.front() != '\t') {
            // The next unindented line closes the vendor's block. Device ids are unique only
            // within a vendor, so a match further on would name another device.
            if (inVendor)
                return std::nullopt;
            // The space after the id rules out a longer id that merely begins with it, and the
            // size test keeps at() in range.
            inVendor = line.startsWith(vendor) && line.size() > vendor.size() + 1
                       && line.at(vendor.size()) == ' ';
            continue;
        }
        // The size test guards at(1); a second tab there marks a subsystem, whose ids are not
        // device ids.
        if (!inVendor || line.size() < 2 || line.at(1) == '\t')
            continue;
        const QByteArrayView rest = line.sliced(1);
        if (rest.startsWith(device) && rest.size() > device.size() + 1 && rest.at(device.size()) == ' ')
            return QString::fromUtf8(rest.sliced(device.size()).trimmed());
    }
    return std::nullopt;
}

} // namespace Orlicat
