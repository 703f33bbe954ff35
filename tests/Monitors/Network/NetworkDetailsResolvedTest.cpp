#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/ResolvedClient.h"

#include "fakes/Network/DBusMock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// systemd-resolved's per-interface servers win over resolv.conf; an interface
// it knows nothing of falls back to the system-wide file.
TEST(NetworkDetailsResolvedTest, InterfaceServersComeFromResolved)
{
    Fakes::DBusMock resolved;
    const QString manager = QStringLiteral("/org/freedesktop/resolve1");
    if (const QString problem = resolved.start("org.freedesktop.resolve1",
                                               {"--session", "org.freedesktop.resolve1", manager,
                                                "org.freedesktop.resolve1.Manager"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    // eth0 has index 2 in the fixture tree; resolved knows only that link.
    resolved.mock(manager, "AddMethod",
                  {"", "GetLink", "i", "o",
                   "if args[0] != 2: raise dbus.exceptions.DBusException('no link', "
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
