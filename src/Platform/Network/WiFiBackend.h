#pragma once

#include "Platform/SysRoot.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace Orlicat {

class NetworkManagerClient;

// One direct reading of a Wi-Fi interface.
struct WiFiReading
{
    bool isPoweredOn = false;
    std::optional<int> rssi; // dBm, only when negative
    std::optional<QString> ssid;

    bool operator==(const WiFiReading &) const = default;
};

// Reads a Wi-Fi interface's power, signal and network name, and announces
// changes of link quality while monitoring is on.
class WiFiBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Blocks briefly; runs on the signal source's queue. `interface` absent
    // means the default Wi-Fi interface (power state only). None when there is
    // no such interface.
    virtual std::optional<WiFiReading> read(const std::optional<QString> &interface, bool readsName) const = 0;
    // False when announcements cannot be had.
    virtual bool startMonitoring() = 0;
    virtual void stopMonitoring() = 0;

Q_SIGNALS:
    // May be emitted on any thread.
    void linkQualityChanged(const QString &interface, int rssi);
    void connectionInterrupted();
};

// Linux: the signal level of /proc/net/wireless (dBm), the radio's power from
// rfkill and NetworkManager, the network name from NetworkManager; changes of
// an access point's strength in NetworkManager are the cue to announce.
class LinuxWiFiBackend final : public WiFiBackend
{
    Q_OBJECT

public:
    explicit LinuxWiFiBackend(SysRoot root = SysRoot::system(),
                              std::shared_ptr<NetworkManagerClient> networkManager = {}, QObject *parent = nullptr);

    std::optional<WiFiReading> read(const std::optional<QString> &interface, bool readsName) const override;
    bool startMonitoring() override;
    void stopMonitoring() override;

private:
    void announce();

    SysRoot m_root;
    std::shared_ptr<NetworkManagerClient> m_networkManager;
    QMetaObject::Connection m_strength;
};

namespace WiFiFiles {
// The signal level in dBm of `interface` in /proc/net/wireless; none when absent or not negative.
std::optional<int> signalLevel(const SysRoot &root, const QString &interface);
// Whether an rfkill switch blocks wireless LAN radios.
bool isWlanBlocked(const SysRoot &root);
} // namespace WiFiFiles

} // namespace Orlicat
