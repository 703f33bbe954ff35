#include "ShellFixture.h"

#include "BusSignalRecorder.h"

#include "TestArtifacts.h"
#include "XServer.h"
#include "fakes/Power/PrivateBus.h"
#include "support/Slowdown.h"
#include "Settings/SettingsKey.h"
#include "UI/TrayItem/DBusMenuExporter.h"
#include "UI/TrayItem/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using namespace Orlicat::XServer;
using TestSupport::spinUntil;

// The tray item on a real host of StatusNotifierItems: Debian's
// status-notifier-watcher and gtk-sni-tray-standalone on Xvfb, all on a
// private session bus of dbus-run-session. The test starts the X server and
// runs SniChild under dbus-run-session in a child process on the xcb
// platform; the child starts the watcher and the panel on that bus.

namespace {

constexpr const char *sniChildVariable = "ORLICAT_SNI_CHILD";
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QColor panelColor(0x30, 0x30, 0x30);

// A call from the host's side, answered while this thread's event loop runs
// (the item lives on it).
QDBusMessage callAndWait(const QDBusConnection &bus, const QDBusMessage &call)
{
    QDBusPendingCall pending = bus.asyncCall(call, 20'000);
    spinUntil([&] { return pending.isFinished(); }, 25'000);
    return pending.reply();
}

QDBusMessage methodCall(const QString &service, const QString &path, const QString &interface, const QString &method,
                        const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return call;
}

QVariant property(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                  const QString &name)
{
    const QDBusMessage reply = callAndWait(
        bus, methodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                        {interface, name}));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QStringList registeredItems(const QDBusConnection &bus)
{
    return property(bus, watcherService, watcherPath, watcherService, QStringLiteral("RegisteredStatusNotifierItems"))
        .toStringList();
}

bool listsItem(const QStringList &items, const QString &service)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const QString &entry) { return entry.startsWith(service); });
}

// The box of everything drawn in `image` (what is not transparent).
QRect drawnBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 40)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Where the panel shows something light in its top `height` rows: the
// rightmost run of lit columns, our glyph (its ink is light). The host may
// show an item twice for a moment when an update overtakes its addition.
QRect iconOnPanel(const QImage &screen, int height)
{
    const auto lit = [&](int x, int y) { return qGray(screen.pixel(x, y)) > 150; };
    QRect box;
    int gap = 0;
    for (int x = screen.width() - 1; x >= 0 && gap < 3; --x) {
        bool any = false;
        for (int y = 0; y < std::min(height, screen.height()); ++y) {
            if (lit(x, y)) {
                box |= QRect(x, y, 1, 1);
                any = true;
            }
        }
        gap = any || box.isEmpty() ? 0 : gap + 1;
    }
    return box;
}

} // namespace

// The glyph fills the square hosts get at every size: the wide image, squeezed
// into a square, left a few pixels of drawing in the middle.
TEST(StatusNotifierItem, SquareIconsCarryTheWholeGlyph)
{
    for (const int side : TrayGlyphs::statusNotifierSizes()) {
        SCOPED_TRACE(side);
        const QImage square =
            MenuBarIcon::squareImage(QColor(Qt::red), MenuBarIcon::Mark::critical, side);
        ASSERT_EQ(square.size(), QSize(side, side));
        const QRect drawn = drawnBox(square);
        EXPECT_GE(drawn.width(), side - 2);
        EXPECT_GE(drawn.height(), side * 17 / 22 - 2);
        // Centred: as much room above as below.
        EXPECT_LE(std::abs(drawn.top() - (side - 1 - drawn.bottom())), 2);
        // Through D-Bus and back unchanged (ARGB in network order).
        const QImage back = SniImage::from(square).toImage();
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), square.convertToFormat(QImage::Format_ARGB32));
    }
    SniImage tiny = SniImage::from(MenuBarIcon::squareImage(QColor(Qt::red), MenuBarIcon::Mark::none, 16));
    tiny.pixels.chop(4);
    EXPECT_TRUE(tiny.toImage().isNull()) << "a short pixel array must not be read past its end";
}

// The context menu as a host sees it over DBusMenu: labels with their
// mnemonics, separators, the shortcut, a rebuild before it shows, and a click
// that triggers the entry.
TEST(DBusMenuExporter, ShowsTheMenuAndTriggersItsEntries)
{
    int opened = 0;
    int windows = 0;
    ContextMenu::Actions actions;
    actions.openPopover = [&] { ++opened; };
    actions.openWindow = [&] { ++windows; };
    actions.quit = [] {};
    ContextMenu menu(std::move(actions));
    DBusMenuExporter exporter(&menu);
    // The types hosts call with are known to D-Bus, so that no method goes missing.
    EXPECT_STREQ(QDBusMetaType::typeToSignature(QMetaType::fromType<DBusMenuLayoutItem>()), "(ia{sv}av)");
    EXPECT_STREQ(QDBusMetaType::typeToSignature(QMetaType::fromType<DBusMenuEventList>()), "a(isvu)");

    int shows = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++shows; });
    EXPECT_TRUE(exporter.aboutToShow(0)) << "the rebuilt menu is news for the host";
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(exporter.aboutToShow(12345));

    const DBusMenuLayoutItem root = exporter.layout(0, -1, {});
    EXPECT_EQ(root.properties.value(QStringLiteral("children-display")).toString(), QStringLiteral("submenu"));
    QStringList labels;
    QList<int> ids;
    for (const DBusMenuLayoutItem &child : root.children) {
        labels << (child.properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                       ? QStringLiteral("-")
                       : child.properties.value(QStringLiteral("label")).toString());
        ids << child.id;
    }
    ASSERT_GE(labels.size(), 4);
    EXPECT_EQ(labels.first(), QStringLiteral("Open Orlicat"));
    EXPECT_EQ(labels.at(1), QStringLiteral("Open Window"));
    EXPECT_TRUE(labels.contains(QStringLiteral("-")));
    EXPECT_EQ(labels.last(), QStringLiteral("Quit Orlicat"));
    const QVariant shortcut = root.children.last().properties.value(QStringLiteral("shortcut"));
    EXPECT_EQ(shortcut.value<QList<QStringList>>(), (QList<QStringList>{{QStringLiteral("Control"), QStringLiteral("q")}}));

    // Only the names asked for.
    const QVariantMap onlyLabel = exporter.properties(ids.first(), {QStringLiteral("label")});
    EXPECT_EQ(onlyLabel.keys(), QStringList{QStringLiteral("label")});

    // A click triggers the entry once the reply is on its way.
    EXPECT_TRUE(exporter.event(ids.at(1), QStringLiteral("clicked")));
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(spinUntil([&] { return windows == 1; }));
    EXPECT_TRUE(exporter.event(ids.first(), QStringLiteral("hovered")));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(opened, 0) << "only a click triggers";

    // The next show rebuilds the entries: the old ids are gone, under a new revision.
    const uint revision = exporter.revision();
    exporter.aboutToShow(0);
    EXPECT_TRUE(spinUntil([&] { return exporter.revision() > revision; }));
    EXPECT_FALSE(exporter.event(ids.first(), QStringLiteral("clicked")));
    EXPECT_FALSE(exporter.knows(ids.first()));
}

// A host on the bus hears that the menu was rebuilt, with the revision it then reads.
TEST(DBusMenuExporter, TellsTheHostOfARebuiltMenu)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    ContextMenu::Actions actions;
    actions.openPopover = [] {};
    actions.openWindow = [] {};
    actions.quit = [] {};
    ContextMenu menu(std::move(actions));
    DBusMenuExporter exporter(&menu);
    const QString path = QStringLiteral("/MenuBar");
    ASSERT_TRUE(exporter.exportOn(bus.connection(), path));
    const QString hostName = QStringLiteral("orlicat-test-menu-host");
    QDBusConnection host = QDBusConnection::connectToBus(bus.address(), hostName);
    TestSupport::BusSignalRecorder heard;
    ASSERT_TRUE(host.connect(bus.connection().baseService(), path, QStringLiteral("com.canonical.dbusmenu"),
                             QStringLiteral("LayoutUpdated"), &heard, SLOT(record(QDBusMessage))));

    const uint revision = exporter.revision();
    EXPECT_TRUE(exporter.aboutToShow(0));
    ASSERT_TRUE(spinUntil([&] {
        return !heard.heard.isEmpty() && heard.heard.last().arguments().value(0).toUInt() == exporter.revision();
    }));
    EXPECT_GT(exporter.revision(), revision);
    EXPECT_EQ(heard.heard.last().arguments(), (QVariantList{exporter.revision(), 0}));
    QDBusConnection::disconnectFromBus(hostName);
}

TEST(DBusMenuExporter, LabelsKeepTheirMnemonicsAndUnderscores)
{
    const struct
    {
        const char *qt;
        const char *dbusMenu;
    } cases[] = {
        {"Open", "Open"},
        {"&Open", "_Open"},
        {"Save && Quit", "Save & Quit"},
        {"snake_case", "snake__case"},
        {"&a_b", "_a__b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DBusMenuExporter::dbusMenuLabel(QString::fromUtf8(c.qt)), QString::fromUtf8(c.dbusMenu)) << c.qt;
}

// While the popover is open the tooltip a host reads stays as it was: a host
// that reads a new one (xfce4-panel, at any of the item's signals) shows it
// again under the pointer, over the popover's header. Once the popover has
// closed, the tooltip catches up.
TEST(StatusNotifierTray, TheTooltipWaitsWhileThePopoverIsOpen)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImages>();
    qDBusRegisterMetaType<SniToolTip>();
    Shell shell;
    TrayStatusItem &item = shell.item();
    PopoverHost &popover = shell.popover();
    shell.fixture.defaults.setValue(SettingsKey::quietMenuBar, false);
    shell.fixture.defaults.setValue(SettingsKey::menuBarSlot1, QStringLiteral("cpu"));
    item.hostWatch().follow(bus.connection());
    const QString hostName = QStringLiteral("orlicat-test-tooltip-host");
    QDBusConnection host = QDBusConnection::connectToBus(bus.address(), hostName);
    ASSERT_TRUE(host.registerService(watcherService));
    ASSERT_TRUE(spinUntil([&] { return item.statusNotifierItem() && !item.statusNotifierItem()->serviceName().isEmpty(); }));
    item.update();
    const QString service = item.statusNotifierItem()->serviceName();
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");
    const auto toolTip = [&] {
        return qdbus_cast<SniToolTip>(property(host, service, path, sni, QStringLiteral("ToolTip"))).description;
    };
    const QString before = toolTip();
    ASSERT_TRUE(before.startsWith(QStringLiteral("CPU: "))) << before.toStdString();

    // The host's click opens the popover; the readouts change under it.
    callAndWait(host, methodCall(service, path, sni, QStringLiteral("Activate"), {1200, 10}));
    ASSERT_TRUE(spinUntil([&] { return popover.isShown(); }));
    shell.fixture.defaults.setValue(SettingsKey::menuBarSlot1, QStringLiteral("memory"));
    item.update();
    ASSERT_TRUE(spinUntil([&] { return item.statusNotifierItem()->label().startsWith(QStringLiteral("Memory: ")); }))
        << "the item did not take the new readout";
    EXPECT_EQ(toolTip().toStdString(), before.toStdString());

    // Closed with Esc, the popover lets the tooltip show the readout now.
    QTest::keyClick(&popover.window(), Qt::Key_Escape);
    ASSERT_FALSE(popover.isShown());
    EXPECT_TRUE(toolTip().startsWith(QStringLiteral("Memory: "))) << toolTip().toStdString();
    // And it follows the readouts again.
    shell.fixture.defaults.setValue(SettingsKey::menuBarSlot1, QStringLiteral("cpu"));
    item.update();
    EXPECT_TRUE(spinUntil([&] { return toolTip().startsWith(QStringLiteral("CPU: ")); }));
    QDBusConnection::disconnectFromBus(hostName);
}

// A host reads the tooltip again at every NewToolTip: it carries the words
// alone, not the item's pictures at every size, which the host has already.
TEST(StatusNotifierItem, TheTooltipCarriesItsWordsWithoutPictures)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImages>();
    qDBusRegisterMetaType<SniToolTip>();
    StatusNotifierItem item;
    ASSERT_TRUE(item.exportOn(bus.connection()));
    item.setIcon({SniImage::from(MenuBarIcon::squareImage(Qt::red, MenuBarIcon::Mark::none, 22)),
                  SniImage::from(MenuBarIcon::squareImage(Qt::red, MenuBarIcon::Mark::none, 44))});
    item.setToolTip(QStringLiteral("Orlicat"), QStringLiteral("CPU: 48%"));
    const QString hostName = QStringLiteral("orlicat-test-tooltip-reader");
    QDBusConnection host = QDBusConnection::connectToBus(bus.address(), hostName);
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");
    const SniToolTip tip = qdbus_cast<SniToolTip>(property(host, item.serviceName(), path, sni, QStringLiteral("ToolTip")));
    EXPECT_EQ(tip.title, QStringLiteral("Orlicat"));
    EXPECT_EQ(tip.description, QStringLiteral("CPU: 48%"));
    EXPECT_TRUE(tip.images.isEmpty()) << tip.images.size() << " pictures in the tooltip";
    EXPECT_EQ(qdbus_cast<SniImages>(property(host, item.serviceName(), path, sni, QStringLiteral("IconPixmap"))).size(), 2);
    QDBusConnection::disconnectFromBus(hostName);
}

// Every signal of the item wakes each host on the bus: beats that change
// nothing the item shows announce nothing, and a beat that changes one thing
// announces that one thing.
TEST(StatusNotifierItem, AnnouncesOnlyWhatChanged)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    StatusNotifierItem item;
    ASSERT_TRUE(item.exportOn(bus.connection()));
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");
    const QString hostName = QStringLiteral("orlicat-test-quiet-host");
    QDBusConnection host = QDBusConnection::connectToBus(bus.address(), hostName);
    // A host reads the item once, then follows its signals.
    QDBusMessage read = QDBusMessage::createMethodCall(item.serviceName(), path,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    read << sni;
    ASSERT_EQ(callAndWait(host, read).type(), QDBusMessage::ReplyMessage);
    TestSupport::BusSignalRecorder heard;
    ASSERT_TRUE(host.connect(item.serviceName(), path, sni, QString(), &heard, SLOT(record(QDBusMessage))));

    const auto icon = [](const QColor &lamp) {
        return SniImages{SniImage::from(MenuBarIcon::squareImage(lamp, MenuBarIcon::Mark::none, 22))};
    };
    struct Beat
    {
        SniImages icon;
        QString toolTip;
        QString label;
        QStringList announced;
    };
    const QString calm = QStringLiteral("CPU: 4% \u00b7 Memory: 3.1 GB");
    const QString busy = QStringLiteral("CPU: 97%");
    const Beat beats[] = {
        {icon(Qt::green), calm, {}, {QStringLiteral("NewIcon"), QStringLiteral("NewToolTip")}},
        {icon(Qt::green), calm, {}, {}},
        {icon(Qt::green), calm, {}, {}},
        {icon(Qt::green), calm, busy, {QStringLiteral("XAyatanaNewLabel")}},
        {icon(Qt::green), calm, busy, {}},
        {icon(Qt::red), calm, busy, {QStringLiteral("NewIcon")}},
        {icon(Qt::red), calm, busy, {}},
        {icon(Qt::red), busy, busy, {QStringLiteral("NewToolTip")}},
        {icon(Qt::red), busy, busy, {}},
    };
    QStringList expected;
    for (const Beat &beat : beats) {
        // In the order the tray item hands them over at each beat.
        item.setIcon(beat.icon);
        item.setLabel(beat.label, beat.label.isEmpty() ? QString() : QStringLiteral("CPU: 100%"));
        item.setToolTip(QStringLiteral("Orlicat"), beat.toolTip);
        expected += beat.announced;
    }
    // A last change, heard after everything before it: then nothing else is on its way.
    item.setLabel(QStringLiteral("done"), QStringLiteral("done"));
    expected.append(QStringLiteral("XAyatanaNewLabel"));
    ASSERT_TRUE(spinUntil([&] { return heard.heard.size() >= expected.size() && heard.heard.last().arguments().value(0) == QStringLiteral("done"); }))
        << heard.heard.size();
    QStringList announced;
    for (const QDBusMessage &message : std::as_const(heard.heard))
        announced.append(message.member());
    EXPECT_EQ(announced.join(u' ').toStdString(), expected.join(u' ').toStdString());
    QDBusConnection::disconnectFromBus(hostName);
}

TEST(StatusNotifierTray, OnARealHostTheItemIsSquareLabelledAndOpensWhereClicked)
{
    if (qEnvironmentVariableIsSet(sniChildVariable))
        GTEST_SKIP() << "the parent half of the StatusNotifierItem test";
    const QStringList missing =
        missingPrograms({QStringLiteral("Xvfb"), QStringLiteral("dbus-run-session"), QStringLiteral("xdotool"),
                         QStringLiteral("status-notifier-watcher"), QStringLiteral("gtk-sni-tray-standalone")});
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(QStringLiteral(", ")).toStdString()
                     << " (scripts/install-deps: xvfb, dbus, xdotool, haskell-status-notifier-item-utils, "
                        "haskell-gtk-sni-tray-utils)";

    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb did not start";
    const QString display = server.display();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(sniChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("ORLICAT_TEST_OWN_SESSION_BUS"), QStringLiteral("1"));
    Helper child;
    child.process.setProcessEnvironment(environment);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    child.process.start(QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")),
                        {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=SniChild.*")});
    ASSERT_TRUE(child.process.waitForStarted(10'000));
    // Within ctest's limit for the test, so that a hang still reports what the child said.
    const bool finished = child.process.waitForFinished(110'000 * TestSupport::slowdown);
    ASSERT_TRUE(finished) << "the child did not finish: " << child.process.readAll().toStdString();
    const QByteArray output = child.process.readAll();
    std::cout << output.toStdString();
    EXPECT_EQ(child.process.exitCode(), 0);
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the child half failed";
}

TEST(SniChild, OnTheHost)
{
    if (!qEnvironmentVariableIsSet(sniChildVariable))
        GTEST_SKIP() << "runs only inside StatusNotifierTray.OnARealHost…, on its X server and bus";
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no private session bus";
    // The host's side of the conversation, on a connection of its own.
    const QDBusConnection host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("sni-host"));
    ASSERT_TRUE(host.isConnected());
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImages>();
    qDBusRegisterMetaType<SniToolTip>();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Helper watcher;
    watcher.process.setProcessEnvironment(environment);
    watcher.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto startWatcher = [&] {
        watcher.process.start(QStandardPaths::findExecutable(QStringLiteral("status-notifier-watcher")), {});
        return spinUntil([&] { return bus.interface()->isServiceRegistered(watcherService).value(); }, 30'000);
    };
    ASSERT_TRUE(startWatcher()) << "the watcher did not take its name";
    Helper panel;
    panel.process.setProcessEnvironment(environment);
    panel.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    panel.process.start(QStandardPaths::findExecutable(QStringLiteral("gtk-sni-tray-standalone")),
                        {QStringLiteral("--top"), QStringLiteral("--end"), QStringLiteral("--size"), QStringLiteral("28"),
                         QStringLiteral("--color"), panelColor.name()});
    ASSERT_TRUE(spinUntil(
        [&] {
            return property(host, watcherService, watcherPath, watcherService,
                            QStringLiteral("IsStatusNotifierHostRegistered"))
                .toBool();
        },
        30'000))
        << "the panel did not register as a host";

    Shell shell;
    TrayStatusItem &item = shell.item();
    PopoverHost &popover = shell.popover();
    shell.fixture.defaults.setValue(SettingsKey::quietMenuBar, false);
    shell.fixture.defaults.setValue(SettingsKey::menuBarSlot1, QStringLiteral("cpu"));
    shell.fixture.defaults.setValue(SettingsKey::menuBarSlot2, QStringLiteral("memory"));
    item.update();

    // The item is ours, not Qt's, and the watcher lists it.
    ASSERT_TRUE(spinUntil([&] { return item.isInTray(); }, 30'000)) << "the item never registered";
    ASSERT_EQ(item.host(), TrayStatusItem::Host::statusNotifier);
    const QString service = item.statusNotifierItem()->serviceName();
    EXPECT_TRUE(spinUntil([&] { return listsItem(registeredItems(host), service); }))
        << registeredItems(host).join(u' ').toStdString();

    // Square icons at the sizes hosts choose from, the glyph filling each.
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");
    const auto images =
        qdbus_cast<SniImages>(property(host, service, path, sni, QStringLiteral("IconPixmap")));
    QList<int> sides;
    for (const SniImage &image : images) {
        EXPECT_EQ(image.width, image.height);
        sides << image.width;
        const QRect drawn = drawnBox(image.toImage());
        EXPECT_GE(drawn.width(), image.width - 2) << image.width;
        EXPECT_GE(drawn.height(), image.width / 2) << image.width;
    }
    for (const int side : {16, 22, 24, 32, 48, 44, 64, 96})
        EXPECT_TRUE(sides.contains(side)) << side;
    EXPECT_FALSE(property(host, service, path, sni, QStringLiteral("ItemIsMenu")).toBool());

    // The readouts as text: the label beside the icon and the tooltip.
    EXPECT_TRUE(spinUntil([&] {
        return property(host, service, path, sni, QStringLiteral("XAyatanaLabel")).toString().startsWith(
            QStringLiteral("CPU: "));
    }));
    const QString label = property(host, service, path, sni, QStringLiteral("XAyatanaLabel")).toString();
    EXPECT_TRUE(label.contains(QStringLiteral("Memory: "))) << label.toStdString();
    const QString guide = property(host, service, path, sni, QStringLiteral("XAyatanaLabelGuide")).toString();
    EXPECT_TRUE(guide.contains(QStringLiteral("CPU: 100%"))) << guide.toStdString();
    const auto tip = qdbus_cast<SniToolTip>(property(host, service, path, sni, QStringLiteral("ToolTip")));
    EXPECT_EQ(tip.title, QStringLiteral("Orlicat"));
    EXPECT_TRUE(tip.description.startsWith(label)) << tip.description.toStdString();

    // The menu over DBusMenu.
    const QString menuPath =
        property(host, service, path, sni, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");
    callAndWait(host, methodCall(service, menuPath, dbusMenu, QStringLiteral("AboutToShow"), {0}));
    const QDBusMessage layoutReply = callAndWait(
        host, methodCall(service, menuPath, dbusMenu, QStringLiteral("GetLayout"), {0, -1, QStringList()}));
    ASSERT_EQ(layoutReply.arguments().size(), 2)
        << layoutReply.errorMessage().toStdString()
        << callAndWait(host, methodCall(service, menuPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("Introspect")))
               .arguments()
               .value(0)
               .toString()
               .toStdString();
    const auto layout = qdbus_cast<DBusMenuLayoutItem>(layoutReply.arguments().at(1));
    ASSERT_FALSE(layout.children.isEmpty());
    EXPECT_EQ(layout.children.first().properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Open Orlicat"));
    const DBusMenuEventList events{{999'999, QStringLiteral("clicked"), QDBusVariant(0), 0}};
    const QDBusMessage unknown = callAndWait(
        host, methodCall(service, menuPath, dbusMenu, QStringLiteral("EventGroup"), {QVariant::fromValue(events)}));
    EXPECT_EQ(qdbus_cast<QList<int>>(unknown.arguments().value(0)), QList<int>{999'999})
        << unknown.errorMessage().toStdString();

    // The panel shows the glyph.
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QRect icon;
    ASSERT_TRUE(spinUntil([&] { return !(icon = iconOnPanel(screen->grabWindow(0).toImage(), 28)).isEmpty(); },
                          30'000))
        << "nothing drawn on the panel";
    // The panel's last layout pass gives the glyph its full height.
    spinUntil([&] { return (icon = iconOnPanel(screen->grabWindow(0).toImage(), 28)).height() >= 12; }, 10'000);
    std::cout << "registered: " << registeredItems(host).join(u' ').toStdString() << std::endl;
    std::cout << "icon on the panel at " << icon.x() << "," << icon.y() << " " << icon.width() << "x"
              << icon.height() << std::endl;
    EXPECT_GE(icon.height(), 12) << "the glyph is squeezed";
    TestArtifacts::save(screen->grabWindow(0, 0, 0, screen->geometry().width(), 40).toImage(),
                        QStringLiteral("tray-sni-panel"));
    TestArtifacts::save(
        TestArtifacts::enlarged(screen->grabWindow(0, icon.x() - 40, 0, icon.width() + 80, 32).toImage(), 4),
        QStringLiteral("tray-sni-panel-icon"));

    const auto click = [&](const QString &button) {
        return xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()),
                        QString::number(icon.center().y()), QStringLiteral("click"), button});
    };

    // A click on the panel opens the popover below the panel, at the click.
    ASSERT_TRUE(click(QStringLiteral("1")));
    ASSERT_TRUE(spinUntil([&] { return popover.isShown(); }, 20'000)) << "the click did not open the popover";
    spinUntil([] { return false; }, 300);
    QRect placed = popover.window().frameGeometry();
    EXPECT_GE(placed.top(), icon.bottom()) << placed.top();
    EXPECT_LE(placed.top(), 40) << placed.top();
    EXPECT_LE(placed.left(), icon.center().x());
    EXPECT_GE(placed.right(), icon.center().x());
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-sni-popover"));

    // A click again closes it.
    ASSERT_TRUE(click(QStringLiteral("1")));
    ASSERT_TRUE(spinUntil([&] { return !popover.isShown(); }, 20'000)) << "the second click left the popover open";

    // A host on a bottom panel: the popover opens above the click. First let the server finish with
    // the popover just closed, which a busy machine could otherwise still be closing.
    spinUntil([] { return false; }, 500);
    callAndWait(host, methodCall(service, path, sni, QStringLiteral("Activate"), {300, 590}));
    ASSERT_TRUE(spinUntil([&] { return popover.isShown(); }));
    spinUntil([] { return false; }, 300);
    placed = popover.window().frameGeometry();
    EXPECT_LE(placed.bottom(), 580) << "over the bottom panel";
    EXPECT_GE(placed.bottom(), 540);
    EXPECT_LE(placed.left(), 300);
    EXPECT_GE(placed.right(), 300);
    popover.closePopover();

    // A middle click does what the menu's first entry does: open the popover. Checked on a popover
    // that stays when the panel takes the focus, as this test was written for (onboarding unfinished).
    popover.setTransient(false);
    ASSERT_TRUE(click(QStringLiteral("2")));
    ASSERT_TRUE(spinUntil([&] { return popover.isShown(); }, 20'000)) << "the middle click did nothing";
    EXPECT_GE(popover.window().frameGeometry().top(), icon.bottom());

    // The context button: the panel shows our menu, and the popover closes.
    ASSERT_TRUE(click(QStringLiteral("3")));
    EXPECT_TRUE(spinUntil([&] { return !popover.isShown(); }, 20'000)) << "the popover stayed open under the menu";
    spinUntil([] { return false; }, 1000);
    TestArtifacts::save(screen->grabWindow(0).toImage(), QStringLiteral("tray-sni-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    // A panel that restarts its watcher finds the item again.
    watcher.stop();
    ASSERT_TRUE(spinUntil([&] { return !item.isInTray(); }, 20'000));
    ASSERT_TRUE(startWatcher()) << "the watcher did not come back";
    EXPECT_TRUE(spinUntil([&] { return item.isInTray() && listsItem(registeredItems(host), service); }, 30'000))
        << "the item did not register with the new watcher";
}
