/*
 * Keeps lists of devices and the Wi-Fi link current while at least one client wants them. Clients
 * are counted per scope; the first start() creates a shared timer, and the last stop() deletes it.
 * Each refresh reads the wanted scopes on a queue of its own, then assigns the results to the
 * members and signals those that changed. At most one read is in flight.
 */
#include "Monitors/System/DeviceMonitor.h"

#include "Core/Observable.h"

#include <QTimer>

#include <algorithm>

namespace Orlicat {
namespace {

// One read on the queue: only the scopes that were wanted hold a value.
struct DeviceReading
{
    std::optional<QList<USBDevice>> usb;
    std::optional<QList<BluetoothDevice>> bluetooth;
    std::optional<QList<AudioDevice>> audio;
    std::optional<QList<VolumeInfo>> volumes;
    // The outer optional tells whether Wi-Fi was read, the inner one whether there is a link, so a
    // lost link still reaches m_wifi.
    std::optional<std::optional<WiFiLink>> wifi;
};

} // namespace

DeviceMonitor::DeviceMonitor(std::shared_ptr<const DeviceReaders> readers, QObject *parent)
    : QObject(parent)
    , m_readers(readers ? std::move(readers) : LinuxDeviceReaders::system())
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.devices"), SerialQueue::Priority::Utility))
{
}

DeviceMonitor::~DeviceMonitor()
{
    stopAll();
    m_queue->abandon();
}

int DeviceMonitor::clientCount(Scope scope) const
{
    const auto it = m_clients.find(scope);
    return it == m_clients.end() ? 0 : it->second;
}

void DeviceMonitor::start(Scope scope)
{
    // Counted before the refresh, which reads only scopes that have a client.
    m_clients[scope] = clientCount(scope) + 1;
    refresh();
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(refreshIntervalMs);
    m_timer->setTimerType(Qt::CoarseTimer); // half a second of slack in three
    connect(m_timer, &QTimer::timeout, this, &DeviceMonitor::refresh);
    m_timer->start();
}

void DeviceMonitor::stop(Scope scope)
{
    // Held at zero, so a stop without a matching start can't cancel a later client's start.
    m_clients[scope] = std::max(clientCount(scope) - 1, 0);
    const bool anyClient = std::any_of(m_clients.begin(), m_clients.end(), [](const auto &entry) { return entry.second > 0; });
    if (!anyClient)
        stopAll();
}

void DeviceMonitor::stopAll()
{
    m_clients.clear();
    delete m_timer;
    m_timer = nullptr;
}

void DeviceMonitor::refresh()
{
    // Requests made during a read collapse into one follow-up, which also covers a scope that was
    // started after this read was composed.
    if (m_readInFlight) {
        m_readAgain = true;
        return;
    }
    m_readInFlight = true;
    m_readAgain = false;
    // The counts are read here and passed on as plain values, so the queue never touches
    // m_clients.
    const bool inventoryWanted = clientCount(Scope::inventory) > 0;
    const bool wifiWanted = clientCount(Scope::wifi) > 0;
    // The readers block; they run on the devices queue, never here.
    m_queue->async(
        this, m_readers,
        [](auto &readers, bool inventoryWanted, bool wifiWanted) {
            DeviceReading reading;
            if (inventoryWanted) {
                // Audio comes first because the Bluetooth read takes its result.
                reading.audio = readers.readAudio();
                reading.usb = readers.readUSB();
                reading.bluetooth = readers.readBluetooth(*reading.audio);
                reading.volumes = readers.readVolumes();
            }
            if (wifiWanted)
                reading.wifi = readers.readWiFi();
            return reading;
        },
        [this](DeviceReading reading) {
            // Cleared before the follow-up below, which would otherwise only mark itself as
            // pending again.
            m_readInFlight = false;
            if (reading.usb)
                assignIfChanged(m_usb, std::move(*reading.usb), [this] { Q_EMIT usbChanged(); });
            if (reading.bluetooth)
                assignIfChanged(m_bluetooth, std::move(*reading.bluetooth), [this] { Q_EMIT bluetoothChanged(); });
            if (reading.audio)
                assignIfChanged(m_audio, std::move(*reading.audio), [this] { Q_EMIT audioChanged(); });
            if (reading.volumes)
                assignIfChanged(m_volumes, std::move(*reading.volumes), [this] { Q_EMIT volumesChanged(); });
            if (reading.wifi)
                assignIfChanged(m_wifi, std::move(*reading.wifi), [this] { Q_EMIT wifiChanged(); });
            // The clients may have left during the read; then the pending follow-up is dropped.
            const bool anyClient = std::any_of(m_clients.begin(), m_clients.end(),
                                               [](const auto &entry) { return entry.second > 0; });
            if (m_readAgain && anyClient)
                refresh();
        },
        inventoryWanted, wifiWanted);
}

} // namespace Orlicat
