/*
 * Turns each connection path into the state the monitor's other parts read, and settles on one
 * offline reason from two sources: the path's own and a Wi-Fi radio found off. For each path
 * NetworkMonitor calls takeWiFiInterface, then publish, then setMeteredKind. The first two can't
 * swap places, since takeWiFiInterface compares the path with the connection state that publish
 * overwrites.
 */
#include "Monitors/Network/NetworkLink.h"

#include "Core/Observable.h"

#include <QCoreApplication>

namespace Orlicat {
namespace {

QString networkLabel()
{
    return QCoreApplication::translate("NetworkMonitor", "Network");
}

} // namespace

NetworkLink::NetworkLink(QObject *parent)
    : QObject(parent)
    , m_interfaceType(networkLabel())
{
}

QString NetworkLink::label(std::optional<InterfaceType> type)
{
    // A missing type counts as other and so gets the general "Network" label.
    switch (type.value_or(InterfaceType::other)) {
    case InterfaceType::wifi:
        return QStringLiteral("Wi-Fi");
    case InterfaceType::wiredEthernet:
        return QStringLiteral("Ethernet");
    case InterfaceType::cellular:
        return QCoreApplication::translate("NetworkMonitor", "Cellular");
    case InterfaceType::loopback:
    case InterfaceType::other:
        break;
    }
    return networkLabel();
}

bool NetworkLink::takeWiFiInterface(const ConnectionPath &path)
{
    if (m_isConnected == path.isConnected && m_wifiInterface == path.wifiInterface)
        return false;
    m_wifiInterface = path.wifiInterface;
    // The finding belonged to the earlier Wi-Fi state; m_offlineReason follows only when publish
    // recomputes it.
    m_wifiIsOff = false;
    return true;
}

void NetworkLink::publish(const ConnectionPath &path)
{
    m_hasPath = true;
    assignIfChanged(m_isConnected, path.isConnected, [&] { Q_EMIT isConnectedChanged(); });
    m_isWired = path.isWired;
    m_interfaceName = path.interfaceName;
    m_interfaceType = label(path.interfaceType);
    m_pathOfflineReason = path.offlineReason;
    updateOfflineReason();
}

void NetworkLink::setWiFiOff(bool off)
{
    if (off == m_wifiIsOff)
        return;
    m_wifiIsOff = off;
    updateOfflineReason();
}

bool NetworkLink::setMeteredKind(std::optional<MeteredKind> kind)
{
    if (kind == m_meteredKind)
        return false;
    m_meteredKind = kind;
    Q_EMIT meteredKindChanged();
    return true;
}

void NetworkLink::updateOfflineReason()
{
    std::optional<OfflineReason> reason;
    if (!m_isConnected) {
        reason = m_pathOfflineReason;
        // The path's own reason wins over the radio: wifiOff appears only when the path gave none.
        if (!reason && m_wifiIsOff)
            reason = OfflineReason::wifiOff;
    }
    m_offlineReason = reason;
}

} // namespace Orlicat
