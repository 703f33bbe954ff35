#include "Monitors/Network/ConnectionPath.h"
#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/PathSource.h"

#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(ConnectionPathKernelTest, InterfaceTypesFromSysfs)
{
    const SysRoot root(TestSupport::fixturePath("net-basic"));
    const struct
    {
        const char *name;
        InterfaceType type;
    } cases[] = {
        {"eth0", InterfaceType::wiredEthernet}, {"lo", InterfaceType::loopback}, {"wlan0", InterfaceType::wifi},
        {"docker0", InterfaceType::other},      {"tun0", InterfaceType::other},  {"wwan0", InterfaceType::cellular},
        {"missing0", InterfaceType::other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KernelNetwork::interfaceType(root, c.name), c.type) << c.name;
    EXPECT_EQ(KernelNetwork::interfaceNames(root), (QStringList{"lo", "eth0", "wlan0", "docker0", "tun0", "wwan0"}));
}

TEST(ConnectionPathKernelTest, PathFromRoutesAndLinks)
{
    const PathSnapshot path = KernelNetwork::pathSnapshot(SysRoot(TestSupport::fixturePath("net-basic")));
    EXPECT_TRUE(path.isSatisfied);
    // Default routes by metric first, then the other links that are up; loopback and down links left out.
    EXPECT_EQ(path.availableInterfaces, (QList<PathInterface>{{"eth0", InterfaceType::wiredEthernet},
                                                              {"wlan0", InterfaceType::wifi},
                                                              {"tun0", InterfaceType::other}}));
    EXPECT_FALSE(path.isExpensive);
    EXPECT_FALSE(path.isConstrained);
    const ConnectionPath connection(path);
    EXPECT_TRUE(connection.isWired);
    EXPECT_EQ(connection.interfaceName, QString("eth0"));

    // No default route and the only link down: offline, no interface.
    const PathSnapshot offline = KernelNetwork::pathSnapshot(SysRoot(TestSupport::fixturePath("net-wifi-off")));
    EXPECT_FALSE(offline.isSatisfied);
    EXPECT_TRUE(offline.availableInterfaces.isEmpty());
}

namespace {

QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Runs the named test again inside a network and mount namespace of its own,
// where it mounts that namespace's /sys; nothing it adds leaves it.
void runInOwnNamespace(const char *test)
{
    const QString unshare = tool("unshare");
    if (::geteuid() != 0 || unshare.isEmpty() || tool("ip").isEmpty())
        GTEST_SKIP() << "needs root, unshare and ip to make a network namespace";
    if (!run(unshare, {"-nm", "true"}))
        GTEST_SKIP() << "network namespaces cannot be made here";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORLICAT_NETNS_CHILD", "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, {"-nm", "--", QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=ConnectionPathKernelTest.%1").arg(QLatin1String(test))});
    ASSERT_TRUE(child.waitForFinished(60000 * TestSupport::slowdown));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << qPrintable(output);
}

bool inOwnNamespace()
{
    return !qEnvironmentVariableIsEmpty("ORLICAT_NETNS_CHILD");
}

// A link pair in the namespace: `name` up with an address and, when asked,
// the default route.
bool addLink(const QString &name, const QString &peer, bool defaultRoute)
{
    const QString ip = tool("ip");
    return run(ip, {"link", "add", name, "type", "veth", "peer", "name", peer})
        && run(ip, {"link", "set", peer, "up"}) && run(ip, {"link", "set", name, "up"})
        && run(ip, {"addr", "add", "192.0.2.2/24", "dev", name})
        && (!defaultRoute || run(ip, {"route", "add", "default", "via", "192.0.2.1", "dev", name}));
}

} // namespace

// The real kernel's routes and links, whatever this machine's own: a wired
// eth0 with the default route is the connection.
TEST(ConnectionPathKernelTest, ThisMachineIsConnectedOverEthernet)
{
    if (!inOwnNamespace())
        return runInOwnNamespace("ThisMachineIsConnectedOverEthernet");
    ASSERT_TRUE(run(tool("mount"), {"-t", "sysfs", "sysfs", "/sys"}));
    if (!addLink("eth0", "peer0", true))
        GTEST_SKIP() << "no veth links here";
    KernelPathSource source;
    source.start();
    const ConnectionPath path(source.read());
    EXPECT_TRUE(path.isConnected);
    EXPECT_TRUE(path.isWired);
    EXPECT_EQ(path.interfaceName, QString("eth0"));
    EXPECT_FALSE(path.offlineReason);
}

// rtnetlink announcements lead to a new reading: a link pair and a default
// route added in a namespace of the test's own.
TEST(ConnectionPathKernelTest, AnnouncesChangesInItsOwnNamespace)
{
    if (!inOwnNamespace())
        return runInOwnNamespace("AnnouncesChangesInItsOwnNamespace");

    // Inside: this namespace's own /sys, then a link pair with a default route.
    ASSERT_TRUE(run(tool("mount"), {"-t", "sysfs", "sysfs", "/sys"}));
    KernelPathSource source;
    int changes = 0;
    QObject::connect(&source, &PathSource::changed, [&] { ++changes; });
    source.start();
    EXPECT_FALSE(source.read().isSatisfied);
    if (!addLink("veth0", "veth1", true))
        GTEST_SKIP() << "no veth links here";
    ASSERT_TRUE(TestSupport::spinUntil([&] { return changes > 0 && source.read().isSatisfied; }));
    const ConnectionPath path(source.read());
    EXPECT_EQ(path.interfaceName, QString("veth0"));
}

