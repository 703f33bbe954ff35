#pragma once

#include "Core/AbandonableQueue.h"
#include "Platform/Devices/DeviceReaders.h"

#include <QList>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace Orlicat {

// Keeps the inventory of attached devices and the Wi-Fi link for the pages
// that show them, refreshing every 3 seconds only while a page is interested.
class DeviceMonitor final : public QObject
{
    Q_OBJECT
public:
    // What a page wants refreshed.
    enum class Scope { inventory, wifi };

    static constexpr int refreshIntervalMs = 3000;

    // `readers` defaults to the real machine's.
    explicit DeviceMonitor(std::shared_ptr<const DeviceReaders> readers = nullptr, QObject *parent = nullptr);
    ~DeviceMonitor() override;

    const QList<USBDevice> &usb() const { return m_usb; }
    const QList<BluetoothDevice> &bluetooth() const { return m_bluetooth; }
    const QList<AudioDevice> &audio() const { return m_audio; }
    const QList<VolumeInfo> &volumes() const { return m_volumes; }
    const std::optional<WiFiLink> &wifi() const { return m_wifi; }

    // Registers one more client of `scope`, reads at once and keeps the timer running.
    void start(Scope scope);
    // Removes one client of `scope` (never below 0); with no client left, stopAll().
    void stop(Scope scope);
    // Forgets every client and stops the timer.
    void stopAll();

    int clientCount(Scope scope) const;
    bool isRefreshing() const { return m_timer != nullptr; }

Q_SIGNALS:
    void usbChanged();
    void bluetoothChanged();
    void audioChanged();
    void volumesChanged();
    void wifiChanged();

private:
    // One background read of the wanted scopes, published on the main thread.
    // A refresh asked for while one runs is merged into a single read after it.
    void refresh();

    std::shared_ptr<const DeviceReaders> m_readers;
    QList<USBDevice> m_usb;
    QList<BluetoothDevice> m_bluetooth;
    QList<AudioDevice> m_audio;
    QList<VolumeInfo> m_volumes;
    std::optional<WiFiLink> m_wifi;
    std::map<Scope, int> m_clients;
    QTimer *m_timer = nullptr;
    bool m_readInFlight = false;
    bool m_readAgain = false;
    // Readers may wait seconds on a slow service: the queue is abandoned at destruction, never awaited.
    std::unique_ptr<AbandonableQueue> m_queue;
};

} // namespace Orlicat
