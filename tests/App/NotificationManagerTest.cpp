#include "App/NotificationManager.h"

#include "App/SingleInstance.h"
#include "Intents/ControlHost.h"
#include "Intents/ControlService.h"

#include "Alerts/SilenceCenter.h"
#include "Platform/Notifications/NotificationServer.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "fakes/Notifications/MockNotificationDaemon.h"
#include "fakes/Power/PrivateBus.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

using Fakes::NotifyCall;
using MockServer = Fakes::MockNotificationDaemon;

// The manager over a real server, with its settings, silences and a clock.
struct Rig
{
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc())};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SilenceCenter> silences;
    std::unique_ptr<NotificationServer> server;
    std::unique_ptr<NotificationManager> manager;
    QList<QString> outcomes;
    QList<QString> posted;
    QList<QString> opened;
    int digestsOpened = 0;
    int systemMonitorsOpened = 0;

    explicit Rig(QDBusConnection bus, const QString &folder = {})
    {
        const QString data = folder.isEmpty() ? dir.path() : folder;
        defaults = std::make_unique<UserDefaults>(data + QStringLiteral("/settings.json"));
        SettingsDefault::registerDefaults(*defaults);
        silences = std::make_unique<SilenceCenter>(*defaults, clock.now());
        server = std::make_unique<NotificationServer>(bus);
        NotificationManager::Setup setup;
        setup.digestStatePath = data + QStringLiteral("/digest-date");
        setup.systemMonitor = QStringLiteral("/bin/true");
        setup.zone = QTimeZone::utc();
        manager = std::make_unique<NotificationManager>(*server, *defaults, *silences, clock, setup);
        manager->onOutcome = [this](Pillar p, NotificationKind, EventDelivery d) {
            outcomes.append(rawValue(p) + QLatin1Char(' ') + rawValue(d));
        };
        manager->onPosted = [this](const PillarStatus &s, NotificationKind) { posted.append(rawValue(s.pillar)); };
        manager->onOpen = [this](Pillar p, std::optional<qint32> pid) {
            opened.append(rawValue(p) + QLatin1Char(' ') + QString::number(pid.value_or(-1)));
        };
        manager->onOpenDigest = [this] { ++digestsOpened; };
        manager->onOpenSystemMonitor = [this] { ++systemMonitorsOpened; };
    }
};

PillarStatus status(Pillar pillar, AlertLevel level, std::optional<QString> advice = {})
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = level;
    s.title = QStringLiteral("Processor busy");
    s.message = QStringLiteral("It has been at 97% for two minutes.");
    s.summary = QStringLiteral("Busy 97%");
    s.advice = advice;
    if (level == AlertLevel::critical) {
        ProcessUsage culprit;
        culprit.id = 4242;
        culprit.name = QStringLiteral("yes");
        s.culprit = culprit;
    }
    return s;
}

// Answers the mute verb with a volume's name full of markup and escapes.
class MarkupHost final : public ControlHost
{
public:
    QString setNotificationsMuted(bool) override { return QStringLiteral("Muted while E<u>vil<i>&amp;\x1b[2J is full"); }
    void testLatency(QObject *, std::function<void(const QString &)>) override {}
};

#define START_OR_SKIP(server, capabilities)                                                                   \
    if (const QString problem = server.start(capabilities); !problem.isEmpty())                               \
        GTEST_SKIP() << qPrintable(problem);

} // namespace

// A critical alert is one Notify with its texts, urgency, sound and actions;
// a reminder for the same pillar replaces it; a warning without advice has
// the message alone; the actions open the pillar, mute for an hour, and
// nothing for a notification that is not ours.
TEST(NotificationManager, PostsReplacesAndAnswersActions)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);

    rig.manager->handle(status(Pillar::cpu, AlertLevel::critical, QStringLiteral("Quit it.")),
                        NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
    QList<NotifyCall> calls = server.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].replacesId, 0u);
    EXPECT_EQ(calls[0].summary, "Processor busy");
    EXPECT_EQ(calls[0].body, "It has been at 97% for two minutes. Quit it.");
    // One "Show in Orlicat", on the default action (a click on the bubble).
    EXPECT_EQ(calls[0].actions, QStringList({"default", "Show in Orlicat", "snoozeHour", "Mute for 1 hour",
                                             "openSystemMonitor", "Open System Monitor"}));
    EXPECT_EQ(calls[0].hints.value("urgency").toInt(), 1); // load: kept off the screen's top once read
    EXPECT_EQ(calls[0].hints.value("category").toString(), "orlicat.pillar");
    EXPECT_EQ(calls[0].hints.value("desktop-entry").toString(), "orlicat");
    EXPECT_TRUE(calls[0].hints.contains("sound-name"));
    EXPECT_EQ(rig.outcomes, QStringList({"cpu delivered"}));
    EXPECT_TRUE(rig.manager->alerted().contains(Pillar::cpu));

    rig.manager->handle(status(Pillar::cpu, AlertLevel::critical), NotificationKind::reminder, rig.clock.now());
    rig.manager->handle(status(Pillar::memory, AlertLevel::warning), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 3; }));
    calls = server.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1].replacesId, 1u);
    EXPECT_EQ(calls[1].summary, "Still happening: Processor busy");
    EXPECT_EQ(calls[2].replacesId, 0u);
    EXPECT_EQ(calls[2].body, "It has been at 97% for two minutes.");
    EXPECT_EQ(calls[2].hints.value("urgency").toInt(), 1);
    EXPECT_FALSE(calls[2].hints.contains("sound-name"));

    server.invoke(1, "default");
    server.invoke(1, "default");
    server.invoke(99, "default");
    ASSERT_TRUE(spinUntil([&] { return rig.opened.size() == 2; }));
    EXPECT_EQ(rig.opened, QStringList({"cpu 4242", "cpu 4242"}));

    server.invoke(2, "snoozeHour");
    ASSERT_TRUE(spinUntil([&] { return rig.silences->active().has_value(); }));
    EXPECT_EQ(rig.silences->active()->kind, Silence::Kind::snooze);
    EXPECT_EQ(rig.manager->snoozedUntil(), rig.clock.now().addSecs(3600));

    server.invoke(1, "openSystemMonitor");
    ASSERT_TRUE(spinUntil([&] { return rig.systemMonitorsOpened == 1; }));
    EXPECT_EQ(rig.opened.size(), 2) << "the pillar is not opened as well";
}

// Critical urgency (kept on screen until dismissed) only where the user must
// act now; a busy, full or warm computer is normal urgency even when critical.
TEST(NotificationManager, UrgencyIsCriticalOnlyForWhatNeedsActionNow)
{
    for (const Pillar p : allCases<Pillar>()) {
        const bool actNow = p == Pillar::network || p == Pillar::disk || p == Pillar::battery;
        EXPECT_EQ(notificationUrgency(p, AlertLevel::critical), actNow ? 2 : 1) << qPrintable(rawValue(p));
        EXPECT_EQ(notificationUrgency(p, AlertLevel::warning), 1) << qPrintable(rawValue(p));
    }

    MockServer server;
    START_OR_SKIP(server, "body")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
    rig.manager->handle(status(Pillar::disk, AlertLevel::critical), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
    EXPECT_EQ(server.calls().value(0).hints.value("urgency").toInt(), 2);
}

// The decision table: off, only critical, silences that hold the alert until
// the next heartbeat after they end, and recoveries of what was never shown.
// A process or volume name is text from outside: a server that reads markup
// in bodies gets it escaped, one that does not gets it as it is.
TEST(NotificationManager, BodiesCarryNoMarkupFromOutside)
{
    const QString planted = QStringLiteral("<a href=\"https://x.example\">evil</a> & <b>co</b>");
    const struct
    {
        const char *capabilities;
        QString body;
    } cases[] = {
        {"body body-markup actions",
         QStringLiteral("&lt;a href=&quot;https://x.example&quot;&gt;evil&lt;/a&gt; &amp; &lt;b&gt;co&lt;/b&gt; is busy.")},
        {"body actions", planted + QStringLiteral(" is busy.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.capabilities);
        MockServer server;
        START_OR_SKIP(server, c.capabilities)
        Rig rig(server.bus);
        rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
        PillarStatus busy = status(Pillar::cpu, AlertLevel::critical);
        busy.message = planted + QStringLiteral(" is busy.");
        rig.manager->handle(busy, NotificationKind::alert, rig.clock.now());
        ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
        EXPECT_EQ(server.calls().value(0).body, c.body);
    }
}

// A volume name with a line break and terminal escapes: the title and the
// body each stay one line of plain text.
TEST(NotificationManager, TitlesAndBodiesAreOneLineOfText)
{
    MockServer server;
    START_OR_SKIP(server, "body body-markup")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
    PillarStatus full = status(Pillar::disk, AlertLevel::critical);
    full.title = QStringLiteral("Backup\nFAKE is almost full");
    full.message = QStringLiteral("\x1b[31mBackup\x07\nDisk (critical): FAKE\u2028 has 1 GB left.");
    rig.manager->handle(full, NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
    const NotifyCall call = server.calls().value(0);
    EXPECT_EQ(call.summary, QStringLiteral("Backup\\nFAKE is almost full"));
    EXPECT_EQ(call.body, QStringLiteral("[31mBackup\\nDisk (critical): FAKE has 1 GB left."));
}

TEST(NotificationManager, DecidesHoldsAndDeliversLater)
{
    MockServer server;
    START_OR_SKIP(server, "body")
    Rig rig(server.bus);
    auto &m = *rig.manager;
    const QDateTime now = rig.clock.now();

    rig.defaults->setValue(SettingsKey::notificationsEnabled, false);
    m.handle(status(Pillar::cpu, AlertLevel::critical), NotificationKind::alert, now);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
    rig.defaults->setValue(SettingsKey::notifyRecovery, true);
    m.handle(status(Pillar::cpu, AlertLevel::normal), NotificationKind::recovery, now);
    rig.defaults->setValue(SettingsKey::notifyOnlyCritical, true);
    m.handle(status(Pillar::disk, AlertLevel::warning), NotificationKind::alert, now);
    m.handle(status(Pillar::disk, AlertLevel::warning), NotificationKind::reminder, now);
    rig.defaults->setValue(SettingsKey::notifyOnlyCritical, false);
    rig.defaults->setValue(SettingsKey::notificationsSnoozedUntil, double(now.addSecs(600).toSecsSinceEpoch()));
    m.handle(status(Pillar::memory, AlertLevel::warning), NotificationKind::alert, now);
    m.handle(status(Pillar::gpu, AlertLevel::warning), NotificationKind::reminder, now);
    EXPECT_EQ(rig.outcomes, QStringList({"cpu off", "cpu unknown", "disk onlyCritical", "disk onlyCritical",
                                         "memory snoozed", "gpu snoozed"}));
    EXPECT_EQ(m.pending(), QSet<Pillar>({Pillar::memory, Pillar::gpu}));

    // Still muted: nothing goes out and both stay held.
    m.deliverPending({{Pillar::memory, status(Pillar::memory, AlertLevel::warning)},
                      {Pillar::gpu, status(Pillar::gpu, AlertLevel::warning)}},
                     now.addSecs(60));
    EXPECT_EQ(m.pending(), QSet<Pillar>({Pillar::memory, Pillar::gpu}));

    // After the mute: memory is still high and is posted as an alert; gpu calmed down and is forgotten.
    rig.outcomes.clear();
    m.deliverPending({{Pillar::memory, status(Pillar::memory, AlertLevel::warning)},
                      {Pillar::gpu, status(Pillar::gpu, AlertLevel::normal)}},
                     now.addSecs(601));
    EXPECT_TRUE(m.pending().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
    EXPECT_EQ(rig.outcomes, QStringList({"memory delivered"}));
    EXPECT_EQ(server.calls().value(0).summary, "Processor busy");
    EXPECT_TRUE(server.calls().value(0).actions.isEmpty()) << "the server does not offer actions";

    // A recovery of the delivered one is posted with the casual name; a
    // silenced recovery is reported by its silence and clears the pillar.
    rig.outcomes.clear();
    m.handle(status(Pillar::memory, AlertLevel::normal), NotificationKind::recovery, now.addSecs(700));
    ASSERT_TRUE(spinUntil([&] { return server.calls().size() == 2; }));
    EXPECT_EQ(server.calls().value(1).summary, "Memory: back to normal");
    EXPECT_EQ(server.calls().value(1).body, "Busy 97%");
    EXPECT_EQ(server.calls().value(1).replacesId, 1u);
    EXPECT_FALSE(m.alerted().contains(Pillar::memory));

    m.handle(status(Pillar::memory, AlertLevel::critical), NotificationKind::alert, now.addSecs(701));
    ASSERT_TRUE(spinUntil([&] { return server.calls().size() == 3; }));
    rig.defaults->setValue(SettingsKey::notificationsSnoozedUntil, double(now.addSecs(7200).toSecsSinceEpoch()));
    m.handle(status(Pillar::memory, AlertLevel::normal), NotificationKind::recovery, now.addSecs(702));
    EXPECT_EQ(rig.outcomes, QStringList({"memory delivered", "memory delivered", "memory snoozed"}));
    EXPECT_TRUE(m.pending().isEmpty());
    EXPECT_FALSE(m.alerted().contains(Pillar::memory));
}

// While the first-run guide is open nothing is posted over it: alerts wait,
// a recovery meanwhile drops its alert, and once the guide is done what is
// still wrong goes out.
TEST(NotificationManager, HoldsAlertsWhileTheFirstRunGuideIsOpen)
{
    MockServer server;
    START_OR_SKIP(server, "body")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
    bool guideOpen = true;
    rig.manager->isHeld = [&guideOpen] { return guideOpen; };
    auto &m = *rig.manager;
    const QDateTime now = rig.clock.now();

    m.handle(status(Pillar::cpu, AlertLevel::critical), NotificationKind::alert, now);
    m.handle(status(Pillar::memory, AlertLevel::warning), NotificationKind::alert, now);
    m.handle(status(Pillar::memory, AlertLevel::normal), NotificationKind::recovery, now.addSecs(5));
    EXPECT_EQ(m.pending(), QSet<Pillar>({Pillar::cpu}));

    guideOpen = false;
    m.deliverPending({{Pillar::cpu, status(Pillar::cpu, AlertLevel::critical)}}, now.addSecs(30));
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
    EXPECT_EQ(rig.posted, QList<QString>({QStringLiteral("cpu")}));
    EXPECT_EQ(server.calls().size(), 1);
    EXPECT_TRUE(m.pending().isEmpty());
}

// No notification server on the bus: what would be posted is "unavailable"
// and nothing reaches the script runner.
TEST(NotificationManager, NoServerIsUnavailable)
{
    // A notification daemon installed on the machine is not one on the test's bus.
    QTemporaryDir installed;
    QDir().mkpath(installed.filePath("dbus-1/services"));
    QFile service(installed.filePath("dbus-1/services/org.freedesktop.Notifications.service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n");
    service.close();
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", installed.path().toUtf8() + (dataDirs.isEmpty() ? QByteArray() : ":" + dataDirs));
    Fakes::DBusMock other;
    const QString problem = other.start("org.example.Other", {"org.example.Other", "/", "org.example.Other"});
    qputenv("XDG_DATA_DIRS", dataDirs);
    if (!problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    Rig rig(other.bus);
    rig.manager->handle(status(Pillar::cpu, AlertLevel::critical), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return !rig.outcomes.isEmpty(); }));
    EXPECT_EQ(rig.outcomes, QStringList({"cpu unavailable"}));
    EXPECT_TRUE(rig.posted.isEmpty());
}

// Whether the server is there is followed on the bus, never asked while a
// notification waits: a bus that stops answering holds nothing up.
TEST(NotificationManager, AskingForTheServerNeverWaitsForTheBus)
{
    auto server = std::make_unique<MockServer>();
    START_OR_SKIP((*server), "body actions")
    Rig rig(server->bus);
    rig.manager->handle(status(Pillar::cpu, AlertLevel::critical), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));

    const qint64 daemon = server->daemonPid();
    ASSERT_GT(daemon, 0);
    ::kill(pid_t(daemon), SIGSTOP);
    QElapsedTimer timer;
    timer.start();
    rig.manager->handle(status(Pillar::memory, AlertLevel::critical), NotificationKind::alert, rig.clock.now());
    EXPECT_LT(timer.elapsed(), 1000);
    ::kill(pid_t(daemon), SIGCONT);
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 2; }));
    EXPECT_EQ(rig.outcomes, QStringList({"cpu delivered", "memory delivered"}));
}

// On a bus that lets other users in, another user's notification server
// gets no notification, and its signals are not obeyed: not even for a
// notification the user's own server showed before it left the name.
TEST(NotificationManager, AnotherUsersServerGetsNothingAndIsNotObeyed)
{
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << qPrintable(why);
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << qPrintable(bus.error());
    ASSERT_TRUE(other->reach(bus.address()));
    const QString name = MockServer::interfaceName;
    const QString capabilities = QStringLiteral(R"({"capabilities": "body actions"})");
    if (!bus.startTemplate(QStringLiteral("notification_daemon"), name, capabilities))
        GTEST_SKIP() << qPrintable(bus.error());
    Rig rig(bus.connection());
    int actions = 0;
    int closings = 0;
    QObject::connect(rig.server.get(), &NotificationServer::actionInvoked, [&] { ++actions; });
    QObject::connect(rig.server.get(), &NotificationServer::closed, [&] { ++closings; });
    rig.manager->handle(status(Pillar::cpu, AlertLevel::critical), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));

    // The user's server leaves; another user's takes its name.
    bus.stopServices();
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("notification_daemon"), name, capabilities, other->wrap({})))
        << qPrintable(bus.error());
    const auto mock = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(name, MockServer::path,
                                                           QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(arguments);
        const QDBusMessage reply = bus.connection().call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0);
    };

    rig.manager->handle(status(Pillar::memory, AlertLevel::critical), NotificationKind::alert, rig.clock.now());
    // Counted as delivered or unavailable, depending on whether the change of
    // hands was seen first; the other user's server is sent nothing either way.
    ASSERT_TRUE(spinUntil([&] { return rig.outcomes.size() == 2; }));
    TestSupport::drainEvents();
    const QDBusArgument received = mock(QStringLiteral("GetCalls"), {}).value<QDBusArgument>();
    QStringList methods;
    received.beginArray();
    while (!received.atEnd()) {
        quint64 time = 0;
        QString method;
        QVariantList arguments;
        received.beginStructure();
        received >> time >> method >> arguments;
        received.endStructure();
        methods.append(method);
    }
    received.endArray();
    EXPECT_TRUE(methods.isEmpty()) << qPrintable(methods.join(QLatin1Char(' ')));

    // Its signals reach this process (seen here) but not the manager.
    QPointer<QObject> seen = new QObject;
    bus.connection().connect(QString(), MockServer::path, MockServer::interfaceName,
                             QStringLiteral("NotificationClosed"), seen.data(), SLOT(deleteLater()));
    const auto variant = [](const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); };
    mock(QStringLiteral("EmitSignal"), {name, QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                                        QVariantList{variant(1u), variant(QStringLiteral("snoozeHour"))}});
    mock(QStringLiteral("EmitSignal"), {name, QStringLiteral("NotificationClosed"), QStringLiteral("uu"),
                                        QVariantList{variant(1u), variant(2u)}});
    ASSERT_TRUE(spinUntil([&] { return seen.isNull(); }));
    TestSupport::drainEvents();
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(closings, 0);
    EXPECT_FALSE(rig.manager->snoozedUntil().has_value());
    EXPECT_FALSE(rig.silences->active().has_value());
}

// The weekly summary goes out when its time has come, once; one missed while
// Orlicat was not running goes out at the next start, but not in quiet hours;
// opening it opens the summary only.
TEST(NotificationManager, PostsTheDigestWhenDueAndAfterARestart)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    QTemporaryDir folder;
    auto rig = std::make_unique<Rig>(server.bus, folder.path());
    rig->defaults->setValue(SettingsKey::weeklyDigestEnabled, true);
    // Monday 2026-03-02 12:00 UTC; the digest on Monday 13:00.
    rig->defaults->setValue(SettingsKey::weeklyDigestMinutes, 13 * 60);
    rig->manager->planDigest("Calm week.", rig->clock.now());
    EXPECT_EQ(rig->manager->digestDate(), QDateTime(QDate(2026, 3, 2), QTime(13, 0), QTimeZone::utc()));

    rig->clock.advance(59 * 60);
    rig->manager->planDigest("Calm week.", rig->clock.now());
    rig->clock.advance(60);
    rig->manager->planDigest("Busy week.", rig->clock.now());
    rig->manager->planDigest("Busy week.", rig->clock.now());
    ASSERT_TRUE(spinUntil([&] { return server.calls().size() == 1; }));
    EXPECT_EQ(server.calls()[0].summary, "Weekly summary");
    EXPECT_EQ(server.calls()[0].body, "Busy week.");
    EXPECT_EQ(rig->manager->digestDate(), QDateTime(QDate(2026, 3, 9), QTime(13, 0), QTimeZone::utc()));

    server.invoke(1, "default");
    ASSERT_TRUE(spinUntil([&] { return rig->digestsOpened == 1; }));
    EXPECT_TRUE(rig->opened.isEmpty());

    // Quit; start again a day after the next digest, in quiet hours, then after them.
    rig.reset();
    rig = std::make_unique<Rig>(server.bus, folder.path());
    // The kept date is read off the event loop.
    ASSERT_TRUE(spinUntil([&] { return rig->manager->digestFile().hasRead(); }));
    rig->defaults->setValue(SettingsKey::quietHoursEnabled, true);
    rig->defaults->setValue(SettingsKey::quietHoursStart, 22 * 60);
    rig->defaults->setValue(SettingsKey::quietHoursEnd, 7 * 60);
    rig->clock.set(QDateTime(QDate(2026, 3, 10), QTime(23, 0), QTimeZone::utc()));
    rig->manager->planDigest("Missed week.", rig->clock.now());
    rig->clock.set(QDateTime(QDate(2026, 3, 11), QTime(7, 0), QTimeZone::utc()));
    // The week's summary is still loading: the missed digest waits for it.
    ASSERT_TRUE(spinUntil([&] { return rig->server->hasAnswered(); }));
    rig->manager->planDigest("Your summary is ready.", rig->clock.now(), false);
    EXPECT_EQ(server.calls().size(), 1);
    rig->manager->planDigest("Missed week.", rig->clock.now());
    ASSERT_TRUE(spinUntil([&] { return server.calls().size() == 2; }));
    EXPECT_EQ(server.calls()[1].body, "Missed week.");

    // Switched off: no plan, and no missed digest after the next start.
    rig->manager->cancelDigest();
    // Removed off the event loop.
    EXPECT_TRUE(spinUntil([&] { return !QFile::exists(folder.filePath("digest-date")); }));
    EXPECT_EQ(rig->manager->digestDate(), std::nullopt);
}

// The digest date kept across runs sits in the data folder, which may be on
// a home that stops answering: the manager reads it off the event loop. A
// pipe in the date's place, which another user may have put there, is no
// date: the read ends at once, not when someone writes to it.
TEST(NotificationManager, TheKeptDigestDateIsReadOffTheEventLoop)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    QTemporaryDir folder;
    const QByteArray kept = QFile::encodeName(folder.filePath(QStringLiteral("digest-date")));
    ASSERT_EQ(::mkfifo(kept.constData(), 0600), 0);
    Rig rig(server.bus, folder.path());
    rig.defaults->setValue(SettingsKey::weeklyDigestEnabled, true);
    rig.defaults->setValue(SettingsKey::weeklyDigestMinutes, 13 * 60);
    rig.manager->planDigest("Calm week.", rig.clock.now());
    // Nobody writes to the pipe: a read that waited for it would never end.
    ASSERT_TRUE(spinUntil([&] { return rig.manager->digestFile().hasRead(); }));
    ASSERT_TRUE(rig.manager->digestFile().stored());
    EXPECT_EQ(*rig.manager->digestFile().stored(), std::nullopt);
    rig.manager->planDigest("Calm week.", rig.clock.now());
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(server.calls().isEmpty()) << "a pipe was read as a missed digest";
}

// The desktop entry's actions run a verb with nobody reading its output:
// they ask for the answer as a notification, escaped for a server that reads
// markup. A verb run in a pipe (a panel's poller, a script) posts nothing.
TEST(DesktopEntryActions, OnlyTheEntrysActionsAnswerByNotification)
{
    MockServer server;
    if (const QString problem = server.start(QStringLiteral("body body-markup")); !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    // A stand-in Orlicat on the server's bus whose answer names a volume.
    MarkupHost host;
    ControlHostRegistry::setHost(&host);
    const auto unset = qScopeGuard([] { ControlHostRegistry::setHost(nullptr); });
    ASSERT_TRUE(server.bus.registerService(QString::fromLatin1(SingleInstance::serviceName)));
    ControlService service(server.bus);
    ASSERT_TRUE(service.registerObject());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), server.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Standard output and error are pipes, as when the desktop starts the action.
    const auto run = [&](const QStringList &arguments) {
        QProcess verb;
        verb.setProcessEnvironment(env);
        verb.start(QStringLiteral(ORLICAT_PROGRAM), arguments);
        // The stand-in answers from this thread's event loop.
        EXPECT_TRUE(spinUntil([&] { return verb.state() == QProcess::NotRunning; }, 30000));
        return verb.exitCode();
    };
    EXPECT_EQ(run({QStringLiteral("mute")}), 0);
    EXPECT_EQ(run({QStringLiteral("mute"), QStringLiteral("1h")}), 2);
    EXPECT_EQ(run({QStringLiteral("stauts")}), 2);
    EXPECT_EQ(server.calls().size(), 0);

    // The entry's own command line for muting.
    QFile file(QStringLiteral(ORLICAT_SCRIPTS_DIR "/../data/orlicat.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString entry = QString::fromUtf8(file.readAll());
    const QString exec = entry.mid(entry.indexOf(QLatin1String("[Desktop Action mute]")))
                             .section(QLatin1String("Exec="), 1, 1)
                             .section(QLatin1Char('\n'), 0, 0);
    QStringList arguments = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.value(0), QStringLiteral("orlicat"));
    EXPECT_EQ(run(arguments.mid(1)), 0);
    const QList<NotifyCall> calls = server.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().summary, QStringLiteral("Orlicat"));
    EXPECT_EQ(calls.first().body, QStringLiteral("Muted while E&lt;u&gt;vil&lt;i&gt;&amp;amp;[2J is full"));
}

// Every name and comment the desktop shows of the entry comes in each language of the program.
TEST(DesktopEntryActions, NamesAndCommentAreTranslated)
{
    QFile file(QStringLiteral(ORLICAT_SCRIPTS_DIR "/../data/orlicat.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QString group;
    QMap<QString, QStringList> keys; // "group/key" → its languages
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            group = line;
            continue;
        }
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString base = key.section(QLatin1Char('['), 0, 0);
        if (base != QLatin1String("Comment") && !(base == QLatin1String("Name") && group != "[Desktop Entry]"))
            continue;
        keys[group + QLatin1Char('/') + base].append(key.contains(QLatin1Char('[')) ? key.section(QLatin1Char('['), 1).chopped(1)
                                                                                    : QStringLiteral("C"));
    }
    ASSERT_GE(keys.size(), 5); // the comment and the four actions' names
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        for (const char *language : {"C", "pt", "es"})
            EXPECT_TRUE(it.value().contains(QLatin1String(language))) << language;
    }
}

// A connection alert whose culprit or kind of fault changes while it is shown
// is replaced under its id, quietly and without a new outcome; the same
// statement posts nothing.
TEST(NotificationManager, ReplacesAShownConnectionAlertWhenItsFaultChanges)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);

    PillarStatus beyond;
    beyond.pillar = Pillar::network;
    beyond.level = AlertLevel::critical;
    beyond.title = QStringLiteral("Internet is slow");
    beyond.message = QStringLiteral("The connection is losing packets (30.0%).");
    beyond.advice = QStringLiteral("Restarting the modem may help.");
    beyond.fault = NetworkFault::provider;
    rig.manager->handle(beyond, NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));

    // The heartbeat asks for a revision every second.
    PillarStatuses statuses{{Pillar::network, beyond}};
    const auto beatsUntilCalls = [&](qsizetype count) {
        return spinUntil([&] {
            rig.manager->revise(statuses);
            return server.calls().size() >= count;
        });
    };
    // A bubble stands for a minute at least.
    rig.clock.advance(61);
    PillarStatus local = beyond;
    local.fault = NetworkFault::local;
    local.advice = QStringLiteral("Check the cable.");
    statuses.insert(Pillar::network, local);
    ASSERT_TRUE(beatsUntilCalls(2));

    rig.clock.advance(61);
    PillarStatus down = local;
    down.title = QStringLiteral("Internet isn't responding");
    down.message = QStringLiteral("Connected to the network, but 1.1.1.1 isn't answering.");
    statuses.insert(Pillar::network, down);
    ASSERT_TRUE(beatsUntilCalls(3));

    const QList<NotifyCall> calls = server.calls();
    EXPECT_EQ(calls[1].replacesId, 1u);
    EXPECT_EQ(calls[1].body, "The connection is losing packets (30.0%). Check the cable.");
    EXPECT_FALSE(calls[1].hints.contains("sound-name"));
    EXPECT_EQ(calls[2].replacesId, 1u);
    EXPECT_EQ(calls[2].summary, "Internet isn't responding");
    EXPECT_EQ(rig.outcomes, QStringList({"network delivered"}));
    EXPECT_EQ(rig.posted, QStringList({"network"}));

    // Once it is correct, the same statement posts nothing more.
    rig.manager->handle(status(Pillar::cpu, AlertLevel::warning), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] {
        rig.manager->revise(statuses);
        return rig.posted.size() == 2;
    }));
    ASSERT_EQ(server.calls().size(), 4);
    EXPECT_EQ(server.calls()[3].summary, QStringLiteral("Processor busy"));
}

namespace {

PillarStatus connection(AlertLevel level, std::optional<NetworkFault> fault, const QString &title)
{
    PillarStatus s;
    s.pillar = Pillar::network;
    s.level = level;
    s.fault = fault;
    s.title = title;
    s.message = QStringLiteral("The connection is losing packets (%1%).").arg(level == AlertLevel::critical ? 40 : 15);
    s.summary = fault ? QStringLiteral("Slow on your network") : QStringLiteral("Slow");
    return s;
}

QList<quint32> closeCalls(MockServer &server)
{
    QList<quint32> ids;
    const QDBusArgument list = server.mock(MockServer::path, QStringLiteral("GetMethodCalls"),
                                           {QStringLiteral("CloseNotification")})
                                   .value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> arguments;
        list.endStructure();
        ids.append(arguments.value(0).toUInt());
    }
    list.endArray();
    return ids;
}

} // namespace

// One fault, one bubble: a shown connection alert is replaced when its level
// rises, or for a new place with evidence at most once a minute; the same or a
// lower level, a place no longer known, new wording and trouble that is past
// post nothing. When the
// fault ends the bubble is withdrawn, or replaced by the recovery notice where
// the person asked for one.
TEST(NotificationManager, OneConnectionFaultShowsOneBubble)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
    const QString slow = QStringLiteral("Internet is slow");
    const QString down = QStringLiteral("Internet isn't responding");
    const auto past = [](PillarStatus status) {
        status.isPast = true;
        return status;
    };

    // Each step: what the transitions hand over (or a revision with `revise`), and
    // how many Notify calls the server has seen once a later processor alert is in.
    struct Step
    {
        const char *name;
        PillarStatus status;
        bool revise;
        int advance; // seconds on the clock before the step
        int notifies;
    };
    const Step steps[] = {
        {"a warning is shown", connection(AlertLevel::warning, NetworkFault::local, slow), false, 0, 1},
        {"the level rises at once", connection(AlertLevel::critical, NetworkFault::local, slow), false, 5, 2},
        {"eased and back: no rise", connection(AlertLevel::critical, NetworkFault::local, slow), false, 5, 2},
        {"the place lost its evidence", connection(AlertLevel::critical, std::nullopt, slow), true, 5, 2},
        {"new wording within the minute", connection(AlertLevel::critical, NetworkFault::local, down), true, 5, 2},
        {"a new place within the minute", connection(AlertLevel::critical, NetworkFault::provider, slow), false, 5, 2},
        {"a new place after a minute", connection(AlertLevel::critical, NetworkFault::provider, slow), false, 60, 3},
        {"revised within the minute", connection(AlertLevel::critical, NetworkFault::local, slow), true, 5, 3},
        {"a new place once the trouble is past", past(connection(AlertLevel::critical, NetworkFault::provider, down)),
         true, 60, 3},
    };
    int processorAlerts = 0;
    for (const Step &step : steps) {
        rig.clock.advance(step.advance);
        if (step.revise) {
            rig.manager->revise({{Pillar::network, step.status}});
        } else {
            rig.manager->handle(step.status, NotificationKind::alert, rig.clock.now());
        }
        // A processor alert after it: once that is in, the step's posts are too.
        rig.manager->handle(status(Pillar::cpu, AlertLevel::warning), NotificationKind::alert, rig.clock.now());
        ++processorAlerts;
        ASSERT_TRUE(spinUntil([&] { return rig.posted.count("cpu") == processorAlerts; })) << step.name;
        qsizetype connectionCalls = 0;
        for (const NotifyCall &call : server.calls())
            connectionCalls += call.summary != QStringLiteral("Processor busy");
        EXPECT_EQ(connectionCalls, step.notifies) << step.name;
    }
    for (const NotifyCall &call : server.calls()) {
        if (call.summary != QStringLiteral("Processor busy")) {
            EXPECT_TRUE(call.replacesId == 0 || call.replacesId == 1) << "one bubble throughout";
        }
    }

    // The line is back, no recovery notice wanted: the bubble goes.
    rig.defaults->setValue(SettingsKey::notifyRecovery, false);
    rig.manager->handle(connection(AlertLevel::normal, std::nullopt, slow), NotificationKind::recovery,
                        rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return closeCalls(server) == QList<quint32>{1}; }));
    EXPECT_FALSE(rig.manager->alerted().contains(Pillar::network));

    // A new fault with recovery notices on: the notice replaces the alert, nothing is closed.
    rig.defaults->setValue(SettingsKey::notifyRecovery, true);
    rig.manager->handle(connection(AlertLevel::critical, NetworkFault::provider, down), NotificationKind::alert,
                        rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.count("network") == 4; }));
    rig.manager->handle(connection(AlertLevel::normal, std::nullopt, slow), NotificationKind::recovery,
                        rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.count("network") == 5; }));
    const QList<NotifyCall> calls = server.calls();
    EXPECT_TRUE(calls.last().summary.endsWith(QStringLiteral("back to normal"))) << calls.last().summary.toStdString();
    EXPECT_NE(calls.last().replacesId, 0u);
    EXPECT_EQ(closeCalls(server).size(), 1);
}

// An alert whose fault ends before the server has taken it never reaches the screen.
TEST(NotificationManager, AnAlertOfAFaultThatEndedIsNeverPosted)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);

    rig.manager->handle(connection(AlertLevel::critical, NetworkFault::provider, QStringLiteral("Internet is slow")),
                        NotificationKind::alert, rig.clock.now());
    rig.manager->handle(connection(AlertLevel::normal, std::nullopt, QStringLiteral("Internet is slow")),
                        NotificationKind::recovery, rig.clock.now());
    rig.manager->handle(status(Pillar::cpu, AlertLevel::warning), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.contains("cpu"); }));
    const QList<NotifyCall> calls = server.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].summary, QStringLiteral("Processor busy"));
    EXPECT_FALSE(rig.manager->alerted().contains(Pillar::network));
}

// The connection's bubble follows the fault it shows: a link that keeps
// dropping has its count brought up to date at each drop (it used to stay at
// the count of the alert), and a bubble goes once the line has read calm for
// a loss window (a fault of loss used to keep it a minute after "Stable",
// while it waited out its calm); trouble back after that posts nothing new.
TEST(NotificationManager, TheConnectionBubbleCountsDropsAndGoesWhenTheLineIsCalm)
{
    MockServer server;
    START_OR_SKIP(server, "body actions")
    Rig rig(server.bus);
    rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
    rig.defaults->setValue(SettingsKey::notifyRecovery, false);
    const auto dropping = [](int drops) {
        PillarStatus s = connection(AlertLevel::critical, std::nullopt, QStringLiteral("Internet keeps dropping"));
        s.message = QStringLiteral("The connection dropped %1 times.").arg(drops);
        s.drops = drops;
        return s;
    };
    const auto connectionCalls = [&] {
        QList<NotifyCall> calls;
        for (const NotifyCall &call : server.calls()) {
            if (call.summary != QStringLiteral("Processor busy"))
                calls.append(call);
        }
        return calls;
    };
    // Each revision, then a processor alert: once that is in, the revision's posts are too.
    int processorAlerts = 0;
    const auto revised = [&](const PillarStatus &status) {
        rig.manager->revise({{Pillar::network, status}});
        rig.manager->handle(::status(Pillar::cpu, AlertLevel::warning), NotificationKind::alert, rig.clock.now());
        ++processorAlerts;
        return spinUntil([&] { return rig.posted.count("cpu") == processorAlerts; });
    };

    rig.manager->handle(dropping(2), NotificationKind::alert, rig.clock.now());
    ASSERT_TRUE(spinUntil([&] { return rig.posted.size() == 1; }));
    rig.clock.advance(10);
    ASSERT_TRUE(revised(dropping(2)));
    rig.clock.advance(10);
    ASSERT_TRUE(revised(dropping(3)));
    const QList<NotifyCall> calls = connectionCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].body.startsWith(QStringLiteral("The connection dropped 2 times.")));
    EXPECT_TRUE(calls[1].body.startsWith(QStringLiteral("The connection dropped 3 times.")));
    EXPECT_EQ(calls[1].replacesId, 1u);
    EXPECT_FALSE(calls[1].hints.contains("sound-name"));
    EXPECT_TRUE(closeCalls(server).isEmpty());

    // A calm of a few seconds, as heavy loss has, withdraws nothing; a calm
    // of a whole loss window does, and trouble back after it is the same fault.
    const PillarStatus calm = connection(AlertLevel::normal, std::nullopt, QStringLiteral("Internet is slow"));
    const auto withdrawn = [&](const PillarStatus &status, int seconds) {
        for (int second = 0; second < seconds; ++second) {
            rig.clock.advance(1);
            if (!revised(status))
                return false;
        }
        // The processor alert after each revision went after any close it made.
        return !closeCalls(server).isEmpty();
    };
    EXPECT_FALSE(withdrawn(calm, 10));
    EXPECT_FALSE(withdrawn(dropping(3), 1));
    EXPECT_FALSE(withdrawn(calm, 14));
    EXPECT_TRUE(withdrawn(calm, 2));
    EXPECT_EQ(closeCalls(server), QList<quint32>{1});
    rig.clock.advance(5);
    ASSERT_TRUE(revised(dropping(4)));
    EXPECT_EQ(connectionCalls().size(), 2);
    rig.manager->handle(connection(AlertLevel::normal, std::nullopt, QStringLiteral("Internet is slow")),
                        NotificationKind::recovery, rig.clock.now());
    ASSERT_TRUE(revised(connection(AlertLevel::normal, std::nullopt, QStringLiteral("Internet is slow"))));
    EXPECT_EQ(closeCalls(server), QList<quint32>{1});
    EXPECT_FALSE(rig.manager->alerted().contains(Pillar::network));
}

// Random loss has calms a whole loss window long inside one fault: the calm
// withdraws the bubble, and the fault's trouble coming back (an eased level
// rising again is a new alert of the same fault) is that bubble's, not a
// second one, unless it rises above what the bubble said. A new fault posts.
TEST(NotificationManager, AFaultWhoseBubbleWentInACalmPostsNoSecondBubbleAtItsLevel)
{
    struct Case
    {
        const char *name;
        AlertLevel shown;
        AlertLevel back;
        bool posts;
    };
    const Case cases[] = {
        {"critical, back critical", AlertLevel::critical, AlertLevel::critical, false},
        {"critical, back as a warning", AlertLevel::critical, AlertLevel::warning, false},
        {"warning, back a warning", AlertLevel::warning, AlertLevel::warning, false},
        {"warning, back critical", AlertLevel::warning, AlertLevel::critical, true},
    };
    const QString slow = QStringLiteral("Internet is slow");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MockServer server;
        START_OR_SKIP(server, "body actions")
        Rig rig(server.bus);
        rig.defaults->setValue(SettingsKey::notificationsEnabled, true);
        rig.defaults->setValue(SettingsKey::notifyRecovery, false);
        const auto connectionPosts = [&] { return int(rig.posted.count(QStringLiteral("network"))); };
        // A processor alert after each step: once it is in, the step's posts and closes are too.
        int processorAlerts = 0;
        const auto settled = [&] {
            rig.manager->handle(status(Pillar::cpu, AlertLevel::warning), NotificationKind::alert, rig.clock.now());
            ++processorAlerts;
            return spinUntil([&] { return rig.posted.count(QStringLiteral("cpu")) == processorAlerts; });
        };

        rig.manager->handle(connection(c.shown, std::nullopt, slow), NotificationKind::alert, rig.clock.now());
        ASSERT_TRUE(spinUntil([&] { return connectionPosts() == 1; }));
        for (int second = 0; second < 40 && closeCalls(server).isEmpty(); ++second) {
            rig.clock.advance(1);
            rig.manager->revise({{Pillar::network, connection(AlertLevel::normal, std::nullopt, slow)}});
            ASSERT_TRUE(settled());
        }
        ASSERT_EQ(closeCalls(server), QList<quint32>{1}) << "the calm withdrew the bubble";

        rig.clock.advance(5);
        rig.manager->handle(connection(c.back, std::nullopt, slow), NotificationKind::alert, rig.clock.now());
        ASSERT_TRUE(settled());
        EXPECT_EQ(connectionPosts(), c.posts ? 2 : 1);

        // The fault ends; the next one has a bubble of its own.
        rig.manager->handle(connection(AlertLevel::normal, std::nullopt, slow), NotificationKind::recovery,
                            rig.clock.now());
        rig.manager->handle(connection(AlertLevel::warning, std::nullopt, slow), NotificationKind::alert,
                            rig.clock.now());
        ASSERT_TRUE(settled());
        EXPECT_EQ(connectionPosts(), c.posts ? 3 : 2);
    }
}
