/*
 * Reads Wi-Fi power, signal and network name on Linux, and announces signal levels while
 * monitoring is on. A reading settles the interface first, then the power, and goes on to signal
 * and name only if both allow it. Levels come from the kernel for readings and announcements
 * alike; NetworkManager adds the name, its own view of the power and the cue to announce. Without
 * its client, readings still work but monitoring cannot start.
 */
#include "Platform/Network/WiFiBackend.h"

#include "Core/MachineFormat.h"
#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/NetworkManagerClient.h"

#include <cmath>

namespace Orlicat {

namespace WiFiFiles {

std::optional<int> signalLevel(const SysRoot &root, const QString &interface)
{
    // Two header lines, then "wlan0: 0000   54.  -56.  -256  ...": status, link, level, noise.
    const std::optional<QByteArray> text = root.read(QStringLiteral("/proc/net/wireless"));
    if (!text)
        return std::nullopt;
    // The colon belongs to the match: without it, wlan1 would also accept the line of wlan10.
    const QByteArray prefix = interface.toLocal8Bit() + ':';
    for (const QByteArray &rawLine : text->split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(prefix))
            continue;
        // simplified() folds the column padding into single spaces, so the fields can be counted:
        // the sample line above gives "-56." as field 2, and -56 once the dot is cut.
        const QByteArrayList fields = line.mid(prefix.size()).simplified().split(' ');
        if (fields.size() < 3)
            return std::nullopt;
        QByteArray level = fields[2];
        if (level.endsWith('.'))
            level.chop(1);
        const std::optional<double> value = MachineFormat::parseDouble(std::string_view(level.constData(), size_t(level.size())));
        if (!value)
            return std::nullopt;
        // Whole dBm first, so that "-.5" or "0.5" cannot pass as a level of 0 or -256.
        const double whole = std::trunc(*value);
        // Old drivers give an unsigned byte: 256 − |dBm|.
        if (whole > 0 && whole < 256)
            return int(whole) - 256;
        // An unsigned 200 has already left as 200 - 256 = -56. Zero, and anything from 256 up or
        // from -256 down, fits neither range and gives none.
        if (whole < 0 && whole > -256)
            return int(whole);
        return std::nullopt;
    }
    return std::nullopt;
}

bool isWlanBlocked(const SysRoot &root)
{
    const QString folder = QStringLiteral("/sys/class/rfkill");
    for (const QString &entry : root.list(folder)) {
        const QString base = folder + QLatin1Char('/') + entry + QLatin1Char('/');
        if (root.readLine(base + QStringLiteral("type")) != QByteArray("wlan"))
            continue;
        // One blocked wlan switch is enough, soft or hard, even if another is free.
        if (root.readLine(base + QStringLiteral("soft")) == QByteArray("1")
            || root.readLine(base + QStringLiteral("hard")) == QByteArray("1"))
            return true;
    }
    return false;
}

} // namespace WiFiFiles

LinuxWiFiBackend::LinuxWiFiBackend(SysRoot root, std::shared_ptr<NetworkManagerClient> networkManager, QObject *parent)
    : WiFiBackend(parent)
    , m_root(std::move(root))
    , m_networkManager(std::move(networkManager))
{
}

std::optional<WiFiReading> LinuxWiFiBackend::read(const std::optional<QString> &interface, bool readsName) const
{
    QString name;
    if (interface) {
        if (!KernelNetwork::isWireless(m_root, *interface))
            return std::nullopt;
        name = *interface;
    } else {
        // This search only proves that a wireless interface exists. The name it finds goes unused,
        // because a call without an interface returns before signal and name are read.
        for (const QString &candidate : KernelNetwork::interfaceNames(m_root)) {
            if (KernelNetwork::isWireless(m_root, candidate)) {
                name = candidate;
                break;
            }
        }
        if (name.isEmpty())
            return std::nullopt;
    }
    WiFiReading reading;
    reading.isPoweredOn = !WiFiFiles::isWlanBlocked(m_root);
    // NetworkManager is asked only when rfkill reports no block, so it can turn the power off but
    // never back on. If it gives no state, the rfkill result stands.
    if (reading.isPoweredOn && m_networkManager) {
        if (const std::optional<NetworkManagerState> state = m_networkManager->read())
            reading.isPoweredOn = state->wirelessEnabled && state->wirelessHardwareEnabled;
    }
    if (!interface || !reading.isPoweredOn)
        return reading;
    reading.rssi = WiFiFiles::signalLevel(m_root, name);
    if (readsName && m_networkManager)
        reading.ssid = m_networkManager->ssid(name);
    return reading;
}

bool LinuxWiFiBackend::startMonitoring()
{
    if (!m_networkManager || !m_networkManager->watch())
        return false;
    // The kept connection stops a second start from announcing each change twice. stopMonitoring()
    // clears it so that a later start connects again.
    if (!m_strength)
        m_strength = connect(m_networkManager.get(), &NetworkManagerClient::strengthChanged, this,
                             &LinuxWiFiBackend::announce);
    return true;
}

void LinuxWiFiBackend::stopMonitoring()
{
    disconnect(m_strength);
    m_strength = {};
}

// Takes nothing from the signal about which access point changed, so one cue announces each
// wireless interface that has a readable level, changed or not.
void LinuxWiFiBackend::announce()
{
    // The access point's strength is a percentage: the level in dBm is read from the kernel.
    for (const QString &name : KernelNetwork::interfaceNames(m_root)) {
        if (!KernelNetwork::isWireless(m_root, name))
            continue;
        if (const std::optional<int> level = WiFiFiles::signalLevel(m_root, name))
            Q_EMIT linkQualityChanged(name, *level);
    }
}

} // namespace Orlicat
