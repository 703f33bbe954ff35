#pragma once

#include "Core/TimeSeries.h"
#include "Readings/MeteredSession.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Readings/OfflineReason.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The network's state at one moment: every step of an evaluation, and every
// view of a beat, sees the same values.
struct NetworkReading
{
    // The most recent Wi-Fi signal samples kept.
    static constexpr int signalSamples = 12;

    bool isConnected = false;
    QList<PingTarget> targets; // the first is the primary target
    // The address each target is asked by where it is another: its IPv6 twin on a link of IPv6 alone.
    QHash<QString, QString> askedAddresses;
    std::optional<RouterProbe> router;
    std::optional<DNSCheck> dns;
    bool hasVPN = false;
    std::optional<OfflineReason> offlineReason;
    std::optional<MeteredSession> metered; // only while the link is metered
    bool probesPaused = false;             // automatic pings paused on a metered link
    QList<Sample> signal;                  // RSSI in dBm, oldest first
    bool hasPath = false;                  // the first path report is in
    std::optional<MeteredKind> meteredKind;
    double downloadBytesPerSecond = 0;
    double uploadBytesPerSecond = 0;
    QString interfaceType;                // the link's kind, as the connection's label names it
    std::optional<QString> interfaceName; // the interface carrying the link
    std::optional<int> wifiRSSI;          // dBm, while on Wi-Fi
    std::optional<QString> wifiName;      // the Wi-Fi network's name
    std::optional<QString> gateway;
    QStringList dnsServers;
    QStringList vpns;                     // "name · interface" each
    QStringList vpnNames;
    double pingInterval = 0;              // seconds between automatic rounds; 0: on demand only
    bool publicIPEnabled = false;         // the public-address lookup is on
    std::optional<QString> publicIPv4;
    std::optional<QString> publicIPv6;
    bool publicIPChecking = false;        // a lookup is under way
    std::optional<QString> wifiInterface; // the Wi-Fi interface, whether or not it carries the link
    bool isWired = false;                 // the link runs over a cable
};

} // namespace Orlicat
