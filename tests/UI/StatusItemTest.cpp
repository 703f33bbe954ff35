#include "UI/TrayItem/StatusItemModel.h"
#include "UI/TrayItem/TrayStatusItem.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/TrayItem/TrayPlace.h"

#include "TestArtifacts.h"
#include "Shared/AppBus.h"
#include "fakes/Power/PrivateBus.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QImage>

#include <optional>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using M = MenuBarMetric;
using L = AlertLevel;

PillarStatus busyStatus(Pillar pillar, AlertLevel level, const QString &summary = QStringLiteral("busy"))
{
    PillarStatus status;
    status.pillar = pillar;
    status.level = level;
    status.summary = summary;
    return status;
}

StatusSettings settingsWith(const QString &a, const QString &b = {}, const QString &c = {})
{
    StatusSettings s;
    s.slotValues = {a, b, c};
    return s;
}

StatusReadings everyMonitor()
{
    StatusReadings r;
    r.cpuUsage = 0.42;
    r.memoryUsedBytes = 3ull << 30;
    r.latencyMs = 23.4;
    r.gpuAvailable = true;
    r.hasBattery = true;
    r.batteryPercent = 80;
    r.hasSensors = true;
    r.cpuTemperature = 55;
    r.availableBytes = 100'000'000'000ull;
    return r;
}

const Palette darkPalette = Palette::dark();

} // namespace

// Which readouts show, by the quiet and reveal settings and the alerts.
TEST(StatusItemModel, ChoosesReadoutsByQuietRevealAndAlerts)
{
    struct Case
    {
        const char *name;
        bool quiet;
        bool reveal;
        QList<PillarStatus> active;
        QList<M> expected;
    };
    const QList<PillarStatus> memoryCritical{busyStatus(Pillar::memory, L::critical)};
    const QList<Case> cases{
        {"quiet, all normal: glyph only", true, false, {}, {}},
        {"quiet, all normal, reveal on: glyph only", true, true, {}, {}},
        {"quiet and reveal, alert: only its metric", true, true, memoryCritical, {M::memory}},
        {"quiet without reveal, alert: the configured slots", true, false, memoryCritical, {M::cpu, M::latency}},
        {"not quiet: the configured slots", false, false, {}, {M::cpu, M::latency}},
        {"not quiet, alert and reveal: still the configured slots", false, true, memoryCritical, {M::cpu, M::latency}},
        {"reveal takes the first (worst) status", true, true,
         {busyStatus(Pillar::thermal, L::critical), busyStatus(Pillar::memory, L::warning)}, {M::temperature}},
    };
    for (const Case &c : cases) {
        StatusSettings s = settingsWith(QStringLiteral("cpu"), QStringLiteral("latency"));
        s.quietMenuBar = c.quiet;
        s.autoRevealAlertMetric = c.reveal;
        const L level = c.active.isEmpty() ? L::normal : c.active.first().level;
        const StatusItemState state = StatusItemModel::make(s, everyMonitor(), level, c.active, darkPalette);
        EXPECT_EQ(state.metrics, c.expected) << c.name;
        EXPECT_EQ(state.hasReadouts(), !c.expected.isEmpty()) << c.name;
    }
}

TEST(StatusItemModel, SlotsSkipUnknownRepeatedAndUnavailableMetrics)
{
    StatusReadings r = everyMonitor();
    r.gpuAvailable = false;
    r.hasSensors = false;
    r.hasBattery = false;
    EXPECT_EQ(StatusItemModel::configuredMetrics(settingsWith("cpu", "cpu", "gpu"), r), QList{M::cpu});
    EXPECT_EQ(StatusItemModel::configuredMetrics(settingsWith("bogus", "none", "memory"), r), QList{M::memory});
    EXPECT_EQ(StatusItemModel::configuredMetrics(settingsWith("temperature", "battery", "diskFree"), r),
              QList{M::diskFree});
    EXPECT_EQ(StatusItemModel::configuredMetrics(settingsWith("network", "disk", "cpu"), everyMonitor()),
              (QList{M::network, M::disk, M::cpu}));

    // An alert revealing a metric this machine cannot show shows nothing.
    StatusSettings s = settingsWith("cpu");
    s.autoRevealAlertMetric = true;
    const auto state = StatusItemModel::make(s, r, L::critical, {busyStatus(Pillar::thermal, L::critical)}, darkPalette);
    EXPECT_TRUE(state.metrics.isEmpty());
}

TEST(StatusItemModel, ColoursLampTextAndMarks)
{
    StatusSettings quiet = settingsWith("cpu");
    quiet.autoRevealAlertMetric = true;
    const QList<PillarStatus> memoryCritical{busyStatus(Pillar::memory, L::critical)};

    const auto red = StatusItemModel::make(quiet, everyMonitor(), L::critical, memoryCritical, darkPalette);
    EXPECT_TRUE(red.shown.colored);
    EXPECT_EQ(red.textColor, darkPalette.red);
    EXPECT_EQ(red.lamp, darkPalette.red);
    EXPECT_EQ(red.mark, MenuBarIcon::Mark::critical);

    // Not quiet: an alert lights only the lamp.
    StatusSettings loud = settingsWith("cpu");
    loud.quietMenuBar = false;
    const auto warning = StatusItemModel::make(loud, everyMonitor(), L::warning,
                                               {busyStatus(Pillar::cpu, L::warning)}, darkPalette);
    EXPECT_FALSE(warning.shown.colored);
    EXPECT_EQ(warning.textColor, std::nullopt);
    EXPECT_EQ(warning.lamp, darkPalette.orange);
    EXPECT_EQ(warning.mark, MenuBarIcon::Mark::none);

    const auto normal = StatusItemModel::make(loud, everyMonitor(), L::normal, {}, darkPalette);
    EXPECT_EQ(normal.lamp, std::nullopt);
    EXPECT_EQ(normal.textColor, std::nullopt);

    EXPECT_EQ(StatusItemModel::mark(L::warning, true), MenuBarIcon::Mark::caution);
    EXPECT_EQ(StatusItemModel::mark(L::warning, false), MenuBarIcon::Mark::none);
    EXPECT_EQ(StatusItemModel::mark(L::critical, false), MenuBarIcon::Mark::critical);
    EXPECT_EQ(StatusItemModel::mark(L::normal, true), MenuBarIcon::Mark::none);
}

TEST(StatusItemModel, ConnectionBadge)
{
    struct Case
    {
        bool setting;
        bool connected;
        std::optional<MeteredKind> metered;
        bool vpn;
        std::optional<ConnectionBadge> expected;
    };
    const QList<Case> cases{
        {true, true, MeteredKind::hotspot, true, ConnectionBadge::hotspot},
        {true, false, MeteredKind::hotspot, false, ConnectionBadge::hotspot},
        {true, true, std::nullopt, true, ConnectionBadge::vpn},
        {true, false, std::nullopt, true, std::nullopt},
        {true, true, MeteredKind::lowData, false, std::nullopt},
        {false, true, MeteredKind::hotspot, true, std::nullopt},
        {false, false, MeteredKind::hotspot, false, std::nullopt},
    };
    for (const Case &c : cases) {
        StatusSettings s;
        s.showConnectionBadge = c.setting;
        StatusReadings r;
        r.isConnected = c.connected;
        r.meteredKind = c.metered;
        r.hasVPN = c.vpn;
        EXPECT_EQ(StatusItemModel::badge(s, r), c.expected)
            << c.setting << c.connected << c.metered.has_value() << c.vpn;
    }

    // The badge alone is enough for the wide image, even in a quiet menu bar.
    StatusSettings s;
    s.showConnectionBadge = true;
    StatusReadings r;
    r.meteredKind = MeteredKind::hotspot;
    const auto state = StatusItemModel::make(s, r, L::normal, {}, darkPalette);
    EXPECT_TRUE(state.hasReadouts());
    EXPECT_EQ(state.badgeSymbol, QStringLiteral("personalhotspot"));
    EXPECT_EQ(state.shown.title, QStringLiteral("Hotspot"));
}

TEST(StatusItemModel, ValueTexts)
{
    StatusReadings r;
    r.cpuUsage = 0.424;
    r.memoryUsedBytes = 3'500'000'000;
    r.latencyMs = 23.4;
    r.downloadBytesPerSecond = 2.5e6;
    r.uploadBytesPerSecond = 512'000 - 1;
    r.readIOPS = 12;
    r.writeIOPS = 3;
    r.gpuUsage = 0.05;
    r.batteryPercent = 80;

    using namespace StatusItemModel;
    EXPECT_EQ(menuBarText(M::none, r), QString());
    EXPECT_EQ(menuBarText(M::cpu, r), QStringLiteral("42%"));
    EXPECT_EQ(menuBarText(M::memory, r), QStringLiteral("3.5 GB"));
    EXPECT_EQ(menuBarText(M::latency, r), QStringLiteral("23ms"));
    EXPECT_EQ(menuBarText(M::network, r), QStringLiteral("↓2.5M ↑512K"));
    EXPECT_EQ(menuBarText(M::disk, r), QStringLiteral("12R 3W"));
    EXPECT_EQ(menuBarText(M::gpu, r), QStringLiteral("5%"));
    EXPECT_EQ(menuBarText(M::battery, r), QStringLiteral("80%"));

    // Unknown values show a dash; no connection shows "off".
    EXPECT_EQ(menuBarText(M::temperature, r), QStringLiteral("—"));
    EXPECT_EQ(menuBarText(M::diskFree, r), QStringLiteral("—"));
    r.latencyMs.reset();
    EXPECT_EQ(menuBarText(M::latency, r), QStringLiteral("—"));
    r.isConnected = false;
    r.latencyMs = 10;
    EXPECT_EQ(menuBarText(M::latency, r), QStringLiteral("off"));

    r.memoryUsedBytes = 512'000'000;
    EXPECT_EQ(menuBarText(M::memory, r), QStringLiteral("512 MB"));

    const MenuBarReadout::Stack disk = menuBarStack(M::disk, r);
    EXPECT_EQ(disk, (MenuBarReadout::Stack{QStringLiteral("12R"), QStringLiteral("3W"), QStringLiteral("9999R"), false}));
    const MenuBarReadout::Stack net = menuBarStack(M::network, r);
    EXPECT_EQ(net.top, QStringLiteral("↑512K"));
    EXPECT_EQ(net.bottom, QStringLiteral("↓2.5M"));
    EXPECT_EQ(net.widest, QStringLiteral("↓99,9M"));
    const MenuBarReadout::Stack cpu = menuBarStack(M::cpu, r);
    EXPECT_EQ(cpu, (MenuBarReadout::Stack{QStringLiteral("CPU"), QStringLiteral("42%"), QStringLiteral("100%"), true}));
}

TEST(StatusItemModel, TitleTooltipAndItems)
{
    StatusSettings s = settingsWith("cpu", "latency");
    s.quietMenuBar = false;
    s.showConnectionBadge = true;
    s.style = MenuBarStyle::stacked;
    StatusReadings r = everyMonitor();
    r.hasVPN = true;
    const QList<PillarStatus> active{busyStatus(Pillar::memory, L::critical, QStringLiteral("Almost full")),
                                     busyStatus(Pillar::network, L::warning, QStringLiteral("Slow"))};
    const auto state = StatusItemModel::make(s, r, L::critical, active, darkPalette);

    EXPECT_EQ(state.shown.title, QStringLiteral("VPN · CPU: 42% · Latency: 23ms"));
    EXPECT_EQ(state.shown.tooltip, QStringLiteral("Memory: Almost full\nInternet: Slow"));
    EXPECT_EQ(state.accessibilityLabel(), QStringLiteral("Orlicat · VPN · CPU: 42% · Latency: 23ms"));
    EXPECT_EQ(state.toolTip(), QStringLiteral("Orlicat · VPN · CPU: 42% · Latency: 23ms\nMemory: Almost full\nInternet: Slow"));
    EXPECT_EQ(state.badgeSymbol, QStringLiteral("lock.shield"));
    ASSERT_EQ(state.items.size(), 2);
    EXPECT_EQ(state.items[0].symbol, QStringLiteral("cpu"));
    EXPECT_EQ(state.items[0].widest, QStringLiteral("100%"));
    EXPECT_EQ(state.items[1].symbol, QStringLiteral("speedometer"));
    ASSERT_TRUE(state.items[1].stack.has_value());
    EXPECT_EQ(state.items[1].stack->top, QStringLiteral("PING"));

    // Inline items carry no stack.
    s.style = MenuBarStyle::inline_;
    EXPECT_FALSE(StatusItemModel::make(s, r, L::normal, {}, darkPalette).items[0].stack.has_value());

    // Quiet and normal: the glyph alone, and the tooltip still tells the
    // figures and that all is well.
    const auto quiet = StatusItemModel::make(settingsWith("cpu", "latency"), r, L::normal, {}, darkPalette);
    EXPECT_EQ(quiet.accessibilityLabel(), QStringLiteral("Orlicat"));
    EXPECT_FALSE(quiet.hasReadouts());
    EXPECT_EQ(quiet.toolTip(), QStringLiteral("Orlicat\nCPU: 42% · Latency: 23ms\nEverything looks fine."));
    const auto nothingChosen = StatusItemModel::make(settingsWith("none"), r, L::normal, {}, darkPalette);
    EXPECT_EQ(nothingChosen.toolTip(), QStringLiteral("Orlicat\nEverything looks fine."));
}

namespace {

// A tray item over values a test changes.
struct ItemFixture
{
    StatusSettings settings = settingsWith("cpu");
    StatusReadings readings = everyMonitor();
    AlertLevel level = L::normal;
    QList<PillarStatus> active;
    TrayStatusItem item{TrayStatusItem::Inputs{[this] { return settings; }, [this] { return readings; },
                                               [this] { return level; }, [this] { return active; }}};
};

QImage imageOf(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() ? QImage() : icon.pixmap(sizes.first()).toImage();
}

} // namespace

TEST(TrayStatusItem, RedrawsOnlyOnAVisibleChange)
{
    ItemFixture f;
    f.settings.quietMenuBar = false;
    f.item.update();
    f.item.update();
    EXPECT_EQ(f.item.redrawCount(), 1);

    // A change the readout does not show (the unshown memory) draws nothing.
    f.readings.memoryUsedBytes *= 2;
    f.item.update();
    EXPECT_EQ(f.item.redrawCount(), 1);

    f.readings.cpuUsage = 0.9;
    f.item.update();
    EXPECT_EQ(f.item.redrawCount(), 2);
    EXPECT_TRUE(f.item.embedded().toolTip().contains(QStringLiteral("CPU: 90%")));

    f.level = L::warning;
    f.active = {busyStatus(Pillar::cpu, L::warning)};
    f.item.update();
    EXPECT_EQ(f.item.redrawCount(), 3);
    EXPECT_EQ(f.item.embedded().toolTip(), QStringLiteral("Orlicat · CPU: 90%\nProcessor: busy"));
}

// Where the tray shows the glyph alone, a readout that changes only the
// tooltip hands the tray no new picture (an embedded tray repaints at each).
TEST(TrayStatusItem, AnUnchangedPictureIsNotHandedToTheTrayAgain)
{
    ItemFixture f;
    f.settings.quietMenuBar = false;
    f.item.update();
    const int first = f.item.embedded().pictureCount();

    for (const double usage : {0.5, 0.6, 0.7}) {
        f.readings.cpuUsage = usage;
        f.item.update();
    }
    EXPECT_TRUE(f.item.embedded().toolTip().contains(QStringLiteral("CPU: 70%")));
    EXPECT_EQ(f.item.embedded().pictureCount(), first) << "the tooltip changed, the glyph did not";

    f.level = L::warning;
    f.active = {busyStatus(Pillar::cpu, L::warning)};
    f.item.update();
    EXPECT_EQ(f.item.embedded().pictureCount(), first + 1) << "the lamp changed colour";

    // Readouts drawn beside the glyph are part of the picture.
    f.item.setDrawsReadouts(true);
    f.readings.cpuUsage = 0.8;
    f.item.update();
    EXPECT_EQ(f.item.embedded().pictureCount(), first + 3);
}

TEST(TrayStatusItem, AccessibilityChangeRedrawsAtOnceWithTheNewMark)
{
    ItemFixture f;
    f.level = L::warning;
    f.active = {busyStatus(Pillar::cpu, L::warning)};
    f.item.update();
    ASSERT_EQ(f.item.redrawCount(), 1);
    EXPECT_EQ(f.item.shownState()->mark, MenuBarIcon::Mark::none);

    f.settings.differentiateWithoutColor = true;
    f.item.accessibilityDisplayChanged();
    EXPECT_EQ(f.item.redrawCount(), 2);
    EXPECT_EQ(f.item.shownState()->mark, MenuBarIcon::Mark::caution);
    // The cached glyph follows: it now differs from the one without the mark.
    const QImage marked = imageOf(f.item.glyphs().menuBarIcon(L::warning));
    f.settings.differentiateWithoutColor = false;
    f.item.accessibilityDisplayChanged();
    EXPECT_NE(imageOf(f.item.glyphs().menuBarIcon(L::warning)), marked);
}

TEST(TrayStatusItem, DrawsReadoutsBesideTheGlyphOnlyWhereTheHostKeepsWideIcons)
{
    ItemFixture f;
    f.settings = settingsWith("cpu", "memory");
    f.settings.quietMenuBar = false;
    f.item.setDrawsReadouts(false);
    f.item.update();
    const QImage square = imageOf(f.item.embedded().icon());
    EXPECT_EQ(square.size(), QSize(22, 17));
    EXPECT_TRUE(f.item.embedded().toolTip().contains(QStringLiteral("CPU: 42%")));

    f.item.setDrawsReadouts(true);
    const QImage wide = imageOf(f.item.embedded().icon());
    EXPECT_EQ(wide.height(), 17);
    EXPECT_GT(wide.width(), 60);
    TestArtifacts::save(TestArtifacts::onPanels(wide), QStringLiteral("tray-item-inline"));

    f.settings.style = MenuBarStyle::stacked;
    f.level = L::critical;
    f.active = {busyStatus(Pillar::memory, L::critical)};
    f.settings.quietMenuBar = true;
    f.settings.autoRevealAlertMetric = true;
    f.item.update();
    const QImage stacked = imageOf(f.item.embedded().icon());
    EXPECT_EQ(stacked.height(), 22);
    TestArtifacts::save(TestArtifacts::onPanels(stacked), QStringLiteral("tray-item-stacked-critical"));
}

// An embedded item sits at the screen's origin until its tray takes it: that
// is no place to open the popover at.
TEST(TrayStatusItem, APlaceOnScreenOnlyOnceTheTrayTellsIt)
{
    EXPECT_EQ(TrayPlace::onScreen(QRect()), QRect());
    EXPECT_EQ(TrayPlace::onScreen(QRect(0, 0, 22, 22)), QRect());
    EXPECT_EQ(TrayPlace::onScreen(QRect(1001, 1, 22, 22)), QRect(1001, 1, 22, 22));
    EXPECT_EQ(TrayPlace::onScreen(QRect(0, 1056, 24, 24)), QRect(0, 1056, 24, 24));
}

// A host tells where it was clicked, not where the item is: the panel is the
// strip the point sits in the middle of, so the popover clears it.
TEST(TrayStatusItem, AClickPointOnAPanelStandsForThePanelsStrip)
{
    const QRect screen(0, 0, 1024, 600);
    const struct
    {
        QPoint point;
        QRect place;
    } cases[] = {
        {{1000, 13}, QRect(1000, 0, 1, 27)},   // a 28 px top panel
        {{300, 586}, QRect(300, 573, 1, 27)},  // a bottom panel
        {{20, 300}, QRect(20, 300, 1, 1)},     // a side panel: just the point
        {{500, 0}, QRect(500, 0, 1, 1)},       // at the very edge
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrayPlace::onPanel(c.point, screen), c.place) << c.point.x() << "," << c.point.y();
    // On a second screen beside the first.
    EXPECT_EQ(TrayPlace::onPanel({1500, 10}, QRect(1024, 0, 1280, 800)), QRect(1500, 0, 1, 21));
}

// Before any click a host of StatusNotifierItems tells no place: the guide that
// opens by itself goes to the far end of the panel the work area leaves out,
// under the tray, not below a pointer in the middle of the screen.
TEST(TrayStatusItem, BeforeAClickThePanelsFarEndStandsForTheItem)
{
    const QRect screen(0, 0, 1280, 800);
    const struct
    {
        QRect available;
        QRect place;
    } cases[] = {
        {QRect(0, 27, 1280, 773), QRect(1253, 0, 27, 27)},   // xfce4-panel along the top
        {QRect(0, 0, 1280, 768), QRect(1248, 768, 32, 32)},  // lxqt-panel along the bottom
        {QRect(0, 0, 1280, 800), QRect()},                    // no panel takes an edge: the pointer
        {QRect(48, 0, 1232, 800), QRect()},                   // a side panel only
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrayPlace::panelCorner(screen, c.available), c.place) << c.available.y() << "," << c.available.height();
    // The popover's corner then lies under that end, flush with the screen's edge.
    const QSize guide(340, 270);
    EXPECT_EQ(popoverOrigin(QRect(1253, 0, 27, 27), guide, QRect(0, 27, 1280, 773), QPoint(640, 400)), QPoint(940, 27));
    EXPECT_EQ(popoverOrigin(QRect(1248, 768, 32, 32), guide, QRect(0, 0, 1280, 768), QPoint(640, 400)), QPoint(940, 498));
}

// The kind of tray is asked without waiting: without a watcher the embedded
// tray; a watcher that comes later (the panel started after us) takes the
// item, which then stays with it through the watcher's restarts.
TEST(TrayStatusItem, FollowsTheTrayHostWithoutWaitingForTheBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    using Host = TrayStatusItem::Host;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    ItemFixture f; // no session bus here: the embedded tray at once
    EXPECT_EQ(f.item.host(), Host::embedded);
    f.item.hostWatch().follow(bus.connection());
    // The same question asked after the item's is answered after it.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    ask << watcher;
    const QDBusPendingCall asked = bus.connection().asyncCall(ask);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return asked.isFinished(); }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(f.item.host(), Host::embedded);
    EXPECT_EQ(f.item.statusNotifierItem(), nullptr);

    QDBusConnection host = QDBusConnection::connectToBus(bus.address(), QStringLiteral("orlicat-test-tray-host"));
    ASSERT_TRUE(host.registerService(watcher));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return f.item.host() == Host::statusNotifier; }));
    EXPECT_NE(f.item.statusNotifierItem(), nullptr);
    EXPECT_FALSE(f.item.embedded().trayIcon().isVisible()) << "Qt's item stays hidden beside ours";
    // The item's connection hears the watcher go, as this one does.
    bool gone = false;
    QDBusServiceWatcher goneWatcher(watcher, bus.connection(), QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&goneWatcher, &QDBusServiceWatcher::serviceUnregistered, [&gone] { gone = true; });
    bus.connection().call(ask); // its match rule is in place once the bus has answered after it
    ASSERT_TRUE(host.unregisterService(watcher));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return gone; }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(f.item.host(), Host::statusNotifier) << "a restarting panel finds the item waiting";

    // A bus that does not answer holds nothing up; the answer counts when it comes.
    ASSERT_TRUE(host.registerService(watcher));
    ItemFixture later;
    bus.freezeBus(true);
    QElapsedTimer asking;
    asking.start();
    later.item.hostWatch().follow(bus.connection());
    EXPECT_LT(asking.elapsed(), 1000);
    bus.freezeBus(false);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return later.item.host() == Host::statusNotifier; }));
    QDBusConnection::disconnectFromBus(QStringLiteral("orlicat-test-tray-host"));
}

// Another user who took the tray watcher's name first on a shared bus is no
// tray: the item stays with the embedded tray rather than go to that user.
TEST(TrayStatusItem, AWatcherOfAnotherUserIsNoTray)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(other->reach(bus.address()));
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    TestSupport::BusImpostor squatter;
    ASSERT_TRUE(squatter.start(*other, bus.address(), watcher, QStringLiteral("/StatusNotifierWatcher")));
    ItemFixture f;
    ASSERT_EQ(f.item.host(), TrayStatusItem::Host::embedded);
    f.item.hostWatch().follow(bus.connection());
    // The same questions asked after the item's, on its connection, are answered after them.
    QObject context;
    std::optional<AppBus::Owner> seen;
    AppBus::findOwner(bus.connection(), &context, [&](const AppBus::Owner &owner) { seen = owner; }, watcher);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return seen.has_value(); }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(seen->kind, AppBus::Owner::Kind::stranger);
    EXPECT_EQ(f.item.host(), TrayStatusItem::Host::embedded);
    EXPECT_EQ(f.item.statusNotifierItem(), nullptr);
}
