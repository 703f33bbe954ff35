#include "App/AppDelegateTestFixture.h"
#include "Core/SerialQueue.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingCycle.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <iostream>
#include <mutex>

using namespace Orlicat;
using namespace Orlicat::ShellTest;

namespace {

// Holds every caller until the test lets them go (or a long safety limit
// passes), and tells which kinds of calls are held.
struct Gate
{
    void hold(const QString &kind)
    {
        std::unique_lock lock(mutex);
        entered.insert(kind);
        ++inside;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        --inside;
        changed.notify_all();
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool holds(const QSet<QString> &kinds)
    {
        const std::lock_guard lock(mutex);
        return entered.contains(kinds);
    }
    // Waits until everyone held has gone on.
    bool drained()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside == 0; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    QSet<QString> entered;
    int inside = 0;
    bool open = false;
};

// Probes whose every call hangs at the gate.
class HangingProbes final : public NetworkProbes
{
public:
    explicit HangingProbes(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    std::optional<SocketAddress> resolve(const QString &host, double) const override
    {
        m_gate->hold(QStringLiteral("resolve"));
        return SocketAddress::fromLiteral(host);
    }
    ICMPPing::Outcome echo(const SocketAddress &, const QString &, std::uint16_t, double, bool) const override
    {
        m_gate->hold(QStringLiteral("echo"));
        return ICMPPing::Outcome::timeout();
    }
    TCPProbe::Outcome connect(const SocketAddress &, std::uint16_t, double) const override
    {
        m_gate->hold(QStringLiteral("connect"));
        return TCPProbe::Outcome::timeout();
    }
    std::optional<DNSProbe::Outcome> lookup(const QString &, double, const QStringList &) const override
    {
        m_gate->hold(QStringLiteral("lookup"));
        return DNSProbe::Outcome::noAnswer();
    }

private:
    std::shared_ptr<Gate> m_gate;
};

// A Wi-Fi radio whose reads hang at the gate, like a NetworkManager that stalls.
class HangingWiFiBackend final : public WiFiBackend
{
public:
    explicit HangingWiFiBackend(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    std::optional<WiFiReading> read(const std::optional<QString> &, bool) const override
    {
        m_gate->hold(QStringLiteral("wifi"));
        return WiFiReading{true, -60, std::nullopt};
    }
    bool startMonitoring() override { return true; }
    void stopMonitoring() override {}

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace

// Quitting while every probe, the Wi-Fi read and the accessory batteries'
// read hang: the work is abandoned, not awaited, and quitting takes the
// shutdown's own bounded waits only.
TEST(Quit, WhileProbesHangTakesOnlyTheBoundedWaits)
{
    auto gate = std::make_shared<Gate>();
    DelegateFixture f;
    auto delegate = f.make([&](Application::Platform &p) {
        p.network.probes = std::make_shared<HangingProbes>(gate);
        p.network.wifi = std::make_shared<HangingWiFiBackend>(gate);
        p.readAccessories = BatteryMonitor::AccessoryReader::bind([](const std::shared_ptr<Gate> &gate) {
            gate->hold(QStringLiteral("accessories"));
            return std::optional<QList<AccessoryBattery>>();
        }, gate);
    });
    InterfaceAddress address;
    address.name = QStringLiteral("wlan0");
    address.family = InterfaceAddress::Family::ipv4;
    address.address = QStringLiteral("192.168.1.20");
    address.netmask = QStringLiteral("255.255.255.0");
    address.isUpAndRunning = true;
    f.network.details->addresses = QList<InterfaceAddress>{address};
    f.network.details->gateways.insert(QStringLiteral("wlan0"), QStringLiteral("192.168.1.1"));
    f.network.details->globalDns = DnsConfiguration{{QStringLiteral("192.168.1.1")}, {}};
    f.network.path->set(
        PathSnapshot{true, {{"wlan0", InterfaceType::wifi}}, false, false, UnsatisfiedReason::notAvailable});
    delegate->applicationDidFinishLaunching();
    NetworkMonitor &network = *delegate->monitors().network;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return network.link().interfaceName() == QStringLiteral("wlan0"); }));
    network.pings().send(3, true);

    const QSet<QString> hanging = {QStringLiteral("resolve"), QStringLiteral("echo"), QStringLiteral("lookup"),
                                   QStringLiteral("wifi"), QStringLiteral("accessories")};
    ASSERT_TRUE(TestSupport::spinUntil([&] { return gate->holds(hanging); }, 10000)) << "not every read started";

    QElapsedTimer quitting;
    quitting.start();
    // As on the program's GUI thread: a wait for a queue there is reported,
    // and fatal for the test suite; the monitors' ends leave the reads behind.
    SerialQueue::forbidWaitsOnThisThread(true);
    delegate->applicationWillTerminate();
    delegate.reset();
    SerialQueue::forbidWaitsOnThisThread(false);
    const qint64 took = quitting.elapsed();
    std::cout << "quit took " << took << " ms while five reads hung" << std::endl;
    // The reads hang for 20 s.
    EXPECT_LT(took, 2 * SerialQueue::abandonWait.count() + 1000);

    // The reads left behind end by themselves once they return.
    gate->release();
    EXPECT_TRUE(gate->drained());
}
