#include "BusSignalRecorder.h"

#include "UI/ContextMenu.h"
#include "UI/TrayItem/DBusMenuExporter.h"
#include "UI/TrayItem/StatusNotifierItem.h"
#include "fakes/Power/PrivateBus.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QDBusPendingCall>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// What a call through `gdbus` answered.
struct Answer
{
    int exitCode = -1;
    QString output;
    QString error;
};

Answer run(const QStringList &command)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    spinUntil([&] { return process.state() == QProcess::NotRunning; }, 15'000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

int idOf(const DBusMenuLayoutItem &menu, const QString &label)
{
    for (const DBusMenuLayoutItem &entry : menu.children) {
        if (entry.properties.value(QStringLiteral("label")).toString() == label)
            return entry.id;
    }
    return -1;
}

// A private bus and a second user who can reach it, for the calls made as
// that user through gdbus; the test is skipped where one of them is missing.
class TrayItemCallers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
            GTEST_SKIP() << "gdbus is not installed (libglib2.0-bin)";
        QString why;
        other = TestSupport::SecondUser::make(&why);
        if (!other)
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(other->reach(bus.address()));
    }

    // A connection of this case's own: a connection's name is the process's
    // for good, and one an earlier case used would be handed back connected
    // to that case's bus, gone with it.
    QDBusConnection connection(const QString &name) const
    {
        return QDBusConnection::connectToBus(bus.address(), name + u' ' + bus.address());
    }

    PrivateBus bus;
    std::optional<TestSupport::SecondUser> other;
};

} // namespace

// The tray item and its menu share the session bus with whoever can reach
// it. Another user must neither read the status (tooltip, label, menu) nor
// click anything: every method and every property read is refused to them,
// while this user's panel is answered as before.
TEST_F(TrayItemCallers, AnswersOnlyItsOwnUser)
{
    int windows = 0;
    int quits = 0;
    ContextMenu::Actions actions;
    actions.openPopover = [] {};
    actions.openWindow = [&] { ++windows; };
    actions.quit = [&] { ++quits; };
    ContextMenu menu(std::move(actions));
    StatusNotifierItem item;
    item.setMenu(&menu);
    const QString secret = QStringLiteral("Disk: Secret Volume is almost full");
    item.setToolTip(QStringLiteral("Orlicat"), secret);
    item.setLabel(QStringLiteral("CPU: 42%"), QStringLiteral("CPU: 100%"));
    const QDBusConnection mine = connection(QStringLiteral("tray-item-callers"));
    ASSERT_TRUE(item.exportOn(mine));
    int clicks = 0;
    QObject::connect(&item, &StatusNotifierItem::activated, [&] { ++clicks; });
    QObject::connect(&item, &StatusNotifierItem::secondaryActivated, [&] { ++clicks; });
    QObject::connect(&item, &StatusNotifierItem::contextMenuRequested, [&] { ++clicks; });

    const DBusMenuLayoutItem layout = item.menuExporter()->layout(0, -1, {});
    const QString window = QString::number(idOf(layout, QStringLiteral("Open Window")));
    const QString quit = QString::number(idOf(layout, QStringLiteral("Quit Orlicat")));
    ASSERT_NE(window, QStringLiteral("-1"));
    ASSERT_NE(quit, QStringLiteral("-1"));

    const QString sni = QStringLiteral("/StatusNotifierItem");
    const QString dbusMenu = QStringLiteral("/MenuBar");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties.");
    const struct
    {
        QString path;
        QString method;
        QStringList arguments;
    } calls[] = {
        {sni, properties + "Get", {"org.kde.StatusNotifierItem", "ToolTip"}},
        {sni, properties + "Get", {"org.kde.StatusNotifierItem", "XAyatanaLabel"}},
        {sni, properties + "Get", {"org.kde.StatusNotifierItem", "Title"}},
        {sni, properties + "GetAll", {"org.kde.StatusNotifierItem"}},
        {sni, "org.freedesktop.DBus.Introspectable.Introspect", {}},
        {sni, "org.kde.StatusNotifierItem.Activate", {"10", "10"}},
        {sni, "org.kde.StatusNotifierItem.SecondaryActivate", {"10", "10"}},
        {sni, "org.kde.StatusNotifierItem.ContextMenu", {"10", "10"}},
        {sni, "org.kde.StatusNotifierItem.Scroll", {"1", "'vertical'"}},
        {dbusMenu, properties + "GetAll", {"com.canonical.dbusmenu"}},
        {dbusMenu, "com.canonical.dbusmenu.GetLayout", {"0", "int32 -1", "@as []"}},
        {dbusMenu, "com.canonical.dbusmenu.GetGroupProperties", {"[" + window + ", " + quit + "]", "@as []"}},
        {dbusMenu, "com.canonical.dbusmenu.GetProperty", {quit, "'label'"}},
        {dbusMenu, "com.canonical.dbusmenu.Event", {window, "'clicked'", "<0>", "uint32 0"}},
        {dbusMenu, "com.canonical.dbusmenu.EventGroup", {"[(" + quit + ", 'clicked', <0>, uint32 0)]"}},
        // Showing the menu rebuilds it: the entries' ids above are gone after these.
        {dbusMenu, "com.canonical.dbusmenu.AboutToShow", {"0"}},
        {dbusMenu, "com.canonical.dbusmenu.AboutToShowGroup", {"[0]"}},
    };
    const auto command = [&](const auto &call) {
        return QStringList{QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--address"), bus.address(),
                           QStringLiteral("--dest"), item.serviceName(), QStringLiteral("--object-path"), call.path,
                           QStringLiteral("--method"), call.method}
            + call.arguments;
    };

    for (const auto &call : calls) {
        SCOPED_TRACE((call.path + " " + call.method).toStdString());
        const Answer answer = run(other->wrap(command(call)));
        EXPECT_NE(answer.exitCode, 0) << answer.output.toStdString();
        EXPECT_TRUE(answer.error.contains(QLatin1String("AccessDenied"))) << answer.error.toStdString();
        EXPECT_FALSE(answer.output.contains(QLatin1String("Secret")) || answer.output.contains(QLatin1String("42%"))
                     || answer.output.contains(QLatin1String("Quit")))
            << answer.output.toStdString();
    }
    // Whatever the refused calls queued has run by the time this user's own calls are answered.
    for (const auto &call : calls) {
        SCOPED_TRACE((call.path + " " + call.method).toStdString());
        const Answer answer = run(command(call));
        EXPECT_EQ(answer.exitCode, 0) << answer.error.toStdString();
        if (call.method.endsWith(QLatin1String("Get")) && call.arguments.last() == QLatin1String("ToolTip")) {
            EXPECT_TRUE(answer.output.contains(QLatin1String("Secret Volume"))) << answer.output.toStdString();
        }
        if (call.method.endsWith(QLatin1String("GetLayout"))) {
            EXPECT_TRUE(answer.output.contains(QLatin1String("Quit Orlicat"))) << answer.output.toStdString();
        }
    }
    EXPECT_TRUE(spinUntil([&] { return windows == 1 && quits == 1; })) << windows << " windows, " << quits << " quits";
    EXPECT_EQ(clicks, 3);
}

// The label beside the icon is the live status: hosts of this user hear it
// change, another user listening on the bus does not (the tooltip's change,
// which carries nothing, reaches everyone).
TEST_F(TrayItemCallers, OnlyItsOwnUserHearsTheLabel)
{
    StatusNotifierItem item;
    const QDBusConnection mine = connection(QStringLiteral("tray-item-label"));
    ASSERT_TRUE(item.exportOn(mine));
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");

    // This user's host: it read the item once, as every host does, and listens.
    QDBusConnection host = connection(QStringLiteral("tray-item-host"));
    QDBusMessage read = QDBusMessage::createMethodCall(item.serviceName(), path,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    read << sni;
    QDBusPendingCall pending = host.asyncCall(read);
    ASSERT_TRUE(spinUntil([&] { return pending.isFinished(); }));
    ASSERT_FALSE(pending.isError()) << pending.error().message().toStdString();
    TestSupport::BusSignalRecorder heard;
    ASSERT_TRUE(host.connect(item.serviceName(), path, sni, QStringLiteral("XAyatanaNewLabel"), &heard,
                             SLOT(record(QDBusMessage))));

    QProcess listener;
    const QStringList monitor = other->wrap({QStringLiteral("gdbus"), QStringLiteral("monitor"),
                                             QStringLiteral("--address"), bus.address(), QStringLiteral("--dest"),
                                             item.serviceName()});
    listener.setProcessChannelMode(QProcess::MergedChannels);
    listener.start(monitor.first(), monitor.mid(1));
    QByteArray seen;
    const auto listened = [&](const char *text, int ms = 10'000) {
        return spinUntil(
            [&] {
                seen += listener.readAll();
                return seen.contains(text);
            },
            ms);
    };
    ASSERT_TRUE(listened("is owned by")) << seen.toStdString();
    // gdbus may print the owner before its own filter knows that owner and
    // lets the item's signals through: a harmless change, repeated until it is
    // heard, shows the listener hears the item before the label changes.
    bool primed = false;
    for (int attempt = 0; attempt < 60 && !primed; ++attempt) {
        item.setToolTip(QStringLiteral("Orlicat"), QStringLiteral("Starting %1").arg(attempt));
        primed = listened("NewToolTip", 500);
    }
    ASSERT_TRUE(primed) << seen.toStdString();
    seen.clear();

    item.setLabel(QStringLiteral("CPU: 97%"), QStringLiteral("CPU: 100%"));
    item.setToolTip(QStringLiteral("Orlicat"), QStringLiteral("CPU: 97%"));
    EXPECT_TRUE(listened("NewToolTip")) << seen.toStdString();
    EXPECT_FALSE(seen.contains("XAyatanaNewLabel") || seen.contains("97%")) << seen.toStdString();
    ASSERT_TRUE(spinUntil([&] { return !heard.heard.isEmpty(); })) << "this user's host did not hear the label";
    EXPECT_EQ(heard.heard.constFirst().arguments(), (QVariantList{QStringLiteral("CPU: 97%"), QStringLiteral("CPU: 100%")}));
    listener.kill();
    listener.waitForFinished(5000);
}

namespace {

// A tray watcher of the test's own user that takes every item.
class OwnWatcher final : public QDBusVirtualObject
{
public:
    std::atomic<int> registrations = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem"))
            ++registrations;
        connection.send(message.createReply());
        return true;
    }
};

} // namespace

// Another user took the tray watcher's name first on a shared bus: the item
// does not register with that user's program, and registers with this
// user's watcher once one comes.
TEST_F(TrayItemCallers, RegistersOnlyWithItsOwnUsersWatcher)
{
    const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    TestSupport::BusImpostor squatter;
    ASSERT_TRUE(squatter.start(*other, bus.address(), watcherName, watcherPath));
    StatusNotifierItem item;
    QDBusConnection mine = connection(QStringLiteral("tray-item-squatted"));
    ASSERT_TRUE(item.exportOn(mine));
    // On the item's own connection, after whatever it sent on export: what
    // reaches the squatter comes in order.
    const QString squatterName = mine.interface()->serviceOwner(watcherName);
    QDBusMessage ping = QDBusMessage::createMethodCall(squatterName, watcherPath, QStringLiteral("test.Order"),
                                                       QStringLiteral("Ping"));
    QDBusPendingCall pinged = mine.asyncCall(ping);
    ASSERT_TRUE(spinUntil([&] { return pinged.isFinished() && squatter.calls().contains(QStringLiteral("Ping")); }));
    EXPECT_FALSE(squatter.calls().contains(QStringLiteral("RegisterStatusNotifierItem")));
    EXPECT_FALSE(item.isRegistered());

    squatter.stop();
    OwnWatcher watcher;
    QDBusConnection own = connection(QStringLiteral("tray-own-watcher"));
    ASSERT_TRUE(own.registerVirtualObject(watcherPath, &watcher));
    ASSERT_TRUE(own.registerService(watcherName));
    EXPECT_TRUE(spinUntil([&] { return watcher.registrations > 0 && item.isRegistered(); }));
    EXPECT_FALSE(squatter.stop().contains(QStringLiteral("RegisterStatusNotifierItem")));
    own.unregisterObject(watcherPath);
    QDBusConnection::disconnectFromBus(own.name());
}
