#include "Alerts/NetworkReading.h"

#include "Monitors/Network/NetworkMonitor.h"

namespace Orlicat {

NetworkReading::NetworkReading(const NetworkMonitor &monitor)
    : isConnected(monitor.isConnected())
    , targets(monitor.targets())
    , router(monitor.router())
    , dns(monitor.dns())
    , hasVPN(!monitor.details().vpns.isEmpty())
    , offlineReason(monitor.offlineReason())
    , probesPaused(monitor.configuredPingInterval() > 0 && monitor.pingInterval() == 0)
{
    // A record of an earlier metered link is not this link's.
    if (monitor.meteredKind())
        metered = monitor.session();
    const QList<Sample> &history = monitor.signalHistory().samples();
    signal = history.size() > signalSamples ? history.mid(history.size() - signalSamples) : history;
}

} // namespace Orlicat
