#include "Monitors/Network/ConnectionPath.h"
#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/PathSource.h"

#include "support/TestSupport.h"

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

TEST(ConnectionPathKernelTest, ThisMachineIsConnectedOverEthernet)
{
    KernelPathSource source;
    source.start();
    const ConnectionPath path(source.read());
    if (!SysRoot::system().exists("/sys/class/net/eth0"))
        GTEST_SKIP() << "this machine has no eth0";
    EXPECT_TRUE(path.isConnected);
    EXPECT_EQ(path.interfaceName, QString("eth0"));
    EXPECT_FALSE(path.offlineReason);
}
