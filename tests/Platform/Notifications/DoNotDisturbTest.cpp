#include "Platform/Notifications/DoNotDisturb.h"

#include "fakes/Network/DBusMock.h"
#include "fakes/Notifications/FakeDoNotDisturbSource.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// The desktop portal's Settings object answering GNOME's show-banners.
class MockPortal : public Fakes::DBusMock
{
public:
    QString start()
    {
        return DBusMock::start(QStringLiteral("org.freedesktop.portal.Desktop"),
                               {"org.freedesktop.portal.Desktop", portalPath, portalSettings});
    }
    // What Read does, as Python (dbusmock's method code).
    void answer(const QString &python)
    {
        mock(portalPath, QStringLiteral("AddMethod"), {portalSettings, "Read", "ss", "v", python});
    }
    void announce(const QString &group, const QString &key, const QVariant &value)
    {
        mock(portalPath, QStringLiteral("EmitSignal"),
             {portalSettings, "SettingChanged", "ssv", QVariantList{variant(group), variant(key), variant(variant(value))}});
    }
};

QString reading(const DoNotDisturbSource &source)
{
    if (!source.isSettled())
        return QStringLiteral("unsettled");
    if (!source.isOn())
        return QStringLiteral("unknown");
    return *source.isOn() ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

// GNOME: banners off is Do Not Disturb, read at start (plain and doubly
// wrapped answers) and followed through SettingChanged; other keys and
// values that are no boolean are ignored or unknown.
TEST(PortalDoNotDisturb, ReadsAndFollowsShowBanners)
{
    MockPortal portal;
    if (const QString problem = portal.start(); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    portal.answer("ret = dbus.Boolean(False, variant_level=1) if args == ['org.gnome.desktop.notifications', "
                  "'show-banners'] else dbus.String('x', variant_level=1)");
    PortalDoNotDisturb dnd(portal.bus);
    ASSERT_TRUE(spinUntil([&] { return dnd.isSettled(); }));
    EXPECT_EQ(reading(dnd), "on");

    portal.announce("org.gnome.desktop.notifications", "show-banners", true);
    ASSERT_TRUE(spinUntil([&] { return reading(dnd) == "off"; }));
    portal.announce("org.gnome.desktop.interface", "show-banners", false);
    portal.announce("org.gnome.desktop.notifications", "show-banners", false);
    ASSERT_TRUE(spinUntil([&] { return reading(dnd) == "on"; }));
    portal.announce("org.gnome.desktop.notifications", "show-banners", QStringLiteral("no"));
    ASSERT_TRUE(spinUntil([&] { return reading(dnd) == "unknown"; }));

    // Older portals wrap the value in one more variant.
    portal.answer("ret = dbus.Boolean(True, variant_level=2)");
    PortalDoNotDisturb older(portal.bus);
    ASSERT_TRUE(spinUntil([&] { return older.isSettled(); }));
    EXPECT_EQ(reading(older), "off");

    // A portal without GNOME's settings fails the read: unknown, settled.
    portal.answer("raise dbus.exceptions.DBusException('not found', name='org.freedesktop.portal.Error.NotFound')");
    PortalDoNotDisturb elsewhere(portal.bus);
    ASSERT_TRUE(spinUntil([&] { return elsewhere.isSettled(); }));
    EXPECT_EQ(reading(elsewhere), "unknown");
}

// KDE: the notification server's Inhibited property, its changes, and the
// server leaving the bus; a server without the property is unknown.
TEST(InhibitedDoNotDisturb, ReadsAndFollowsInhibited)
{
    Fakes::DBusMock server;
    if (const QString problem = server.start(notificationsInterface, {"--template", "notification_daemon"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);

    InhibitedDoNotDisturb plain(server.bus);
    ASSERT_TRUE(spinUntil([&] { return plain.isSettled(); }));
    EXPECT_EQ(reading(plain), "unknown");

    server.mock(notificationsPath, QStringLiteral("AddProperty"),
                {notificationsInterface, "Inhibited", Fakes::DBusMock::variant(true)});
    InhibitedDoNotDisturb kde(server.bus);
    ASSERT_TRUE(spinUntil([&] { return kde.isSettled(); }));
    EXPECT_EQ(reading(kde), "on");

    QVariantMap changed{{QStringLiteral("Inhibited"), false}};
    server.mock(notificationsPath, QStringLiteral("UpdateProperties"), {notificationsInterface, changed});
    ASSERT_TRUE(spinUntil([&] { return reading(kde) == "off"; }));
    EXPECT_EQ(reading(plain), "off"); // the first reader follows the signal too
}

// No notification server and no portal on the bus: unknown, settled, and no
// server is started by asking.
TEST(DesktopDoNotDisturb, NothingOnTheBusIsUnknown)
{
    Fakes::DBusMock bus;
    if (const QString problem = bus.start(QStringLiteral("org.example.Nothing"), {"org.example.Nothing", "/", "org.example.Nothing"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    const auto dnd = DesktopDoNotDisturb::system(bus.bus);
    ASSERT_TRUE(spinUntil([&] { return dnd->isSettled(); }));
    EXPECT_EQ(reading(*dnd), "unknown");
}

// Several desktops' readers as one: any "on" wins, then any "off".
TEST(DesktopDoNotDisturb, CombinesItsReaders)
{
    auto first = std::make_unique<FakeDoNotDisturbSource>();
    auto second = std::make_unique<FakeDoNotDisturbSource>();
    FakeDoNotDisturbSource *a = first.get();
    FakeDoNotDisturbSource *b = second.get();
    std::vector<std::unique_ptr<DoNotDisturbSource>> sources;
    sources.push_back(std::move(first));
    sources.push_back(std::move(second));
    DesktopDoNotDisturb dnd(std::move(sources));
    int changes = 0;
    QObject::connect(&dnd, &DoNotDisturbSource::changed, [&] { ++changes; });

    a->set(std::nullopt);
    EXPECT_EQ(reading(dnd), "unsettled");
    b->set(std::nullopt);
    EXPECT_EQ(reading(dnd), "unknown");
    b->set(false);
    EXPECT_EQ(reading(dnd), "off");
    a->set(true);
    EXPECT_EQ(reading(dnd), "on");
    b->set(true); // still on: no signal
    EXPECT_EQ(changes, 3);
}
