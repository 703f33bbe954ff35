#include "UI/TrayItem/StatusNotifierItem.h"
#include "UI/TrayItem/ToolTipPace.h"
#include "UI/TrayItem/TrayStatusItem.h"

#include "BusSignalRecorder.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

using L = AlertLevel;

// One offer: at `at` seconds after the first, the tooltip `text` at `level`,
// and whether it goes to the host then.
struct Offer
{
    double at;
    const char *text;
    L level;
    bool sent;
};

struct PaceCase
{
    const char *name;
    std::vector<Offer> offers;
};

} // namespace

// What reaches the host and when, by the kind of change: new words or a new
// level at once, figures alone at most every 5 s, and the latest figures once
// the 5 s are up even when nothing changes any more.
TEST(ToolTipPace, SendsWordsAndLevelsAtOnceAndFiguresAtTheirPace)
{
    const char *calm = "CPU: 48%\nEverything looks fine.";
    const PaceCase cases[] = {
        {"the first tooltip goes at once; the same one again never",
         {{0, calm, L::normal, true}, {1, calm, L::normal, false}, {9, calm, L::normal, false}}},
        {"figures alone: at most every 5 s",
         {{0, "CPU: 48%", L::normal, true},
          {1, "CPU: 50%", L::normal, false},
          {2, "CPU: 51%", L::normal, false},
          {4.9, "CPU: 49%", L::normal, false},
          {5, "CPU: 52%", L::normal, true},
          {6, "CPU: 53%", L::normal, false},
          {10, "CPU: 54%", L::normal, true}}},
        {"figures that then stay still go out once their 5 s are up",
         {{0, "CPU: 48%", L::normal, true},
          {1, "CPU: 50%", L::normal, false},
          {2, "CPU: 50%", L::normal, false},
          {4, "CPU: 50%", L::normal, false},
          {5, "CPU: 50%", L::normal, true},
          {6, "CPU: 50%", L::normal, false},
          {20, "CPU: 50%", L::normal, false}}},
        {"new words go at once, with the figures of the moment",
         {{0, calm, L::normal, true},
          {1, "CPU: 49%\nEverything looks fine.", L::normal, false},
          {1.5, "CPU: 49%\nDisk: Getting full · 9 GB free", L::normal, true},
          {2, "CPU: 50%\nDisk: Getting full · 9 GB free", L::normal, false},
          {2.5, "CPU: 50%\nDisk: Almost full · 9 GB free", L::normal, true},
          {7.5, "CPU: 51%\nDisk: Almost full · 9 GB free", L::normal, true}}},
        {"a new level goes at once, whatever the text",
         {{0, "Processor: Busy · 91%", L::normal, true},
          {0.5, "Processor: Busy · 91%", L::warning, true},
          {1, "Processor: Busy · 95%", L::critical, true},
          {1.5, "Processor: Busy · 96%", L::critical, false},
          {2, "Processor: Busy · 96%", L::warning, true}}},
        {"a burst of figures within a beat is one change",
         {{0, "↓1.2M ↑3K", L::normal, true},
          {0.1, "↓1.3M ↑3K", L::normal, false},
          {0.2, "↓980K ↑3K", L::normal, false},
          {0.3, "↓1.1M ↑4K", L::normal, false},
          {0.4, "↓1.4M ↑9K", L::normal, false},
          {5, "↓1.4M ↑9K", L::normal, true}}},
        {"a unit after a blank is a word: a change of scale goes at once",
         {{0, "Memory: 980 MB", L::normal, true},
          {1, "Memory: 990 MB", L::normal, false},
          {2, "Memory: 1.0 GB", L::normal, true}}},
        {"thousands grouped with a blank stay one figure",
         {{0, "Disk: 999R 0W", L::normal, true}, {1, "Disk: 1\u202f004R 0W", L::normal, false}}},
    };
    for (const PaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        ToolTipPace pace(clock);
        double now = 0;
        for (const Offer &offer : c.offers) {
            clock.advance(offer.at - now);
            now = offer.at;
            EXPECT_EQ(pace.offer(QString::fromUtf8(offer.text), offer.level), offer.sent)
                << "at " << offer.at << " s: " << offer.text;
        }
    }
}

namespace {

// A tray item on a private bus whose watcher is a connection of the test's.
struct PacedItem
{
    StatusSettings settings;
    StatusReadings readings;
    AlertLevel level = L::normal;
    QList<PillarStatus> active;
    FakeClock clock;
    TrayStatusItem item{TrayStatusItem::Inputs{[this] { return settings; }, [this] { return readings; },
                                               [this] { return level; }, [this] { return active; }},
                        clock};
};

// A call from the host's side, answered while this thread's event loop runs.
QDBusMessage answerOf(const QDBusConnection &bus, const QDBusMessage &call)
{
    QDBusPendingCall pending = bus.asyncCall(call, 20'000);
    spinUntil([&] { return pending.isFinished(); }, 25'000);
    return pending.reply();
}

} // namespace

// A minute of beats whose processor figure changes at each: the host hears of
// the tooltip about every 5 s instead of at every beat, reads the figures it
// was told of, hears of a new level at once and, once the figures calm down,
// gets the last of them.
TEST(TrayStatusItem, AHostHearsOfTheTooltipsFiguresEveryFiveSeconds)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImages>();
    qDBusRegisterMetaType<SniToolTip>();
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");
    const QString hostName = QStringLiteral("orlicat-test-paced-host");
    QDBusConnection host = QDBusConnection::connectToBus(bus.address(), hostName);
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    PacedItem f;
    f.settings.slotValues = {QStringLiteral("cpu"), {}, {}};
    f.readings.cpuUsage = 0.30;
    f.item.hostWatch().follow(bus.connection());
    ASSERT_TRUE(spinUntil([&] { return f.item.statusNotifierItem() != nullptr; }));
    f.item.show();
    StatusNotifierItem &item = *f.item.statusNotifierItem();
    ASSERT_FALSE(item.serviceName().isEmpty());
    TestSupport::BusSignalRecorder heard;
    ASSERT_TRUE(host.connect(item.serviceName(), path, sni, QString(), &heard, SLOT(record(QDBusMessage))));
    const auto toolTip = [&] {
        QDBusMessage get = QDBusMessage::createMethodCall(
            item.serviceName(), path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << sni << QStringLiteral("ToolTip");
        const QDBusMessage reply = answerOf(host, get);
        return reply.arguments().isEmpty()
                   ? QString()
                   : qdbus_cast<SniToolTip>(reply.arguments().constFirst().value<QDBusVariant>().variant())
                         .description;
    };
    // The host's match rule is in place once the bus has answered it after it.
    ASSERT_TRUE(toolTip().startsWith(QStringLiteral("CPU: 30%"))) << toolTip().toStdString();

    const int beats = 60;
    for (int beat = 1; beat <= beats; ++beat) {
        f.clock.advance(1);
        f.readings.cpuUsage = 0.30 + (beat % 20) / 100.0;
        if (beat == 31) {
            f.level = L::warning;
            PillarStatus busy;
            busy.pillar = Pillar::cpu;
            busy.level = L::warning;
            busy.summary = QStringLiteral("Busy · 41%");
            f.active = {busy};
        }
        f.item.update();
        const QString told = toolTip();
        if (beat == 31) {
            EXPECT_TRUE(told.contains(QStringLiteral("Busy · 41%"))) << "a new level waits: " << told.toStdString();
        }
        if (beat == 32) {
            EXPECT_TRUE(told.startsWith(QStringLiteral("CPU: 41%"))) << "figures went before their time: "
                                                                     << told.toStdString();
        }
    }
    // Then nothing changes: the last figures still reach the host.
    for (int beat = 0; beat < 5; ++beat) {
        f.clock.advance(1);
        f.item.update();
    }
    EXPECT_TRUE(toolTip().startsWith(QStringLiteral("CPU: 30%"))) << toolTip().toStdString();

    // A last change, heard after everything before it.
    item.setLabel(QStringLiteral("done"), QStringLiteral("done"));
    ASSERT_TRUE(spinUntil([&] {
        return !heard.heard.isEmpty() && heard.heard.last().arguments().value(0) == QStringLiteral("done");
    }));
    const auto newToolTips = std::count_if(heard.heard.cbegin(), heard.heard.cend(), [](const QDBusMessage &m) {
        return m.member() == QLatin1String("NewToolTip");
    });
    // Every 5 s of the 65, and the new level once more.
    EXPECT_GE(newToolTips, 12);
    EXPECT_LE(newToolTips, 15) << "of " << beats << " beats";
    QDBusConnection::disconnectFromBus(hostName);
}
