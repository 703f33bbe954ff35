/*
 * Passes the network commands on to the monitor's ping rounds and details reader, and relays the
 * rounds' change signals as its own. It caches nothing, so the getters answer with what the rounds
 * hold at that moment.
 */
#include "App/MonitorNetworkCommands.h"

#include "Monitors/Network/NetworkMonitor.h"

namespace Orlicat {

MonitorNetworkCommands::MonitorNetworkCommands(NetworkMonitor &network)
    : NetworkCommands(&network)
    , m_network(network)
{
    connect(&network.pings(), &PingRounds::isMeasuringChanged, this, &NetworkCommands::isMeasuringChanged);
    connect(&network.pings(), &PingRounds::lastMeasuredAtChanged, this, &NetworkCommands::lastMeasuredAtChanged);
}

MonitorNetworkCommands &MonitorNetworkCommands::of(NetworkMonitor &network)
{
    // The monitor's direct children serve as the registry: a set made earlier is found here, which
    // keeps a second one from being created.
    if (auto *made = network.findChild<MonitorNetworkCommands *>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new MonitorNetworkCommands(network);
}

bool MonitorNetworkCommands::isMeasuring() const
{
    return m_network.pings().isMeasuring();
}

std::optional<QDateTime> MonitorNetworkCommands::lastMeasuredAt() const
{
    return m_network.pings().lastMeasuredAt();
}

void MonitorNetworkCommands::testNow()
{
    m_network.pings().send(3, true);
}

void MonitorNetworkCommands::refreshDetails()
{
    m_network.detailsReader().refresh();
}

} // namespace Orlicat
