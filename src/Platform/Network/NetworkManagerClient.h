#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// NetworkManager's view of the network, as read in one pass.
struct NetworkManagerState
{
    // A device of an active connection.
    struct Device
    {
        QString path;
        QString interface; // the IP interface when it has one, else the device's interface
        std::uint32_t deviceType = 0;

        bool operator==(const Device &) const = default;
    };
    // An active connection and the devices it runs over.
    struct Connection
    {
        QString path;
        QString id;
        QString type;
        bool isVpn = false;
        QList<Device> devices;

        bool operator==(const Connection &) const = default;
    };

    std::uint32_t state = 0;
    std::uint32_t connectivity = 0;
    std::uint32_t metered = 0;
    QString primaryConnection;
    QList<Connection> activeConnections; // the primary connection first
    bool wirelessEnabled = true;
    bool wirelessHardwareEnabled = true;

    bool operator==(const NetworkManagerState &) const = default;
};

// An access point's security as NetworkManager tells it (NM80211ApFlags and
// NM80211ApSecurityFlags of its WPA and RSN elements).
struct AccessPointSecurity
{
    static constexpr std::uint32_t privacy = 0x1;
    static constexpr std::uint32_t keyPsk = 0x100;
    static constexpr std::uint32_t key8021x = 0x200;
    static constexpr std::uint32_t keySae = 0x400;
    static constexpr std::uint32_t keyOwe = 0x800;
    static constexpr std::uint32_t keyOweTransition = 0x1000;
    static constexpr std::uint32_t keyEapSuiteB192 = 0x2000;

    std::uint32_t flags = 0;
    std::uint32_t wpaFlags = 0;
    std::uint32_t rsnFlags = 0;

    bool operator==(const AccessPointSecurity &) const = default;
};

// Reads NetworkManager over a D-Bus connection (the system bus, or a private
// bus in tests) and tells when its state may have changed. Reads block
// briefly and may run on any thread; signals are delivered on the thread
// the client lives on.
class NetworkManagerClient final : public QObject
{
    Q_OBJECT

public:
    // NMState, NMMetered and NMDeviceType values used here.
    static constexpr std::uint32_t stateConnectedSite = 60;
    static constexpr std::uint32_t meteredYes = 1;
    static constexpr std::uint32_t meteredGuessYes = 3;
    static constexpr std::uint32_t deviceEthernet = 1;
    static constexpr std::uint32_t deviceWifi = 2;
    static constexpr std::uint32_t deviceModem = 8;
    static constexpr std::uint32_t deviceLoopback = 32;

    explicit NetworkManagerClient(const QDBusConnection &bus, QObject *parent = nullptr);

    // NetworkManager runs on the bus.
    bool isAvailable() const;
    // None when NetworkManager does not answer.
    std::optional<NetworkManagerState> read() const;
    // The network name of the access point a Wi-Fi interface is joined to.
    std::optional<QString> ssid(const QString &interface) const;
    // The security of that access point.
    std::optional<AccessPointSecurity> accessPointSecurity(const QString &interface) const;

    // Whether the primary connection's proxy is configured automatically (PAC);
    // none when NetworkManager does not tell.
    std::optional<bool> usesProxyAutoConfig() const;

    // Starts listening for changes (idempotent); false when the bus refused.
    bool watch();

Q_SIGNALS:
    void changed();
    // An access point's signal strength changed (a percentage, so only a cue to read again).
    void strengthChanged();

private Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void onStateChanged();

private:
    // The properties of the access point a Wi-Fi interface is joined to.
    std::optional<QVariantMap> activeAccessPoint(const QString &interface) const;

    QDBusConnection m_bus;
    bool m_watching = false;
};

} // namespace Orlicat
