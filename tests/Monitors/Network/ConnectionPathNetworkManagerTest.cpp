/*
 * Runs NetworkManagerClient and the classes built on it against a mocked NetworkManager, then
 * against a bus that does not exist. In the first test one client is shared by the path source,
 * the details source, the Wi-Fi backend and the monitor, so a property changed on the mock reaches
 * them all through it. The steps build on each other: devices and connections come first, then
 * direct reads, then the monitor, then live changes. The signal level and the second test's path
 * come from the net-basic fixture, which stands in for the kernel's files.
 */
#include "Monitors/Network/NetworkMonitor.h"
#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/NetworkManagerClient.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/WiFiBackend.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/DBusMock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");

// NetworkManager's mock from python3-dbusmock's template on a private bus.
class MockNetworkManager : public Fakes::DBusMock
{
public:
    QString start() { return DBusMock::start(nmService, {"--template", "networkmanager", "--session"}); }

    // Calls a method on the manager's own object and returns the reply as text. For the Add… calls
    // that text is the new object's path, which later calls take as an argument.
    QString mock(const QString &method, const QVariantList &arguments)
    {
        return DBusMock::mock(nmPath, method, arguments).toString();
    }
    // Sent to the object at `path` itself, whereas setProperty goes to the manager's object and
    // passes `path` along as an argument.
    void addProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        DBusMock::mock(path, QStringLiteral("AddProperty"), {interface, name, variant(value)});
    }
    void setProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        mock(QStringLiteral("SetProperty"), {path, interface, name, variant(value)});
    }
};

} // namespace

TEST(ConnectionPathNetworkManagerTest, ReadsPathMeteringNamesAndSignalCues)
{
    MockNetworkManager nm;
    // start() returns what went wrong, or an empty string on success, so a machine that cannot run
    // the mock skips the test instead of failing it.
    if (const QString problem = nm.start(); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    // A Wi-Fi link to HomeNet (primary, metered by NetworkManager's guess) and a WireGuard tunnel "Office".
    const QString wifi = nm.mock("AddWiFiDevice", {"wifi0", "wlan0", 100u});
    // The strength goes as a uchar because D-Bus has a separate byte type; a plain int would be
    // sent as a 32-bit integer and not match the method's signature.
    const QString home = nm.mock("AddAccessPoint", {wifi, "ap0", "HomeNet", "00:11:22:33:44:55", 2u, 2412u, 54000u,
                                                     QVariant::fromValue(uchar(70)), 0u});
    nm.mock("AddAccessPoint", {wifi, "ap1", "Office", "00:11:22:33:44:66", 2u, 2412u, 54000u,
                               QVariant::fromValue(uchar(20)), 0u});
    const QString homeConnection = nm.mock("AddWiFiConnection", {wifi, "conn0", "HomeNet", "wpa-psk"});
    const QString officeConnection = nm.mock("AddWiFiConnection", {wifi, "conn1", "Office", "wpa-psk"});
    // The tunnel is added as an Ethernet device, which is why wg0 is expected as wiredEthernet in
    // the path below.
    const QString tunnel = nm.mock("AddEthernetDevice", {"wg", "wg0", 100u});
    // Activated before the Wi-Fi connection, so that finding HomeNet first in the state shows the
    // primary connection being put first, not the order of adding.
    nm.mock("AddActiveConnection", {QStringList{tunnel}, officeConnection, "/", "active1", 2u});
    const QString active = nm.mock("AddActiveConnection", {QStringList{wifi}, homeConnection, home, "active0", 2u});
    // Two access points are in range, and this property says which one wlan0 has joined. It must
    // hold an object path, not a string, to have the right D-Bus type.
    nm.addProperty(wifi, "org.freedesktop.NetworkManager.Device.Wireless", "ActiveAccessPoint",
                   QVariant::fromValue(QDBusObjectPath(home)));
    nm.addProperty(nmPath, nmService, "PrimaryConnection", QVariant::fromValue(QDBusObjectPath(active)));
    nm.addProperty(nmPath, nmService, "Metered", 3u);

    auto client = std::make_shared<NetworkManagerClient>(nm.bus);
    ASSERT_TRUE(client->isAvailable());
    const std::optional<NetworkManagerState> state = client->read();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->state, 70u);
    ASSERT_EQ(state->activeConnections.size(), 2);
    EXPECT_EQ(state->activeConnections[0].id, QString("HomeNet")); // the primary connection first
    EXPECT_EQ(client->ssid("wlan0"), QString("HomeNet"));
    // wg0 has no access point, so there is no name at all rather than an empty one.
    EXPECT_FALSE(client->ssid("wg0"));

    NetworkManagerPathSource source(client);
    const PathSnapshot path = source.read();
    EXPECT_TRUE(path.isSatisfied);
    // The interfaces follow the order of the active connections: wlan0 of the primary one, then
    // wg0.
    EXPECT_EQ(path.availableInterfaces, (QList<PathInterface>{{"wlan0", InterfaceType::wifi},
                                                              {"wg0", InterfaceType::wiredEthernet}}));
    // A guessed metered state counts as expensive but not constrained; the monitor shows the same
    // state as a hotspot further down.
    EXPECT_TRUE(path.isExpensive);
    EXPECT_FALSE(path.isConstrained);

    // The empty environment keeps proxy variables set on the machine running the test out of the
    // result.
    const LinuxNetworkDetailsSource details(SysRoot(TestSupport::fixturePath("net-basic")), client, QProcessEnvironment());
    EXPECT_EQ(details.connectionNames().value("wg0"), QString("Office"));
    // No proxy is configured, and that is reported as default settings, not as an unknown value.
    EXPECT_EQ(details.proxies(), ProxySettings());
    // A proxy configured automatically on the primary connection is auto-config (PAC).
    QMap<QString, QVariantMap> update{{"connection", {{"autoconnect", false}}}, {"proxy", {{"method", 1}}}};
    // Qt cannot send the nested map as a D-Bus argument until its type is registered, so this has
    // to come before the call.
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    nm.call(homeConnection, "org.freedesktop.NetworkManager.Settings.Connection", "Update",
            {QVariant::fromValue(update)});
    EXPECT_EQ(client->usesProxyAutoConfig(), true);
    // The details object made before the update reports the new setting, so its answer is not
    // fixed at construction.
    EXPECT_TRUE(details.proxies()->autoConfig);

    // The Wi-Fi name comes from NetworkManager, the level in dBm from the kernel's table.
    LinuxWiFiBackend backend(SysRoot(TestSupport::fixturePath("net-basic")), client);
    // The mock gives this access point a strength of 70, yet -56 is expected, since the level is
    // the fixture's. The second argument asks for the network name; with false the name stays
    // unset and the rest is unchanged.
    EXPECT_EQ(backend.read(QString("wlan0"), true), (WiFiReading{true, -56, QString("HomeNet")}));
    EXPECT_EQ(backend.read(QString("wlan0"), false), (WiFiReading{true, -56, std::nullopt}));

    // The monitor on this path: a hotspot, then Low Data Mode when the user marks the link metered.
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor::Platform platform = fakes.platform();
    // Just the path source is real here; the rest of the platform stays fake.
    platform.pathSource = std::make_unique<NetworkManagerPathSource>(client);
    NetworkMonitor monitor(clock, std::move(platform));
    ASSERT_TRUE(spinUntil([&] { return monitor.link().interfaceName() == QString("wlan0"); }));
    EXPECT_EQ(monitor.link().meteredKind(), MeteredKind::hotspot);
    EXPECT_EQ(monitor.link().interfaceType(), QString("Wi-Fi"));
    // The link stays metered, going from 3 (guessed) to 1 (set by the user), and the kind alone
    // moves from hotspot to lowData.
    nm.setProperty(nmPath, nmService, "Metered", 1u);
    ASSERT_TRUE(spinUntil([&] { return monitor.link().meteredKind() == MeteredKind::lowData; }));

    // An access point's strength is only a cue to read the level again.
    int cues = 0;
    QObject::connect(client.get(), &NetworkManagerClient::strengthChanged, [&] { ++cues; });
    int announced = 0;
    // The strength is set to 40 below, but the announced level is still -56, because the backend
    // reads the fixture again instead of converting the percentage.
    QObject::connect(&backend, &WiFiBackend::linkQualityChanged, [&](const QString &name, int rssi) {
        EXPECT_EQ(name, QString("wlan0"));
        EXPECT_EQ(rssi, -56);
        ++announced;
    });
    // Started after both connections are made, so no announcement can be missed.
    ASSERT_TRUE(backend.startMonitoring());
    nm.setProperty(home, "org.freedesktop.NetworkManager.AccessPoint", "Strength", QVariant::fromValue(uchar(40)));
    ASSERT_TRUE(spinUntil([&] { return announced > 0; }));
    EXPECT_GT(cues, 0);

    // The radio switched off in NetworkManager reads as powered off.
    nm.setProperty(nmPath, nmService, "WirelessEnabled", false);
    // The fixture still holds a level and the name is asked for, but with the radio off neither is
    // given.
    EXPECT_EQ(backend.read(QString("wlan0"), true), (WiFiReading{false, std::nullopt, std::nullopt}));
}

TEST(ConnectionPathNetworkManagerTest, ANetworkManagerThatDoesNotAnswerLeavesTheKernelsViewNotOffline)
{
    // No bus at all: every read fails, while the kernel shows eth0 and wlan0 up with default routes.
    auto client = std::make_shared<NetworkManagerClient>(QDBusConnection(QStringLiteral("orlicat-no-such-bus")));
    ASSERT_FALSE(client->read());
    const SysRoot root(TestSupport::fixturePath("net-basic"));

    // The root given here is what the source falls back on when the client has no state to offer.
    NetworkManagerPathSource source(client, root);
    const PathSnapshot path = source.read();
    EXPECT_TRUE(path.isSatisfied);
    // The whole snapshot must equal the kernel's, not just its connected flag.
    EXPECT_EQ(path, KernelPathSource(root).read());

    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor::Platform platform = fakes.platform();
    platform.pathSource = std::make_unique<NetworkManagerPathSource>(client, root);
    NetworkMonitor monitor(clock, std::move(platform));
    // eth0 comes first in the fixture, so seeing it in the monitor, and not the mock's wlan0,
    // shows the kernel's view got through.
    ASSERT_TRUE(spinUntil([&] { return monitor.link().interfaceName() == QString("eth0"); }));
    EXPECT_TRUE(monitor.link().isConnected());
}
