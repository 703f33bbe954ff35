#include "UI/TrayItem/StatusNotifierItem.h"
#include "UI/TrayItem/ToolTipPace.h"
#include "UI/TrayItem/TrayStatusItem.h"

#include "BusSignalRecorder.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QMap>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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
// level at once, figures alone at most once a minute, and the latest figures
// once the minute is up even when nothing changes any more.
TEST(ToolTipPace, SendsWordsAndLevelsAtOnceAndFiguresAtTheirPace)
{
    const char *calm = "CPU: 48%\nEverything looks fine.";
    const PaceCase cases[] = {
        {"the first tooltip goes at once; the same one again never",
         {{0, calm, L::normal, true}, {1, calm, L::normal, false}, {9, calm, L::normal, false}}},
        {"figures alone: at most once a minute",
         {{0, "CPU: 48%", L::normal, true},
          {1, "CPU: 50%", L::normal, false},
          {5, "CPU: 51%", L::normal, false},
          {30, "CPU: 3%", L::normal, false},
          {59.9, "CPU: 49%", L::normal, false},
          {60, "CPU: 52%", L::normal, true},
          {65, "CPU: 53%", L::normal, false},
          {120, "CPU: 54%", L::normal, true}}},
        {"figures that then stay still go out once their minute is up",
         {{0, "CPU: 48%", L::normal, true},
          {1, "CPU: 50%", L::normal, false},
          {2, "CPU: 50%", L::normal, false},
          {59, "CPU: 50%", L::normal, false},
          {60, "CPU: 50%", L::normal, true},
          {61, "CPU: 50%", L::normal, false},
          {300, "CPU: 50%", L::normal, false}}},
        {"new words go at once, with the figures of the moment",
         {{0, calm, L::normal, true},
          {1, "CPU: 49%\nEverything looks fine.", L::normal, false},
          {1.5, "CPU: 49%\nDisk: Getting full · 9 GB free", L::normal, true},
          {2, "CPU: 50%\nDisk: Getting full · 9 GB free", L::normal, false},
          {2.5, "CPU: 50%\nDisk: Almost full · 9 GB free", L::normal, true},
          {7.5, "CPU: 51%\nDisk: Almost full · 9 GB free", L::normal, false},
          {62.5, "CPU: 51%\nDisk: Almost full · 9 GB free", L::normal, true}}},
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
          {60, "↓1.4M ↑9K", L::normal, true}}},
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

// Two minutes of beats whose processor figure changes at each: the host hears
// of the tooltip once a minute instead of at every beat, reads the figures it
// was told of, hears of a new level at once and, once the figures calm down,
// gets the last of them.
TEST(TrayStatusItem, AHostHearsOfTheTooltipsFiguresOnceAMinute)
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
    // It shows the label too: the last change below is heard.
    QDBusMessage readLabel = QDBusMessage::createMethodCall(
        item.serviceName(), path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    readLabel << sni << QStringLiteral("XAyatanaLabel");
    ASSERT_EQ(answerOf(host, readLabel).type(), QDBusMessage::ReplyMessage);

    const int beats = 120;
    for (int beat = 1; beat <= beats; ++beat) {
        f.clock.advance(1);
        f.readings.cpuUsage = 0.30 + (beat % 50) / 100.0;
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
        if (beat == 32 || beat == 90) {
            EXPECT_TRUE(told.startsWith(QStringLiteral("CPU: 61%"))) << "figures went before their time: "
                                                                     << told.toStdString();
        }
        if (beat == 91) {
            EXPECT_TRUE(told.startsWith(QStringLiteral("CPU: 71%"))) << "figures a minute old wait: "
                                                                     << told.toStdString();
        }
    }
    // Then nothing changes: the last figures still reach the host.
    for (int beat = 0; beat <= int(ToolTipPace::figuresPace); ++beat) {
        f.clock.advance(1);
        f.item.update();
    }
    EXPECT_TRUE(toolTip().startsWith(QStringLiteral("CPU: 50%"))) << toolTip().toStdString();

    // A last change, heard after everything before it.
    item.setLabel(QStringLiteral("done"), QStringLiteral("done"));
    ASSERT_TRUE(spinUntil([&] {
        return !heard.heard.isEmpty() && heard.heard.last().arguments().value(0) == QStringLiteral("done");
    }));
    const auto newToolTips = std::count_if(heard.heard.cbegin(), heard.heard.cend(), [](const QDBusMessage &m) {
        return m.member() == QLatin1String("NewToolTip");
    });
    // The new level, the figures a minute later and the calmed ones a minute after.
    EXPECT_GE(newToolTips, 3);
    EXPECT_LE(newToolTips, 4) << "of " << beats << " beats";
    QDBusConnection::disconnectFromBus(hostName);
}

namespace {

// A host of StatusNotifierItems by what it reads of the item.
struct HostKind
{
    const char *name;
    // Properties.Get of each, or a GetAll when none is named.
    QStringList reads;
    bool hearsLabels;
};

} // namespace

// A minute of beats whose processor figure changes at each, as hosts that
// read different parts of the item hear it. Every signal wakes a host as
// much as a new tooltip does; the label changes at every beat. A host hears
// the label's changes only if it read the label (most hosts show none), so
// that one which shows the icon and the tooltip hears of the new levels and
// hardly anything else, not one signal a beat.
TEST(TrayStatusItem, EachHostHearsOnlyWhatItReadsOverAMinuteOfChangingFigures)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImages>();
    qDBusRegisterMetaType<SniToolTip>();
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString path = QStringLiteral("/StatusNotifierItem");
    const QString watcherName = QStringLiteral("orlicat-test-reads-watcher");
    QDBusConnection watcher = QDBusConnection::connectToBus(bus.address(), watcherName);
    ASSERT_TRUE(watcher.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    PacedItem f;
    // The readout in the menu bar all the time: the label's figure changes at every beat.
    f.settings.quietMenuBar = false;
    f.settings.slotValues = {QStringLiteral("cpu"), {}, {}};
    f.readings.cpuUsage = 0.30;
    f.item.hostWatch().follow(bus.connection());
    ASSERT_TRUE(spinUntil([&] { return f.item.statusNotifierItem() != nullptr; }));
    f.item.show();
    StatusNotifierItem &item = *f.item.statusNotifierItem();
    ASSERT_FALSE(item.serviceName().isEmpty());

    const HostKind kinds[] = {
        {"a host that reads what it shows (gtk-sni-tray)",
         {QStringLiteral("Id"), QStringLiteral("IconPixmap"), QStringLiteral("ToolTip")},
         false},
        {"a host that reads the label", {QStringLiteral("XAyatanaLabel")}, true},
        {"a host that reads everything at once", {}, true},
    };
    struct Host
    {
        QString name;
        QDBusConnection bus{QString()};
        std::unique_ptr<TestSupport::BusSignalRecorder> heard = std::make_unique<TestSupport::BusSignalRecorder>();
    };
    std::vector<Host> hosts;
    for (const HostKind &kind : kinds) {
        Host host;
        host.name = QStringLiteral("orlicat-test-reads-host-%1").arg(hosts.size());
        host.bus = QDBusConnection::connectToBus(bus.address(), host.name);
        const auto properties = [&](const QString &member) {
            return QDBusMessage::createMethodCall(item.serviceName(), path,
                                                  QStringLiteral("org.freedesktop.DBus.Properties"), member);
        };
        if (kind.reads.isEmpty()) {
            QDBusMessage all = properties(QStringLiteral("GetAll"));
            all << sni;
            ASSERT_EQ(answerOf(host.bus, all).type(), QDBusMessage::ReplyMessage) << kind.name;
        }
        for (const QString &property : kind.reads) {
            QDBusMessage get = properties(QStringLiteral("Get"));
            get << sni << property;
            ASSERT_EQ(answerOf(host.bus, get).type(), QDBusMessage::ReplyMessage) << kind.name;
        }
        ASSERT_TRUE(host.bus.connect(item.serviceName(), path, sni, QString(), host.heard.get(),
                                     SLOT(record(QDBusMessage))));
        // The match rule is in place once the bus has answered a call after it.
        QDBusMessage ping = properties(QStringLiteral("Get"));
        ping << sni << QStringLiteral("Id");
        ASSERT_EQ(answerOf(host.bus, ping).type(), QDBusMessage::ReplyMessage);
        hosts.push_back(std::move(host));
    }

    const auto status = [](AlertLevel level, const char *summary) {
        PillarStatus status;
        status.pillar = Pillar::cpu;
        status.level = level;
        status.summary = QString::fromUtf8(summary);
        return status;
    };
    const int beats = 60;
    for (int beat = 1; beat <= beats; ++beat) {
        f.clock.advance(1);
        f.readings.cpuUsage = 0.30 + (beat % 20) / 100.0;
        if (beat == 31) {
            f.level = L::warning;
            f.active = {status(L::warning, "Busy · 41%")};
        }
        f.item.update();
    }
    // A last change every host hears (a new icon), after everything before it.
    f.level = L::critical;
    f.active = {status(L::critical, "Overloaded · 99%")};
    f.clock.advance(1);
    f.item.update();

    const auto count = [](const Host &host, const char *member) {
        return std::count_if(host.heard->heard.cbegin(), host.heard->heard.cend(),
                             [member](const QDBusMessage &m) { return m.member() == QLatin1String(member); });
    };
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        const HostKind &kind = kinds[i];
        const Host &host = hosts[i];
        SCOPED_TRACE(kind.name);
        // A new level, then a new icon and tooltip at the end, heard after everything before them.
        ASSERT_TRUE(spinUntil([&] { return count(host, "NewIcon") >= 2 && count(host, "NewToolTip") >= 2; }))
            << count(host, "NewIcon") << " " << count(host, "NewToolTip");
        // The two new levels; the figures alone wait a minute.
        EXPECT_LE(count(host, "NewToolTip"), 3);
        if (kind.hearsLabels) {
            // Every beat's figure.
            EXPECT_GE(count(host, "XAyatanaNewLabel"), beats);
        } else {
            EXPECT_EQ(count(host, "XAyatanaNewLabel"), 0);
            EXPECT_LE(host.heard->heard.size(), 5) << "signals in a minute";
        }
    }
    for (const Host &host : hosts)
        QDBusConnection::disconnectFromBus(host.name);
    QDBusConnection::disconnectFromBus(watcherName);
}

namespace {

// A run of idle beats: the processor's figure moves a little at every beat,
// as it does on an idle machine, and halfway through the row's change, if any.
struct IdleRun
{
    const char *name;
    std::function<void(PacedItem &)> before;
    std::function<void(PacedItem &)> change;
    // Words the host reads in the tooltip right after the change, and words
    // it must not read yet.
    const char *atOnce;
    const char *notYet;
    // What the host hears over the run, by kind; every other kind: nothing.
    int newIcons;
    int newToolTips;
};

PillarStatus statusOf(Pillar pillar, AlertLevel level, const char *summary)
{
    PillarStatus status;
    status.pillar = pillar;
    status.level = level;
    status.summary = QString::fromUtf8(summary);
    return status;
}

} // namespace

// Three minutes of idle beats as a host like gtk-sni-tray hears them (it read
// the id, the icon and the tooltip, and follows the menu): figures alone make
// one announcement a minute, not one every few beats, and nothing else is
// announced; a real change of level or of words still goes at the beat it
// happens, a figure within a status's words waits like every other figure.
TEST(TrayStatusItem, IdleBeatsTellTheHostOnlyWhatChanged)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImages>();
    qDBusRegisterMetaType<SniToolTip>();
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QString dbusMenu = QStringLiteral("com.canonical.dbusmenu");
    const QString path = QStringLiteral("/StatusNotifierItem");

    const auto busy = statusOf(Pillar::cpu, L::warning, "Busy · 85%");
    const auto warned = [busy](PacedItem &f) {
        f.level = L::warning;
        f.active = {busy};
    };
    const IdleRun runs[] = {
        {"idle: the figures alone move", nullptr, nullptr, "", "", 0, 3},
        {"a level that is real goes at once", nullptr, warned, "Busy · 85%", "", 1, 3},
        {"back to normal goes at once", warned,
         [](PacedItem &f) {
             f.level = L::normal;
             f.active = {};
         },
         "Everything looks fine.", "Busy", 1, 3},
        {"new words at the same level go at once", warned,
         [busy](PacedItem &f) { f.active = {busy, statusOf(Pillar::memory, L::warning, "Tight · 1 GB free")}; },
         "Tight · 1 GB free", "", 0, 3},
        {"a figure within a status's words waits", warned,
         [](PacedItem &f) { f.active = {statusOf(Pillar::cpu, L::warning, "Busy · 88%")}; }, "Busy · 85%",
         "Busy · 88%", 0, 3},
    };
    const int beats = 180;
    const int changeAt = 90;
    int row = 0;
    for (const IdleRun &run : runs) {
        SCOPED_TRACE(run.name);
        const QString watcherName = QStringLiteral("orlicat-test-idle-watcher-%1").arg(row);
        const QString hostName = QStringLiteral("orlicat-test-idle-host-%1").arg(row++);
        QDBusConnection watcher = QDBusConnection::connectToBus(bus.address(), watcherName);
        ASSERT_TRUE(watcher.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        QMenu menu;
        menu.addAction(QStringLiteral("Open Orlicat"));
        menu.addAction(QStringLiteral("Quit Orlicat"));
        PacedItem f;
        f.settings.slotValues = {QStringLiteral("cpu"), {}, {}};
        f.readings.cpuUsage = 0.02;
        if (run.before)
            run.before(f);
        f.item.setContextMenu(&menu);
        f.item.hostWatch().follow(bus.connection());
        ASSERT_TRUE(spinUntil([&] { return f.item.statusNotifierItem() != nullptr; }));
        f.item.show();
        StatusNotifierItem &item = *f.item.statusNotifierItem();
        ASSERT_FALSE(item.serviceName().isEmpty());

        QDBusConnection host = QDBusConnection::connectToBus(bus.address(), hostName);
        const auto get = [&](const QString &property) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                item.serviceName(), path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            call << sni << property;
            const QDBusMessage reply = answerOf(host, call);
            // Signals sent before the answer are delivered with it.
            QCoreApplication::processEvents();
            return reply;
        };
        for (const char *property : {"Id", "IconPixmap", "ToolTip"})
            ASSERT_EQ(get(QString::fromLatin1(property)).type(), QDBusMessage::ReplyMessage) << property;
        TestSupport::BusSignalRecorder heard;
        ASSERT_TRUE(host.connect(item.serviceName(), path, sni, QString(), &heard, SLOT(record(QDBusMessage))));
        ASSERT_TRUE(host.connect(item.serviceName(), QString::fromLatin1(StatusNotifierItem::menuPath), dbusMenu,
                                 QString(), &heard, SLOT(record(QDBusMessage))));
        // The match rules are in place once the bus has answered a call after them.
        get(QStringLiteral("Id"));
        const auto toolTip = [&] {
            const QDBusMessage reply = get(QStringLiteral("ToolTip"));
            return reply.arguments().isEmpty()
                       ? QString()
                       : qdbus_cast<SniToolTip>(reply.arguments().constFirst().value<QDBusVariant>().variant())
                             .description;
        };

        for (int beat = 1; beat <= beats; ++beat) {
            f.clock.advance(1);
            f.readings.cpuUsage = 0.02 + (beat % 7) / 100.0;
            if (beat == changeAt && run.change)
                run.change(f);
            f.item.update();
            if (beat == changeAt) {
                const QString told = toolTip();
                EXPECT_TRUE(told.contains(QString::fromUtf8(run.atOnce))) << told.toStdString();
                if (*run.notYet) {
                    EXPECT_FALSE(told.contains(QString::fromUtf8(run.notYet))) << told.toStdString();
                }
            }
        }
        toolTip();

        QMap<QString, int> kinds;
        for (const QDBusMessage &message : std::as_const(heard.heard))
            ++kinds[message.member()];
        EXPECT_EQ(kinds.take(QStringLiteral("NewIcon")), run.newIcons);
        EXPECT_EQ(kinds.take(QStringLiteral("NewToolTip")), run.newToolTips) << "in " << beats << " beats";
        for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind)
            ADD_FAILURE() << kind.value() << " " << kind.key().toStdString();
        QDBusConnection::disconnectFromBus(hostName);
        QDBusConnection::disconnectFromBus(watcherName);
    }
}
