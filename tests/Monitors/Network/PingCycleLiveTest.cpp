#include "Monitors/Network/NetworkMonitor.h"
#include "Core/UniqueFd.h"

#include "fakes/Net/FakeNameServer.h"
#include "fakes/Net/PrivateNetworkThread.h"
#include "fakes/Net/ProbedMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

using namespace Orlicat;
using TestNet::PrivateNetworkThread;
using TestNet::ProbedMonitor;

namespace {

// The computer's side of a private network that holds only loopback: the target,
// the gateway and the name server are all 127.0.0.1.
const TestNet::TestNetwork loopbackOnly{"127.0.0.1", "255.0.0.0", QString("127.0.0.1"), {"127.0.0.1"}};

// Runs one requested run of pings and waits for the router probe and DNS check too.
void measure(ProbedMonitor &probed)
{
    probed.monitor->pings().setTargets({"127.0.0.1"});
    probed.monitor->pings().send(1, true);
    ASSERT_TRUE(probed.settle());
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const auto &router = probed.monitor->routerProber().router();
        return router && (router->measuredAt || router->isBlocked) && probed.monitor->dnsChecker().dns();
    }));
}

} // namespace

TEST(PingCycleLiveTest, MeasuresLoopbackByEchoInAPrivateNetwork)
{
    auto network = std::make_shared<PrivateNetworkThread>(TestNet::PrivateNetworkSetup{});
    if (network->failure())
        GTEST_SKIP() << "no private network namespace: " << network->failure()->toStdString();
    std::unique_ptr<TestNet::FakeNameServer> server;
    network->run([&] { server = std::make_unique<TestNet::FakeNameServer>(TestNet::FakeNameServer::Behaviour::nameError); });
    ASSERT_TRUE(server->address());

    ProbedMonitor probed(std::make_shared<TestNet::PrivateNetworkProbes>(network, server->address()));
    probed.connect(loopbackOnly);
    measure(probed);

    NetworkMonitor &monitor = *probed.monitor;
    EXPECT_EQ(monitor.pings().lastMeasuredAt(), probed.clock.now());
    const PingTarget &target = monitor.pings().targets()[0];
    ASSERT_TRUE(target.latencyMs);
    EXPECT_GE(*target.latencyMs, 0);
    EXPECT_EQ(target.method, LatencyMethod::icmp);
    EXPECT_EQ(target.lossPercent, 0);
    EXPECT_EQ(target.icmpMisses, 0);

    ASSERT_TRUE(monitor.routerProber().router()->latencyMs);
    EXPECT_TRUE(monitor.routerProber().router()->hasAnswered);
    EXPECT_EQ(monitor.dnsChecker().dns()->outcome.kind, DNSProbe::Outcome::Kind::answered);
    EXPECT_EQ(server->queries(), 2); // a made-up name and the root

    // A short detailed test over the same echo sockets.
    monitor.latencyTest().run(3);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.latencyTest().result().has_value(); }));
    EXPECT_EQ(monitor.latencyTest().result()->received, 3);
    EXPECT_TRUE(monitor.latencyTest().result()->jitterMs);
}

TEST(PingCycleLiveTest, RefusedEchoSocketsFallBackToTCPAndBlockOnlyTheRouter)
{
    auto network = std::make_shared<PrivateNetworkThread>(TestNet::PrivateNetworkSetup{.pingAllowed = false});
    if (network->failure())
        GTEST_SKIP() << "no private network namespace: " << network->failure()->toStdString();
    // Something listens on port 443 inside the private network.
    UniqueFd listener;
    int listenError = 0;
    network->run([&] {
        listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(443);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(listener.get(), 8) != 0)
            listenError = errno;
    });
    if (listenError)
        GTEST_SKIP() << "cannot listen on port 443: " << std::strerror(listenError);
    std::unique_ptr<TestNet::FakeNameServer> server;
    network->run([&] { server = std::make_unique<TestNet::FakeNameServer>(TestNet::FakeNameServer::Behaviour::nameError); });

    ProbedMonitor probed(std::make_shared<TestNet::PrivateNetworkProbes>(network, server->address()));
    probed.connect(loopbackOnly);
    measure(probed);

    // The echo socket is refused (EACCES): the target inside the subnet is measured over TCP, not blocked.
    const PingTarget &target = probed.monitor->pings().targets()[0];
    ASSERT_TRUE(target.latencyMs);
    EXPECT_EQ(target.method, LatencyMethod::tcp);
    EXPECT_EQ(target.icmpMisses, 1);
    EXPECT_FALSE(target.isBlocked);
    EXPECT_EQ(target.lossPercent, 0);
    // The router can only be probed by echo: refused by the system, no loss counted.
    EXPECT_TRUE(probed.monitor->routerProber().router()->isBlocked);
    EXPECT_TRUE(probed.monitor->routerProber().router()->recentResults.isEmpty());
}
