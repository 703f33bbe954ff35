#include "ShellFixture.h"

#include "TestArtifacts.h"
#include "XServer.h"
#include "Settings/SettingsKey.h"
#include "UI/Popover/OnboardingView.h"
#include "support/ProcessOutput.h"
#include "support/Slowdown.h"
#include "UI/Popover/SimpleDashboard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using namespace Orlicat::XServer;

// The tray under a real X server: Xvfb with trayer as the tray host, which
// comes a few seconds after Orlicat, as a panel often does at login. The test
// starts the server, runs TrayChild in a child process on the xcb platform
// (this process is offscreen) and starts trayer once the child has made its
// tray item.

namespace {

constexpr const char *childVariable = "ORLICAT_TRAY_CHILD";
constexpr const char *itemMadeLine = "tray item made";
constexpr const char *letTrayGoLine = "the tray may go";

} // namespace

TEST(Tray, IconJoinsATrayThatComesLaterAndAnswersClicksAndKeys)
{
    if (qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP() << "the parent half of the tray test";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    const QString xdotoolPath = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || trayer.isEmpty() || xdotoolPath.isEmpty())
        GTEST_SKIP() << "needs Xvfb, trayer and xdotool (scripts/install-deps)";

    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb did not start";
    const QString display = server.display();

    const QProcessEnvironment environment = embeddedTrayEnvironment(display);
    Helper child;
    QByteArray output =
        startChildHalf(child, environment, childVariable, QStringLiteral("TrayChild.*"), itemMadeLine);
    ASSERT_TRUE(output.contains(itemMadeLine)) << output.constData();

    // The panel comes after Orlicat has made its item, found no tray and said so.
    Helper tray;
    if (!startTrayer(tray, environment,
                     {QStringLiteral("--transparent"), QStringLiteral("false"), QStringLiteral("--tint"),
                      QStringLiteral("0x303030")}))
        GTEST_SKIP() << "trayer did not start";

    // The panel ends when the child is done with it (or the child ended early).
    TestSupport::readUntil(child.process, output, letTrayGoLine, 90000 * TestSupport::slowdown);
    tray.stop();
    ASSERT_TRUE(child.finished(90000 * TestSupport::slowdown)) << "the tray child did not finish";
    output += child.process.readAll();
    EXPECT_EQ(child.process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    std::cout << output.toStdString();
}

TEST(TrayChild, InARealTray)
{
    if (!qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP() << "runs only inside Tray.IconJoinsATrayThatComesLater…, on its X server";

    // A first launch before the desktop has a tray.
    ASSERT_FALSE(EmbeddedTrayIcon::isTrayAvailable()) << "the tray came before Orlicat";
    Shell shell({}, true);
    std::cout << itemMadeLine << std::endl;
    TrayStatusItem &item = shell.item();
    PopoverHost &host = shell.popover();
    ContextMenu &menu = shell.menu();

    // The icon joins the tray that comes later.
    ASSERT_TRUE(waitForSettledIcon([&] { return item.geometry(); }))
        << "the icon never got a place in the tray that came after it";
    // trayer is an embedding tray: no StatusNotifierItem watcher, no readouts beside the glyph.
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return item.host() == TrayStatusItem::Host::embedded; }));
    syncWithServer();
    EXPECT_FALSE(item.glyphs().drawsReadouts());
    const QRect icon = item.geometry();
    std::cout << "tray icon at " << icon.x() << "," << icon.y() << " " << icon.width() << "x" << icon.height()
              << std::endl;
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->geometry().contains(icon)) << icon.x() << "," << icon.y() << " " << icon.width() << "x"
                                                   << icon.height();
    EXPECT_LE(icon.top(), 24); // in the panel along the top edge

    // A first launch opens the guide by itself once the icon is in the tray; any way out completes it.
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return host.isShown(); }, 10000)) << "the guide did not open by itself";
    auto *guide = host.window().findChild<OnboardingView *>();
    ASSERT_NE(guide, nullptr) << "the popover opened without the guide";
    EXPECT_GE(host.window().geometry().top(), icon.bottom()) << "the guide opened away from the icon";
    guide->dismissButton()->click();
    EXPECT_TRUE(shell.delegate->defaults().boolValue(SettingsKey::hasCompletedOnboarding));
    host.closePopover();
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return !host.isShown(); }));
    // Let the server finish with the closed popover (its grab and the focus going back) before the
    // first click, which a busy machine could otherwise deliver to the closing window.
    syncWithServer();
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-xvfb-trayer"));
    TestArtifacts::save(TestArtifacts::enlarged(screen->grabWindow(0, icon.x() - 40, 0, icon.width() + 80, 30).toImage(), 4),
                        QStringLiteral("tray-xvfb-trayer-icon"));

    // Real pointer clicks on the icon, each once the previous one's keys are up.
    const auto click = [&](const QStringList &keys, const QString &button) {
        TestSupport::waitForDesktop([] { return QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier; });
        QStringList arguments{QStringLiteral("mousemove"), QString::number(icon.center().x()),
                              QString::number(icon.center().y())};
        for (const QString &key : keys)
            arguments << QStringLiteral("keydown") << key;
        arguments << QStringLiteral("click") << button;
        for (const QString &key : keys)
            arguments << QStringLiteral("keyup") << key;
        return xdotool(arguments);
    };
    const auto belowTheIcon = [&](const QRect &window) {
        return window.top() >= icon.bottom() && window.left() <= icon.center().x()
               && window.right() >= std::min(icon.center().x(), screen->geometry().right());
    };

    // A click opens the popover below the icon.
    ASSERT_TRUE(click({}, QStringLiteral("1")));
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return host.isShown(); })) << "the click did not open the popover";
    syncWithServer();
    EXPECT_TRUE(belowTheIcon(host.window().frameGeometry()));
    // The popover holds the Simple dashboard, 340 pixels wide.
    ASSERT_NE(host.window().content(), nullptr);
    EXPECT_NE(host.window().content()->findChild<SimpleDashboard *>(), nullptr);
    EXPECT_EQ(host.window().width(), SimpleDashboard::popoverWidth);
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-xvfb-popover"));
    EXPECT_TRUE(host.isShown()) << "the popover closed by itself";

    // The context button over the open popover closes it and opens the menu below the icon.
    ASSERT_TRUE(click({}, QStringLiteral("3")));
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return menu.isVisible(); })) << "the context button did not open the menu";
    EXPECT_TRUE(TestSupport::waitForDesktop([&] { return !host.isShown(); })) << "the popover stayed open under the menu";
    EXPECT_TRUE(belowTheIcon(menu.geometry())) << "menu at " << menu.geometry().x() << "," << menu.geometry().y();
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-xvfb-menu"));
    menu.hide();
    // The closed menu settles before the next click, as below.
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return !menu.isVisible(); }));
    syncWithServer();

    // A Control-click opens the menu, never the popover, even when Orlicat handles the press only after
    // Control is up again (a busy machine): here its event loop is held until the click is over.
    {
        QProcess held;
        held.start(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(icon.center().x()), QString::number(icon.center().y()),
                    QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("1"),
                    QStringLiteral("keyup"), QStringLiteral("ctrl")});
        ASSERT_TRUE(held.waitForFinished(30000 * TestSupport::slowdown));
        ASSERT_EQ(held.exitCode(), 0);
        ASSERT_TRUE(TestSupport::waitForDesktop([] { return QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier; }));
    }
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return menu.isVisible(); })) << "a Control-click did not open the menu";
    EXPECT_FALSE(host.isShown());
    menu.hide();
    // As after the guide: the server finishes with the closed menu (its grab, the focus going back)
    // before the next click, which a busy machine could otherwise deliver to the closing menu.
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return !menu.isVisible(); }));
    syncWithServer();

    // The next plain click, though quick enough to count as a double click, opens the popover.
    ASSERT_TRUE(click({}, QStringLiteral("1")));
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return host.isShown(); })) << "the click did not open the popover";
    syncWithServer(); // the whole click, both its press and its release, has been handled
    EXPECT_TRUE(host.isShown()) << "the double click closed the popover again";

    // Ctrl+Q, shown beside "Quit Orlicat", quits from the popover and from the open menu.
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return QApplication::activeWindow() == &host.window(); }))
        << "the popover did not take the focus";
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    EXPECT_TRUE(TestSupport::waitForDesktop([&] { return shell.quits == 1; })) << "Ctrl+Q in the popover did nothing";
    ASSERT_TRUE(click({}, QStringLiteral("3")));
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return menu.isVisible(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    EXPECT_TRUE(TestSupport::waitForDesktop([&] { return shell.quits == 2; })) << "Ctrl+Q in the open menu did nothing";
    menu.hide();

    // A tray that ends is noticed too.
    EXPECT_TRUE(item.isInTray());
    std::cout << letTrayGoLine << std::endl;
    EXPECT_TRUE(TestSupport::waitForDesktop([&] { return !item.isInTray(); }, 20000 * TestSupport::slowdown))
        << "the item still counts itself in the tray that ended";
}
