/*
 * Tests how the desktop portal's contrast settings become one on/off answer for showing state
 * without relying on colour. The first test feeds raw values straight to the check; the second
 * runs a fake portal on a private bus and follows the answer from first read through later change
 * signals. Replies and signals arrive through the event loop, so the second test spins until the
 * answer settles before it looks at the count.
 */
#include "Kit/ColorDifferentiation.h"

#include "ContrastPortalFake.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

TEST(StatusItemContrast, PortalValues)
{
    EXPECT_TRUE(PortalHighContrast::asksForContrast(1u));
    EXPECT_TRUE(PortalHighContrast::asksForContrast(true));
    // A value may come wrapped in D-Bus variants, here two deep, and must be unwrapped before it
    // is compared.
    EXPECT_TRUE(PortalHighContrast::asksForContrast(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))))));
    EXPECT_FALSE(PortalHighContrast::asksForContrast(0u));
    // Only 1 asks for contrast; a test for any non-zero number would wrongly accept 2.
    EXPECT_FALSE(PortalHighContrast::asksForContrast(2u));
    EXPECT_FALSE(PortalHighContrast::asksForContrast(false));
    EXPECT_FALSE(PortalHighContrast::asksForContrast(QString()));
    EXPECT_FALSE(PortalHighContrast::asksForContrast(QVariant()));
}

TEST(StatusItemContrast, ReadsAndFollowsThePortal)
{
    // No bus: off, at once.
    EXPECT_FALSE(PortalHighContrast(QDBusConnection(QStringLiteral("no-such-connection"))).differentiateWithoutColor());

    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    const QString serviceConnection = QStringLiteral("fake-contrast-portal");
    {
        QDBusConnection service = QDBusConnection::connectToBus(bus.address(), serviceConnection);
        ASSERT_TRUE(service.isConnected());
        FakeContrastPortal portal(true);
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        PortalHighContrast contrast(bus.connection());
        int changes = 0;
        // Connected before the event loop first spins, so the initial switch to on is counted too.
        QObject::connect(&contrast, &ColorDifferentiationSource::changed, [&] { ++changes; });
        EXPECT_TRUE(spinUntil([&] { return contrast.differentiateWithoutColor(); }));

        // Either setting asks for it; both off turns it off.
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        const QString a11y = QStringLiteral("org.gnome.desktop.a11y.interface");
        FakeContrastPortal::announce(service, appearance, QStringLiteral("contrast"), 1u);
        // Contrast was just announced as 1, so turning this one off must leave the answer on.
        FakeContrastPortal::announce(service, a11y, QStringLiteral("high-contrast"), false);
        FakeContrastPortal::announce(service, appearance, QStringLiteral("color-scheme"), 0u);
        FakeContrastPortal::announce(service, appearance, QStringLiteral("contrast"), 0u);
        EXPECT_TRUE(spinUntil([&] { return !contrast.differentiateWithoutColor(); }));
        // One change to on and one to off; the three announcements in between leave the answer as
        // it was.
        EXPECT_EQ(changes, 2);
        service.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    // The connection is closed by name only after the scope above has released its handle.
    QDBusConnection::disconnectFromBus(serviceConnection);
}
