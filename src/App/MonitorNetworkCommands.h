#pragma once

#include "Intents/NetworkCommands.h"

namespace Orlicat {

class NetworkMonitor;

// The network commands as the network monitor carries them out; made a
// child of the monitor, it goes with it.
class MonitorNetworkCommands final : public NetworkCommands
{
    Q_OBJECT

public:
    explicit MonitorNetworkCommands(NetworkMonitor &network);

    // The monitor's one set of commands, made at the first call.
    static MonitorNetworkCommands &of(NetworkMonitor &network);

    bool isMeasuring() const override;
    std::optional<QDateTime> lastMeasuredAt() const override;
    void testNow() override;
    void refreshDetails() override;

private:
    NetworkMonitor &m_network;
};

} // namespace Orlicat
