#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingRounds.h"
#include "Settings/SettingsDefault.h"

#include "fakes/Net/ProbedMonitor.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// A reading names the address each target is asked by where it is another, so
// that the words name what was asked: the default target's IPv6 twin on a
// network of IPv6 alone, nothing on one with IPv4.
TEST(AskedAddresses, AReadingNamesTheTwinAskedOnANetworkOfIPv6Alone)
{
    struct Case
    {
        const char *name;
        TestNet::TestNetwork network;
        QStringList targets;
        QHash<QString, QString> asked;
    };
    const QString target = QString::fromLatin1(SettingsDefault::defaultPingTarget);
    const QString twin = QString::fromLatin1(SettingsDefault::defaultPingTargetIPv6);
    const Case cases[] = {
        {"IPv4", TestNet::TestNetwork{}, {target}, {}},
        {"IPv6 alone", TestNet::TestNetwork{.gateway = QStringLiteral("fe80::1")}, {target},
         {{target, twin}}},
        {"IPv6 alone, a target of the person's", TestNet::TestNetwork{.gateway = QStringLiteral("fe80::1")},
         {QStringLiteral("192.0.2.9")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestNet::ProbedMonitor probed;
        probed.connect(c.network);
        probed.monitor->pings().setTargets(c.targets);
        EXPECT_EQ(probed.monitor->reading().askedAddresses, c.asked);
    }
}
