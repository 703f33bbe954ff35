#include "Monitors/Network/NetworkMonitor.h"
#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/ResolvedClient.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/DBusMock.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

const QString manager = QStringLiteral("/org/freedesktop/resolve1");

// systemd-resolved's mock on a private bus: it knows link 2 (eth0 in the fixture
// tree) only, and answers after `delay` (Python code run before each GetLink answer).
QString startResolved(Fakes::DBusMock &resolved, const QString &delay = {})
{
    if (const QString problem = resolved.start("org.freedesktop.resolve1",
                                               {"--session", "org.freedesktop.resolve1", manager,
                                                "org.freedesktop.resolve1.Manager"});
        !problem.isEmpty())
        return problem;
    resolved.mock(manager, "AddMethod",
                  {"", "GetLink", "i", "o",
                   delay
                       + "if args[0] != 2: raise dbus.exceptions.DBusException('no link', "
                         "name='org.freedesktop.resolve1.NoSuchLink')\n"
                         "ret = dbus.ObjectPath('/org/freedesktop/resolve1/link/_32')"});
    resolved.mock(manager, "AddMethod",
                  {"", "Setup", "", "",
                   "self.AddObject('/org/freedesktop/resolve1/link/_32', 'org.freedesktop.resolve1.Link', {"
                   "'DNS': dbus.Array([dbus.Struct((dbus.Int32(2), dbus.ByteArray(bytes([192, 0, 2, 99])))),"
                   " dbus.Struct((dbus.Int32(10), dbus.ByteArray(bytes([0x20, 1, 0x0d, 0xb8] + [0] * 11 + [0x53]))))],"
                   " signature='(iay)'),"
                   "'Domains': dbus.Array([dbus.Struct(('corp.example', False)), dbus.Struct(('~.', True))],"
                   " signature='(sb)')}, [])"});
    resolved.call(manager, "org.freedesktop.resolve1.Manager", "Setup", {});
    return {};
}

} // namespace

// systemd-resolved's per-interface servers win over resolv.conf; an interface
// it knows nothing of falls back to the system-wide file.
TEST(NetworkDetailsResolvedTest, InterfaceServersComeFromResolved)
{
    Fakes::DBusMock resolved;
    if (const QString problem = startResolved(resolved); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    auto client = std::make_shared<ResolvedClient>(resolved.bus);
    ASSERT_TRUE(client->isAvailable());
    EXPECT_EQ(client->linkConfiguration(2), (DnsConfiguration{{"192.0.2.99", "2001:db8::53"}, {"corp.example"}}));
    EXPECT_FALSE(client->linkConfiguration(3));

    const LinuxNetworkDetailsSource source(SysRoot(TestSupport::fixturePath("net-basic")), {}, QProcessEnvironment(),
                                           client);
    EXPECT_EQ(source.dns("eth0"), (DnsConfiguration{{"192.0.2.99", "2001:db8::53"}, {"corp.example"}}));
    // wlan0 (index 3) is unknown to resolved: the fixture's resolv.conf answers.
    EXPECT_EQ(source.dns("wlan0")->searchDomains, (QStringList{"corp.example", "lan.example"}));
}

// A resolved that takes 3 s to answer holds up the details, not the main thread:
// its events keep being served while the read waits, and the details arrive after.
TEST(NetworkDetailsResolvedTest, StalledResolvedNeverBlocksTheMainThread)
{
    Fakes::DBusMock resolved;
    if (const QString problem = startResolved(resolved, "__import__('time').sleep(3)\n"); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor::Platform platform = fakes.platform();
    platform.details = std::make_shared<LinuxNetworkDetailsSource>(
        SysRoot(TestSupport::fixturePath("net-basic")), nullptr, QProcessEnvironment(),
        std::make_shared<ResolvedClient>(resolved.bus));
    NetworkMonitor monitor(clock, std::move(platform));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !fakes.publicIP->changes.isEmpty(); })); // the first path's details

    int served = 0;
    std::optional<int> servedBeforeDetails;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++served; });
    ticker.start(100);
    QObject::connect(&monitor.detailsReader(), &NetworkDetailsReader::detailsChanged, [&] {
        if (!servedBeforeDetails)
            servedBeforeDetails = served;
    });

    monitor.apply(ConnectionPath(PathSnapshot{true, {{"eth0", InterfaceType::wiredEthernet}}, false, false,
                                              UnsatisfiedReason::notAvailable}));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return servedBeforeDetails.has_value(); }, 15000));
    // The read gave up on resolved after its 2 s time-out; the main thread ticked meanwhile.
    EXPECT_GE(*servedBeforeDetails, 5);
    EXPECT_EQ(monitor.detailsReader().details().dnsServers, (QStringList{"192.0.2.53", "2001:db8::53"}));
}
