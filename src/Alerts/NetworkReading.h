#pragma once

#include "Core/TimeSeries.h"
#include "Monitors/Network/MeteredSession.h"
#include "Monitors/Network/NetworkMonitorTypes.h"
#include "Monitors/Network/OfflineReason.h"

#include <QList>

#include <optional>

namespace Orlicat {

class NetworkMonitor;

// A copy of the network monitor's state, taken once per network evaluation
// so that every step of it sees the same values.
struct NetworkReading
{
    // The most recent Wi-Fi signal samples kept.
    static constexpr int signalSamples = 12;

    NetworkReading() = default;
    explicit NetworkReading(const NetworkMonitor &monitor);

    bool isConnected = false;
    QList<PingTarget> targets; // the first is the primary target
    std::optional<RouterProbe> router;
    std::optional<DNSCheck> dns;
    bool hasVPN = false;
    std::optional<OfflineReason> offlineReason;
    std::optional<MeteredSession> metered; // only while the link is metered
    bool probesPaused = false;             // automatic pings paused on a metered link
    QList<Sample> signal;                  // RSSI in dBm, oldest first
};

} // namespace Orlicat
