/*
 * Fills one value from the network monitor's parts when it is constructed, and keeps only the
 * newest stretch of the Wi-Fi signal history.
 */
#include "Alerts/NetworkReading.h"

#include "Monitors/Network/NetworkMonitor.h"

namespace Orlicat {

NetworkReading::NetworkReading(const NetworkMonitor &monitor)
    : isConnected(monitor.link().isConnected())
    , targets(monitor.pings().targets())
    , router(monitor.routerProber().router())
    , dns(monitor.dnsChecker().dns())
    , hasVPN(!monitor.detailsReader().details().vpns.isEmpty())
    , offlineReason(monitor.link().offlineReason())
    , probesPaused(monitor.pingSchedule().configuredInterval() > 0 && monitor.pingSchedule().interval() == 0)
{
    // A record of an earlier metered link is not this link's.
    if (monitor.link().meteredKind())
        metered = monitor.meteredSessions().session();
    // With 30 samples the copy starts at index 18 and takes the last 12; with 12 or fewer the
    // whole list is taken.
    const QList<Sample> &history = monitor.wifi().signalHistory().samples();
    signal = history.size() > signalSamples ? history.mid(history.size() - signalSamples) : history;
}

} // namespace Orlicat
