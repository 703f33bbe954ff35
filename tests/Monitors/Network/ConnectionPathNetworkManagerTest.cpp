#include "Monitors/Network/NetworkMonitor.h"
#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/NetworkManagerClient.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/WiFiBackend.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Orlicat;
using Fakes::waitFor;

namespace {

const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// NetworkManager's mock from python3-dbusmock on a private bus of the test's own.
class MockNetworkManager
{
public:
    // Empty when the bus or the mock cannot be started.
    QString start()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        const QString daemon = QStringLiteral("/usr/bin/dbus-daemon");
        if (!QFileInfo::exists(daemon))
            return QStringLiteral("dbus-daemon is not installed");
        if (QProcess::execute(python, {"-c", "import dbusmock"}) != 0)
            return QStringLiteral("python3-dbusmock is not installed");

        m_daemon.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(5000) || !waitFor([&] { return m_daemon.canReadLine(); }))
            return QStringLiteral("the private bus did not start");
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        m_mock.setProcessEnvironment(environment);
        m_mock.start(python, {"-m", "dbusmock", "--template", "networkmanager", "--session"});
        if (!m_mock.waitForStarted(5000))
            return QStringLiteral("the mock did not start");

        bus = QDBusConnection::connectToBus(m_address, QStringLiteral("orlicat-nm-test"));
        if (!bus.isConnected())
            return QStringLiteral("cannot connect to the private bus");
        if (!waitFor([&] { return bus.interface()->isServiceRegistered(nmService).value(); }, 15000))
            return QStringLiteral("the mock did not come up on the bus");
        return {};
    }

    ~MockNetworkManager()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("orlicat-nm-test"));
        for (QProcess *process : {&m_mock, &m_daemon}) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    QVariant call(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(nmService, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0);
    }
    QString mock(const QString &method, const QVariantList &arguments)
    {
        return call(nmPath, mockInterface, method, arguments).toString();
    }
    void addProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        call(path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddProperty"),
             {interface, name, QVariant::fromValue(QDBusVariant(value))});
    }
    void setProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value)
    {
        mock(QStringLiteral("SetProperty"), {path, interface, name, QVariant::fromValue(QDBusVariant(value))});
    }

    QDBusConnection bus{QString()};

private:
    QProcess m_daemon;
    QProcess m_mock;
    QString m_address;
};

} // namespace

TEST(ConnectionPathNetworkManagerTest, ReadsPathMeteringNamesAndSignalCues)
{
    MockNetworkManager nm;
    if (const QString problem = nm.start(); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    // A Wi-Fi link to HomeNet (primary, metered by NetworkManager's guess) and a WireGuard tunnel "Office".
    const QString wifi = nm.mock("AddWiFiDevice", {"wifi0", "wlan0", 100u});
    const QString home = nm.mock("AddAccessPoint", {wifi, "ap0", "HomeNet", "00:11:22:33:44:55", 2u, 2412u, 54000u,
                                                     QVariant::fromValue(uchar(70)), 0u});
    nm.mock("AddAccessPoint", {wifi, "ap1", "Office", "00:11:22:33:44:66", 2u, 2412u, 54000u,
                               QVariant::fromValue(uchar(20)), 0u});
    const QString homeConnection = nm.mock("AddWiFiConnection", {wifi, "conn0", "HomeNet", "wpa-psk"});
    const QString officeConnection = nm.mock("AddWiFiConnection", {wifi, "conn1", "Office", "wpa-psk"});
    const QString tunnel = nm.mock("AddEthernetDevice", {"wg", "wg0", 100u});
    nm.mock("AddActiveConnection", {QStringList{tunnel}, officeConnection, "/", "active1", 2u});
    const QString active = nm.mock("AddActiveConnection", {QStringList{wifi}, homeConnection, home, "active0", 2u});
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
    EXPECT_FALSE(client->ssid("wg0"));

    NetworkManagerPathSource source(client);
    const PathSnapshot path = source.read();
    EXPECT_TRUE(path.isSatisfied);
    EXPECT_EQ(path.availableInterfaces, (QList<PathInterface>{{"wlan0", InterfaceType::wifi},
                                                              {"wg0", InterfaceType::wiredEthernet}}));
    EXPECT_TRUE(path.isExpensive);
    EXPECT_FALSE(path.isConstrained);

    const LinuxNetworkDetailsSource details(SysRoot(TestSupport::fixturePath("net-basic")), client, QProcessEnvironment());
    EXPECT_EQ(details.connectionNames().value("wg0"), QString("Office"));
    EXPECT_EQ(details.proxies(), ProxySettings());
    // A proxy configured automatically on the primary connection is auto-config (PAC).
    QMap<QString, QVariantMap> update{{"connection", {{"autoconnect", false}}}, {"proxy", {{"method", 1}}}};
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    nm.call(homeConnection, "org.freedesktop.NetworkManager.Settings.Connection", "Update",
            {QVariant::fromValue(update)});
    EXPECT_EQ(client->usesProxyAutoConfig(), true);
    EXPECT_TRUE(details.proxies()->autoConfig);

    // The Wi-Fi name comes from NetworkManager, the level in dBm from the kernel's table.
    LinuxWiFiBackend backend(SysRoot(TestSupport::fixturePath("net-basic")), client);
    EXPECT_EQ(backend.read(QString("wlan0"), true), (WiFiReading{true, -56, QString("HomeNet")}));
    EXPECT_EQ(backend.read(QString("wlan0"), false), (WiFiReading{true, -56, std::nullopt}));

    // The monitor on this path: a hotspot, then Low Data Mode when the user marks the link metered.
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor::Platform platform = fakes.platform();
    platform.pathSource = std::make_unique<NetworkManagerPathSource>(client);
    NetworkMonitor monitor(clock, std::move(platform));
    ASSERT_TRUE(waitFor([&] { return monitor.interfaceName() == QString("wlan0"); }));
    EXPECT_EQ(monitor.meteredKind(), MeteredKind::hotspot);
    EXPECT_EQ(monitor.interfaceType(), QString("Wi-Fi"));
    nm.setProperty(nmPath, nmService, "Metered", 1u);
    ASSERT_TRUE(waitFor([&] { return monitor.meteredKind() == MeteredKind::lowData; }));

    // An access point's strength is only a cue to read the level again.
    int cues = 0;
    QObject::connect(client.get(), &NetworkManagerClient::strengthChanged, [&] { ++cues; });
    int announced = 0;
    QObject::connect(&backend, &WiFiBackend::linkQualityChanged, [&](const QString &name, int rssi) {
        EXPECT_EQ(name, QString("wlan0"));
        EXPECT_EQ(rssi, -56);
        ++announced;
    });
    ASSERT_TRUE(backend.startMonitoring());
    nm.setProperty(home, "org.freedesktop.NetworkManager.AccessPoint", "Strength", QVariant::fromValue(uchar(40)));
    ASSERT_TRUE(waitFor([&] { return announced > 0; }));
    EXPECT_GT(cues, 0);

    // The radio switched off in NetworkManager reads as powered off.
    nm.setProperty(nmPath, nmService, "WirelessEnabled", false);
    EXPECT_EQ(backend.read(QString("wlan0"), true), (WiFiReading{false, std::nullopt, std::nullopt}));
}
