/*
 * Gathers what the monitor's parts hold at this moment into one NetworkReading. Fields behind a
 * condition, such as the metered session and the public addresses, keep their defaults when it
 * fails. The parts live on the main thread, so this belongs there too.
 */
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingRounds.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Settings/SettingsDefault.h"

namespace Orlicat {

NetworkReading NetworkMonitor::reading() const
{
    NetworkReading reading;
    reading.isConnected = link().isConnected();
    reading.targets = pings().targets();
    reading.router = routerProber().router();
    reading.dns = dnsChecker().dns();
    reading.hasVPN = !detailsReader().details().vpns.isEmpty();
    reading.offlineReason = link().offlineReason();
    // Paused means pings are configured but the interval in force is 0: 5 configured and 0 in
    // force gives true, 0 configured gives false.
    reading.probesPaused = pingSchedule().configuredInterval() > 0 && pingSchedule().interval() == 0;
    // A record of an earlier metered link is not this link's.
    if (link().meteredKind())
        reading.metered = meteredSessions().session();
    const QList<Sample> &history = wifi().signalHistory().samples();
    // Keeps only the tail of a long history: if the limit were 60, 100 samples would be cut from
    // index 40 on.
    reading.signal = history.size() > NetworkReading::signalSamples
        ? history.mid(history.size() - NetworkReading::signalSamples)
        : history;
    reading.hasPath = link().hasPath();
    reading.meteredKind = link().meteredKind();
    reading.downloadBytesPerSecond = throughput().downloadBytesPerSecond();
    reading.uploadBytesPerSecond = throughput().uploadBytesPerSecond();
    reading.interfaceType = link().interfaceType();
    reading.interfaceName = link().interfaceName();
    reading.wifiRSSI = wifi().rssi();
    reading.wifiName = wifi().name();
    const NetworkDetails &details = detailsReader().details();
    // Needs reading.targets filled above. Only a host that askedAddress maps to something else
    // gets an entry, so the map stays empty on links that aren't IPv6-only.
    if (details.isIPv6Only()) {
        QStringList hosts;
        for (const PingTarget &target : std::as_const(reading.targets))
            hosts.append(target.host);
        const QHash<QString, QString> twins = SettingsDefault::ipv6Twins(hosts);
        for (const QString &host : std::as_const(hosts)) {
            const QString asked = PingRounds::askedAddress(host, twins, true);
            if (asked != host)
                reading.askedAddresses.insert(host, asked);
        }
    }
    reading.gateway = details.gateway;
    reading.dnsServers = details.dnsServers;
    reading.vpns = details.vpns;
    reading.vpnNames = details.vpnNames();
    reading.pingInterval = pingSchedule().interval();
    // PublicAddressLookup offers no getters, so the state is read from the concrete
    // PublicIPLookup; with NoPublicAddressLookup the cast gives null and the block is skipped.
    if (const auto *lookup = dynamic_cast<const PublicIPLookup *>(&detailsReader().publicIP())) {
        reading.publicIPEnabled = lookup->isEnabled();
        reading.publicIPv4 = lookup->ipv4();
        reading.publicIPv6 = lookup->ipv6();
        reading.publicIPChecking = lookup->isChecking();
    }
    reading.wifiInterface = link().wifiInterface();
    reading.isWired = link().isWired();
    return reading;
}

} // namespace Orlicat
