#include "Widget/WidgetWindow.h"

#include "App/SingleInstance.h"
#include "Intents/ControlHost.h"
#include "Intents/ControlService.h"
#include "Intents/WidgetReloader.h"
#include "Shared/AppBus.h"
#include "Shared/ControlKind.h"
#include "Kit/ButtonStyles.h"
#include "Widget/RouteOpener.h"
#include "Widget/StatusWidgetView.h"
#include "fakes/Intents/FakeControlHost.h"
#include "fakes/Power/PrivateBus.h"
#include "fakes/Widget/SnapshotFixtures.h"
#include "support/RunningOrlicat.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::Fakes::SnapshotState;
using Orlicat::TestSupport::spinUntil;
using Part = WidgetItem::Part;

namespace {

// Orlicat's side and the widget's side of one private session bus.
struct Sides
{
    PrivateBus bus;
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("widget-test-app"));
    QDBusConnection widget = QDBusConnection::connectToBus(bus.address(), QStringLiteral("widget-test-widget"));

    ~Sides()
    {
        ControlHostRegistry::setHost(nullptr);
        QDBusConnection::disconnectFromBus(QStringLiteral("widget-test-app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("widget-test-widget"));
    }
};

// The snapshot file as the widget reads it, changed by the test as Orlicat would.
struct Published
{
    std::optional<WidgetSnapshot> snapshot;
    int reads = 0;

    SnapshotProvider::Reader reader()
    {
        return [this] {
            ++reads;
            return snapshot;
        };
    }
};

QString freshness(const WidgetWindow &window)
{
    const QList<WidgetItem> items = window.view().layout().parts(Part::freshness);
    return items.isEmpty() ? QString() : items.first().lines.join(QLatin1Char(' '));
}

QString headline(const WidgetWindow &window)
{
    return window.view().layout().parts(Part::headline).first().lines.join(QLatin1Char(' '));
}

void click(QWidget &widget, const QPointF &at)
{
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

} // namespace

// The toggle and the button reach Orlicat; the toggle's state comes back only
// through the published snapshot and the control reload.
TEST(WidgetWindow, TheControlsCallOrlicatAndReadTheMuteBack)
{
    Sides sides;
    if (!sides.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << sides.bus.error().toStdString();
    ASSERT_TRUE(sides.app.registerService(QString::fromLatin1(AppBus::serviceName)));
    Fakes::FakeControlHost host;
    ControlHostRegistry::setHost(&host);
    ControlService service(sides.app);
    ASSERT_TRUE(service.registerObject());
    DBusWidgetReloader orlicat(sides.app);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    Published file{Fakes::widgetSnapshot(SnapshotState::allNormal, "en", now)};
    WidgetWindow::Services services;
    services.bus = sides.widget;
    services.read = file.reader();
    services.now = [now] { return now; };
    WidgetWindow window(WidgetFamily::medium, std::move(services));
    EXPECT_FALSE(window.muteValue().isOn);
    EXPECT_EQ(window.muteButton().accessibleName(), "Mute notifications");
    EXPECT_EQ(window.muteButton().accessibleDescription(), "Off");

    window.muteButton().click();
    ASSERT_TRUE(spinUntil([&] { return host.muted == QList<bool>{true}; }));
    EXPECT_FALSE(window.muteValue().isOn); // not before Orlicat has written it

    file.snapshot->snoozedUntil = now.addSecs(3600);
    orlicat.reloadControls(ControlKind::mute);
    ASSERT_TRUE(spinUntil([&] { return window.muteValue().isOn; }));
    EXPECT_EQ(window.muteValue().until, now.addSecs(3600));
    EXPECT_TRUE(window.muteButton().accessibleDescription().startsWith("Until "));

    window.muteButton().click();
    ASSERT_TRUE(spinUntil([&] { return host.muted == QList<bool>{true, false}; }));

    // The latency answer shows in place of the freshness line.
    window.latencyButton().click();
    ASSERT_TRUE(spinUntil([&] { return freshness(window) == Fakes::FakeControlHost::latencyAnswer; }));
    EXPECT_TRUE(window.latencyButton().isEnabled());

    // A timeline reload reads the file again.
    file.snapshot->sentence = QStringLiteral("Your processor is busy.");
    orlicat.reloadTimelines(WidgetSnapshot::widgetKind);
    ASSERT_TRUE(spinUntil([&] { return headline(window) == "Your processor is busy."; }));

    // Reloads of another kind, or sent by anyone but Orlicat, read nothing:
    // a control reload sent after them is the only read.
    file.snapshot->sentence = QStringLiteral("Changed behind the widget's back.");
    orlicat.reloadTimelines(QStringLiteral("SomeOtherWidget"));
    DBusWidgetReloader(sides.widget).reloadTimelines(WidgetSnapshot::widgetKind);
    const int reads = file.reads;
    orlicat.reloadControls(ControlKind::mute);
    ASSERT_TRUE(spinUntil([&] { return file.reads > reads; }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(file.reads, reads + 1);
    EXPECT_EQ(headline(window), "Your processor is busy.");
}

TEST(WidgetWindow, WithoutOrlicatAControlSaysSo)
{
    Sides sides;
    if (!sides.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << sides.bus.error().toStdString();
    Published file;
    WidgetWindow::Services services;
    services.bus = sides.widget;
    services.read = file.reader();
    WidgetWindow window(WidgetFamily::small, std::move(services));
    window.muteButton().click();
    EXPECT_FALSE(window.muteButton().isEnabled()); // while it waits for Orlicat
    ASSERT_TRUE(spinUntil([&] { return freshness(window) == "Open Orlicat first, then try again."; }, 15'000));
    EXPECT_TRUE(window.muteButton().isEnabled());
}

// A click opens the route under it in the running Orlicat, or starts Orlicat
// with it when none runs.
TEST(WidgetWindow, AClickOpensItsRouteInOrlicat)
{
    Sides sides;
    if (!sides.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << sides.bus.error().toStdString();
    Published file{Fakes::widgetSnapshot(SnapshotState::critical, "en", QDateTime::currentDateTimeUtc())};
    WidgetWindow::Services services;
    services.bus = sides.widget;
    services.read = file.reader();
    services.program = QStringLiteral(ORLICAT_PROGRAM);
    WidgetWindow window(WidgetFamily::medium, std::move(services));
    QList<QStringList> launched;
    window.opener().setLauncher([&](const QString &program, const QStringList &arguments) {
        launched.append(QStringList{program} + arguments);
        return true;
    });
    const StatusWidgetLayout &layout = window.view().layout();
    ASSERT_EQ(layout.links.size(), 4);

    // None runs: the program starts with the link.
    click(window.view(), layout.links[1].rect.center());
    ASSERT_TRUE(spinUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first(), (QStringList{ORLICAT_PROGRAM, "orlicat://pillar/cpu"}));

    QTemporaryDir runtime;
    SingleInstance instance(sides.app, runtime.path());
    ASSERT_EQ(instance.claim({}), SingleInstance::Role::primary);
    QStringList opened;
    QObject::connect(&instance, &SingleInstance::linksReceived, [&](const QStringList &links) { opened += links; });
    click(window.view(), QPointF(30, 100)); // the left column: the worst pillar
    click(window.view(), layout.links[0].rect.center());
    ASSERT_TRUE(spinUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{"orlicat://pillar/battery", "orlicat://pillar/network"}));
    EXPECT_EQ(launched.size(), 1);
}

// Another user's program holds Orlicat's name on the bus: the widget's
// controls and links reach nothing of it and say why; nothing is launched
// either (the launch would hand its link to the same program).
TEST(WidgetWindow, TrustsNoOtherUsersProgramHoldingOrlicatsName)
{
    Sides sides;
    if (!sides.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << sides.bus.error().toStdString();
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(other->reach(sides.bus.address()));
    TestSupport::BusImpostor impostor;
    ASSERT_TRUE(impostor.start(*other, sides.bus.address()));

    Published file{Fakes::widgetSnapshot(SnapshotState::critical, "en", QDateTime::currentDateTimeUtc())};
    WidgetWindow::Services services;
    services.bus = sides.widget;
    services.read = file.reader();
    services.program = QStringLiteral(ORLICAT_PROGRAM);
    WidgetWindow window(WidgetFamily::medium, std::move(services));
    QList<QStringList> launched;
    window.opener().setLauncher([&](const QString &program, const QStringList &arguments) {
        launched.append(QStringList{program} + arguments);
        return true;
    });
    window.latencyButton().click();
    // The sentence may be cut to the widget's width.
    ASSERT_TRUE(spinUntil([&] { return freshness(window).startsWith(QStringLiteral("Another user")); }))
        << freshness(window).toStdString();
    click(window.view(), window.view().layout().links[1].rect.center());
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(impostor.calls(), QStringList());
}

// The running program: its status reaches the widget, and the widget's mute
// toggle mutes it and follows its state.
TEST(WidgetWindow, ShowsTheRunningOrlicatAndItsMuteToggleWorks)
{
    TestSupport::RunningOrlicat orlicat;
    if (!orlicat.whyNot().isEmpty())
        GTEST_SKIP() << orlicat.whyNot().toStdString();
    QDBusConnection bus = QDBusConnection::connectToBus(orlicat.bus().address(), QStringLiteral("widget-test-e2e"));
    {
        WidgetWindow::Services services;
        services.bus = bus;
        WidgetWindow window(WidgetFamily::medium, std::move(services));
        ASSERT_TRUE(spinUntil([&] { return !window.view().layout().parts(Part::headerMark).isEmpty(); }, 30'000))
            << headline(window).toStdString();
        EXPECT_FALSE(window.view().layout().parts(Part::rowLabel).isEmpty());
        ASSERT_FALSE(window.muteValue().isOn);

        window.muteButton().click();
        ASSERT_TRUE(spinUntil([&] { return window.muteValue().isOn; }, 30'000));
        EXPECT_TRUE(window.muteValue().until > QDateTime::currentDateTimeUtc().addSecs(3500));
        // The state shows once written; the toggle takes a click again once the call has answered.
        ASSERT_TRUE(spinUntil([&] { return window.muteButton().isEnabled(); }, 30'000));
        window.muteButton().click();
        ASSERT_TRUE(spinUntil([&] { return !window.muteValue().isOn; }, 30'000));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("widget-test-e2e"));
}
