#pragma once

#include "Monitors/Network/ConnectionPath.h"
#include "Readings/MeteredSession.h"
#include "Readings/OfflineReason.h"

#include <QObject>
#include <QString>

#include <optional>

namespace Orlicat {

// What the current path says: connected or not, through which interface,
// metered or not, and why the computer is offline. Lives on the main thread.
class NetworkLink final : public QObject
{
    Q_OBJECT

public:
    explicit NetworkLink(QObject *parent = nullptr);

    bool isConnected() const { return m_isConnected; }
    // The first path has been read: until then `isConnected` is a guess.
    bool hasPath() const { return m_hasPath; }
    std::optional<QString> interfaceName() const { return m_interfaceName; }
    // The Wi-Fi interface in use; none on any other link.
    std::optional<QString> wifiInterface() const { return m_wifiInterface; }
    QString interfaceType() const { return m_interfaceType; }
    bool isWired() const { return m_isWired; }
    std::optional<OfflineReason> offlineReason() const { return m_offlineReason; }
    std::optional<MeteredKind> meteredKind() const { return m_meteredKind; }

    // Takes the path's Wi-Fi interface; true when the Wi-Fi state changed (another
    // interface, or a connection come or gone), which forgets that Wi-Fi is off.
    bool takeWiFiInterface(const ConnectionPath &path);
    // Publishes the path's connection, interface and offline reason.
    void publish(const ConnectionPath &path);
    // Whether the Wi-Fi radio was found off, one reason to be offline.
    void setWiFiOff(bool off);
    // True when the kind changed.
    bool setMeteredKind(std::optional<MeteredKind> kind);

    // Label of an interface type: "Wi-Fi", "Ethernet", or the localised "Cellular" or "Network".
    static QString label(std::optional<InterfaceType> type);

Q_SIGNALS:
    void isConnectedChanged();
    void meteredKindChanged();

private:
    void updateOfflineReason();

    bool m_isConnected = true;
    bool m_hasPath = false;
    std::optional<QString> m_interfaceName;
    std::optional<QString> m_wifiInterface;
    QString m_interfaceType;
    bool m_isWired = false;
    std::optional<OfflineReason> m_offlineReason;
    std::optional<OfflineReason> m_pathOfflineReason;
    bool m_wifiIsOff = false;
    std::optional<MeteredKind> m_meteredKind;
};

} // namespace Orlicat
