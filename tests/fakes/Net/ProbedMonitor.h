#pragma once

#include "Monitors/Network/NetworkMonitor.h"
#include "fakes/FakeClock.h"
#include "fakes/Net/FakeProbes.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orlicat::TestNet {

// The addressing a probed monitor's "eth0" gets.
struct TestNetwork
{
    QString ipv4 = "192.168.1.20";
    QString mask = "255.255.255.0";
    std::optional<QString> gateway = QString("192.168.1.1");
    QStringList dnsServers{"192.168.1.1"};
};

// A network monitor on fake platform and fake probes, connected through "eth0"
// with the address, gateway and name servers the test gives.
struct ProbedMonitor
{
    explicit ProbedMonitor(std::shared_ptr<const NetworkProbes> probes = {})
    {
        NetworkMonitor::Platform platform = fakes.platform();
        if (probes)
            platform.probes = std::move(probes);
        platform.speedTestIsIdle = [this] { return speedTestIdle; };
        monitor = std::make_unique<NetworkMonitor>(clock, std::move(platform));
        bool applied = false;
        monitor->onMeteredKind = [&applied](std::optional<MeteredKind>) { applied = true; };
        EXPECT_TRUE(TestSupport::spinUntil([&] { return applied && !monitor->detailsReader().isReading(); }));
        monitor->onMeteredKind = nullptr;
    }

    // Connects through "eth0" with `network` and waits until the monitor has read its details.
    void connect(const TestNetwork &network = TestNetwork())
    {
        // A read of the details still under way (after a report) reads the fakes on its queue.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor->detailsReader().isReading(); }));
        InterfaceAddress address;
        address.name = "eth0";
        address.family = InterfaceAddress::Family::ipv4;
        address.address = network.ipv4;
        address.netmask = network.mask;
        address.isUpAndRunning = true;
        fakes.details->addresses = QList<InterfaceAddress>{address};
        fakes.details->gateways.remove("eth0");
        if (network.gateway)
            fakes.details->gateways.insert("eth0", *network.gateway);
        fakes.details->globalDns = DnsConfiguration{network.dnsServers, {}};
        report(true);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor->detailsReader().isReading(); }));
    }

    void report(bool connected, const QString &interface = "eth0")
    {
        monitor->apply(ConnectionPath(PathSnapshot{connected,
                                                   {PathInterface{interface, InterfaceType::wiredEthernet}},
                                                   false, false, UnsatisfiedReason::notAvailable}));
    }

    // Runs the event loop until the run of pings, the router probe and the DNS check are over.
    bool settle()
    {
        return TestSupport::spinUntil([&] { return !monitor->pings().isMeasuring() && !monitor->routerProber().isProbing(); });
    }

    FakeClock clock;
    Fakes::FakeNetwork fakes;
    bool speedTestIdle = true;
    std::unique_ptr<NetworkMonitor> monitor;
};

} // namespace Orlicat::TestNet
