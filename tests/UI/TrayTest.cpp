#include "UI/ContextMenu.h"
#include "UI/Popover/PopoverHost.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/StatusItem/TrayStatusItem.h"

#include "TestArtifacts.h"
#include "fakes/Alerts/EngineFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Orlicat;

// The tray under a real X server: Xvfb with trayer as the tray host. The
// test starts both, then runs TrayChild in a child process on the xcb
// platform (this process is offscreen).

namespace {

constexpr const char *childVariable = "ORLICAT_TRAY_CHILD";

template <typename F>
bool waitUntil(F done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A helper process that is stopped when the test ends.
struct Helper
{
    QProcess process;
    ~Helper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        }
    }
};

// A display number no X server holds now.
int freeDisplay()
{
    for (int n = 90 + int(QCoreApplication::applicationPid() % 200);; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    }
}

} // namespace

TEST(Tray, IconAppearsInARealTrayAndAClickOpensThePopoverBelowIt)
{
    if (qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP() << "the parent half of the tray test";
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || trayer.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs Xvfb, trayer and xdotool (scripts/install-deps)";

    const int number = freeDisplay();
    const QString display = QStringLiteral(":%1").arg(number);
    Helper server;
    server.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.process.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x600x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!waitUntil([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }, 10000))
        GTEST_SKIP() << "Xvfb did not start on " << display.toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus: Qt uses the embedded (XEmbed) tray trayer hosts.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    Helper tray;
    tray.process.setProcessEnvironment(environment);
    tray.process.start(trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--transparent"),
                                QStringLiteral("false"), QStringLiteral("--tint"), QStringLiteral("0x303030"),
                                QStringLiteral("--SetDockType"), QStringLiteral("true")});
    if (!tray.process.waitForStarted(5000))
        GTEST_SKIP() << "trayer did not start";

    Helper child;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.process.setProcessEnvironment(environment);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    child.process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=TrayChild.*")});
    ASSERT_TRUE(child.process.waitForFinished(60000)) << "the tray child did not finish";
    const QString output = QString::fromUtf8(child.process.readAll());
    EXPECT_EQ(child.process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    std::cout << output.toStdString();
}

TEST(TrayChild, InARealTray)
{
    if (!qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP() << "runs only inside Tray.IconAppearsInARealTray…, on its X server";

    ASSERT_TRUE(waitUntil([] { return TrayStatusItem::isMenuBarReady(); }, 10000)) << "no tray host on the display";

    EngineFixture engine;
    StatusSettings settings;
    settings.slotValues = {QStringLiteral("cpu")};
    StatusReadings readings;
    readings.cpuUsage = 0.37;
    TrayStatusItem item({[&] { return settings; }, [&] { return readings; }, [] { return AlertLevel::critical; },
                         [] {
                             PillarStatus status;
                             status.pillar = Pillar::memory;
                             status.level = AlertLevel::critical;
                             status.summary = QStringLiteral("Almost full");
                             return QList{status};
                         }});
    ContextMenu menu({});
    PopoverHost host(*engine.engine, *engine.defaults,
                     {[&] { return item.geometry(); }, &TrayStatusItem::isMenuBarReady, nullptr, nullptr,
                      [&] { menu.popUpAtPointer(); }});
    item.setContextMenu(&menu);
    QObject::connect(&item, &TrayStatusItem::clicked, &host, &PopoverHost::statusItemClicked);

    // trayer is an embedding tray: no StatusNotifierItem watcher, no readouts beside the glyph.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(item.drawsReadouts());
    item.update();
    item.show();

    // The icon is first mapped on its own, then embedded into the panel.
    ASSERT_TRUE(waitUntil([&] { return !item.geometry().isEmpty() && item.geometry().topLeft() != QPoint(0, 0); }, 10000))
        << "the icon never got a place in the panel";
    const QRect icon = item.geometry();
    std::cout << "tray icon at " << icon.x() << "," << icon.y() << " " << icon.width() << "x" << icon.height()
              << std::endl;
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->geometry().contains(icon)) << icon.x() << "," << icon.y() << " " << icon.width() << "x"
                                                   << icon.height();
    EXPECT_LE(icon.top(), 24); // in the panel along the top edge
    waitUntil([] { return false; }, 300);
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-xvfb-trayer"));
    TestArtifacts::save(TestArtifacts::enlarged(screen->grabWindow(0, icon.x() - 40, 0, icon.width() + 80, 30).toImage(), 4),
                        QStringLiteral("tray-xvfb-trayer-icon"));

    // Real pointer clicks on the icon.
    const auto click = [&](const QStringList &keys, const QString &button) {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(icon.center().x()),
                              QString::number(icon.center().y())};
        for (const QString &key : keys)
            arguments << QStringLiteral("keydown") << key;
        arguments << QStringLiteral("click") << button;
        for (const QString &key : keys)
            arguments << QStringLiteral("keyup") << key;
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), arguments);
        return waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000);
    };

    // The context button and a Control-click open the menu, never the popover.
    ASSERT_TRUE(click({}, QStringLiteral("3")));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); })) << "the context button did not open the menu";
    EXPECT_FALSE(host.isShown());
    EXPECT_GE(menu.geometry().top(), icon.top());
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-xvfb-menu"));
    menu.hide();
    ASSERT_TRUE(click({QStringLiteral("ctrl")}, QStringLiteral("1")));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); })) << "a Control-click did not open the menu";
    EXPECT_FALSE(host.isShown());
    menu.hide();

    // The next plain click, though quick enough to count as a double click, opens the popover.
    ASSERT_TRUE(click({}, QStringLiteral("1")));
    ASSERT_TRUE(waitUntil([&] { return host.isShown(); })) << "the click did not open the popover";
    waitUntil([] { return false; }, 300);

    const QRect popover = host.window().frameGeometry();
    EXPECT_GE(popover.top(), icon.bottom());
    EXPECT_LE(popover.left(), icon.center().x());
    EXPECT_GE(popover.right(), std::min(icon.center().x(), screen->geometry().right()));
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-xvfb-popover"));
    EXPECT_TRUE(host.isShown()) << "the popover closed by itself";
}
