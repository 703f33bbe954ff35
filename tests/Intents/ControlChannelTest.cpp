/*
 * Runs the application's end of its D-Bus control interface and the command line's client against
 * each other on a private bus. A client call blocks, so it runs on another thread or in another
 * process while the test's event loop serves the bus object. The service looks at who is calling,
 * passes the verb to the registered host or actions and sends back their answer. Those
 * registrations are process-wide, so they are cleared again when a test is done with them. Other
 * tests call the application's host or the sentence builders directly, and tests whose bus, second
 * user or small disk cannot be had skip themselves.
 */
#include "Intents/AppIntentHost.h"
#include "Intents/ControlClient.h"
#include "Intents/ControlHost.h"
#include "Intents/ControlService.h"
#include "Intents/IntentActions.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/FocusFilterPlan.h"
#include "Alerts/SilenceCenter.h"
#include "Monitors/Network/ConnectionPath.h"
#include "Readings/MeteredSession.h"
#include "Settings/ProfileStore.h"
#include "App/SingleInstance.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "fakes/Intents/FakeControlHost.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Power/PrivateBus.h"
#include "support/SecondUser.h"
#include "support/RunningOrlicat.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "Monitors/Processes/ProcessControl.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <future>
#include <limits>
#include <initializer_list>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestSupport::spinUntil;

namespace {

// Never answers a latency test; keeps where the wait lives.
class WaitingHost final : public ControlHost
{
public:
    bool asked = false;
    // Becomes null when the object is deleted, which is how the test sees the wait end.
    QPointer<QObject> wait;

    QString setNotificationsMuted(bool) override { return {}; }
    void testLatency(QObject *context, std::function<void(const QString &)>) override
    {
        // The callback is dropped, so no answer can ever come from here; only the context's life
        // is of interest.
        asked = true;
        wait = context;
    }
};

// The client blocks, so it runs on a thread of its own while the test's
// event loop serves the bus object.
template <typename Call>
ControlClient::Answer callAside(Call call)
{
    // The async policy forces a thread of its own. A deferred call would run inside get() on the
    // test's thread, where nothing would then serve the bus object the client is waiting for.
    std::future<ControlClient::Answer> answer = std::async(std::launch::async, call);
    // Waiting 0 ms only polls, so the time goes into the event loop and the service can answer.
    EXPECT_TRUE(spinUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
                          30'000));
    return answer.get();
}

// A private bus with one connection for the application's side and one for the caller's. Tests
// declare it first, so that it is destroyed last, after the services and clients that use its
// connections. Whether the bus came up has to be checked before the connections are used.
struct Channel
{
    PrivateBus bus;
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("control-app"));
    QDBusConnection widget = QDBusConnection::connectToBus(bus.address(), QStringLiteral("control-widget"));

    ~Channel()
    {
        // The registry keeps a plain pointer to a host that lives on the test's stack, so it is
        // cleared before the next test.
        ControlHostRegistry::setHost(nullptr);
        // Qt keeps connections by name for the whole process. Without this, the next test would
        // get the old connection, to a bus that has ended, under the same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("control-app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("control-widget"));
    }

    // Clients address the application by this name. Claiming it is a step of its own so that a
    // test can choose when, or whether, the application appears.
    bool claimName() { return app.registerService(QString::fromLatin1(SingleInstance::serviceName)); }
};

} // namespace

TEST(ControlChannel, TheVerbsReachTheHostOverTheSessionBus)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    Fakes::FakeControlHost host;
    ControlHostRegistry::setHost(&host);
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());

    ControlClient client(c.widget);
    const ControlClient::Answer mute = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_TRUE(mute.ok);
    EXPECT_EQ(mute.text, "muted");
    EXPECT_EQ(callAside([&] { return client.setNotificationsMuted(false); }).text, "on");
    // Both values arrived once each and in the order they were sent.
    EXPECT_EQ(host.muted, (QList<bool>{true, false}));

    // The latency answer arrives when the host has it, unchanged.
    const ControlClient::Answer latency = callAside([&] { return client.testLatency(); });
    EXPECT_TRUE(latency.ok);
    EXPECT_EQ(latency.text, "Latency to 192.0.2.1: 12 ms.");

    // Anything but a Boolean is refused before the host hears of it.
    QDBusMessage wrong = QDBusMessage::createMethodCall(QString::fromLatin1(SingleInstance::serviceName),
                                                        QString::fromLatin1(ControlService::objectPath),
                                                        QString::fromLatin1(ControlService::interfaceName),
                                                        QStringLiteral("SetNotificationsMuted"));
    // A string that reads "true" instead of a Boolean. The message is built by hand because the
    // client's own method takes only a bool.
    wrong << QStringLiteral("true");
    EXPECT_FALSE(callAside([&] {
        // Sent from the caller's thread for the same reason as the client's verbs. The reply is
        // reduced to `ok`, which is false when an error came back.
        const QDBusMessage reply = c.widget.call(wrong, QDBus::Block, 5000);
        return ControlClient::Answer{reply.type() != QDBusMessage::ErrorMessage, {}, {}, {}};
    }).ok);
    // No other verb exists, such as setting any setting.
    QDBusMessage other = QDBusMessage::createMethodCall(QString::fromLatin1(SingleInstance::serviceName),
                                                        QString::fromLatin1(ControlService::objectPath),
                                                        QString::fromLatin1(ControlService::interfaceName),
                                                        QStringLiteral("SetValue"));
    other << QStringLiteral("alertProfiles") << QStringLiteral("[]");
    EXPECT_FALSE(callAside([&] {
        const QDBusMessage reply = c.widget.call(other, QDBus::Block, 5000);
        return ControlClient::Answer{reply.type() != QDBusMessage::ErrorMessage, {}, {}, {}};
    }).ok);
    // Still the two calls from above: neither refused message reached the host.
    EXPECT_EQ(host.muted.size(), 2);
}

TEST(ControlChannel, WithoutOrlicatTheClientGivesUpWithAClearSentence)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    // A limit of 300 ms, since here the client is meant to run out of patience.
    ControlClient client(c.widget, 300);
    const ControlClient::Answer answer = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, "Open Orlicat first, then try again.");

    // Orlicat runs but has not registered its host yet: still not there.
    ASSERT_TRUE(c.claimName());
    // The name and the object are now on the bus, but no host has been set, so the service has
    // nobody to pass a verb to. The client answers as if the application were not running.
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());
    EXPECT_EQ(callAside([&] { return client.testLatency(); }).text, ControlClient::notRunningText());
}

TEST(ControlChannel, AHostThatComesWhileTheClientWaitsIsUsed)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    Fakes::FakeControlHost host;
    ControlService service(c.app);
    // Fires on the test's thread while callAside runs the event loop, so the client is already
    // waiting by then. The host is set before the object is registered, so that the first verb to
    // get through finds one.
    QTimer::singleShot(400, [&] {
        c.claimName();
        ControlHostRegistry::setHost(&host);
        service.registerObject();
    });
    ControlClient client(c.widget);
    const ControlClient::Answer answer = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_TRUE(answer.ok);
    // Exactly one entry: waiting for the host did not deliver the verb twice.
    EXPECT_EQ(host.muted, QList<bool>{true});
}

namespace {

// The application's host over a fresh settings file, no monitors running.
struct HostFixture
{
    // The members are built from top to bottom and later ones take references to earlier ones, so
    // their order matters.
    QTemporaryDir dir;
    FakeClock clock;
    UserDefaults defaults{dir.filePath("settings.json"), clock};
    // A member only so that the default settings are registered at this point, after the settings
    // exist and before the silences and the engine read them. The comma operator drops the call's
    // result and yields true.
    bool registered = (SettingsDefault::registerDefaults(defaults), true);
    SilenceCenter silences{defaults, clock.now()};
    AlertEngine engine{defaults, clock, systemBootTime(), ProcessControl::terminationCheck()};
    Fakes::FakeNetwork fakes;
    NetworkMonitor network{clock, fakes.platform()};
    QList<WindowSection> opened;
    // Requests for a window are recorded in `opened` instead of showing anything.
    AppIntentHost host{defaults, silences, engine, network, clock,
                       [this](const WindowSection &section) { opened.append(section); }};
};

} // namespace

TEST(ControlChannel, ALatencyCallerThatLeavesEndsTheWait)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    WaitingHost host;
    ControlHostRegistry::setHost(&host);
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());

    {
        // Scoped: the caller leaves the bus only once nothing holds its connection.
        QDBusConnection leaving = QDBusConnection::connectToBus(c.bus.address(), QStringLiteral("control-leaving"));
        // Sent without waiting, since this host never answers and a blocking call would hold up
        // the test.
        leaving.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(SingleInstance::serviceName),
                                                         QString::fromLatin1(ControlService::objectPath),
                                                         QString::fromLatin1(ControlService::interfaceName),
                                                         QStringLiteral("TestLatency")));
    }
    // The caller may leave only after the host has been asked; before that there would be no wait
    // to end.
    ASSERT_TRUE(spinUntil([&] { return host.asked; }));
    ASSERT_FALSE(host.wait.isNull());
    QDBusConnection::disconnectFromBus(QStringLiteral("control-leaving"));
    // The host does nothing here: the context object is deleted because its caller left the bus.
    EXPECT_TRUE(spinUntil([&] { return host.wait.isNull(); }));
}

// The caller check never waits on the bus: a verb from a caller not seen
// before is answered once the bus has told its user, the event loop running
// meanwhile; each connection is asked about once, however many verbs it sends;
// a caller of another user is refused.
TEST(ControlChannel, CallersAreCheckedOncePerConnectionWithoutWaiting)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    Fakes::FakeControlHost host;
    ControlHostRegistry::setHost(&host);
    // The names the service asked about, and the callbacks that wait for their answers. The test
    // plays the bus and decides when each caller's user becomes known.
    QStringList asked;
    QList<std::function<void(std::optional<uint>)>> pending;
    // The third argument replaces the lookup of a caller's user. It only stores the callback, so a
    // verb stays undecided until the test calls it with a user ID.
    ControlService service(c.app, nullptr,
                           [&](const QString &name, QObject *, std::function<void(std::optional<uint>)> done) {
                               asked.append(name);
                               pending.append(std::move(done));
                           });
    ASSERT_TRUE(service.registerObject());

    ControlClient client(c.widget);
    // Started directly and not through callAside, because the test has to act while the call is
    // still waiting.
    auto first = std::async(std::launch::async, [&] { return client.setNotificationsMuted(true); });
    ASSERT_TRUE(spinUntil([&] { return pending.size() == 1; }));
    // Unanswered by the bus: the verb waits, the loop does not.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(1);
    // Five turns of a 1 ms timer show that the event loop keeps running while the caller's user is
    // unknown.
    EXPECT_TRUE(spinUntil([&] { return turns >= 5; }));
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_TRUE(host.muted.isEmpty());
    // Answers with the test's own user, so the waiting verb goes ahead. Taking the callback out of
    // the list leaves it empty, and the later check for one pending question then means a new one.
    pending.takeFirst()(::getuid());
    ASSERT_TRUE(spinUntil([&] { return first.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(first.get().text, "muted");

    // Known now: answered at once, without asking again.
    EXPECT_EQ(callAside([&] { return client.setNotificationsMuted(false); }).text, "on");
    EXPECT_EQ(callAside([&] { return client.testLatency(); }).text, Fakes::FakeControlHost::latencyAnswer);
    // Three verbs from one connection led to a single question.
    EXPECT_EQ(asked.size(), 1);

    // Another connection is asked about anew; another user's is refused.
    QDBusConnection stranger = QDBusConnection::connectToBus(c.bus.address(), QStringLiteral("control-stranger"));
    ControlClient strangerClient(stranger);
    auto refused = std::async(std::launch::async, [&] { return strangerClient.setNotificationsMuted(true); });
    // The first connection's answer does not carry over to this one, although both belong to the
    // same process.
    ASSERT_TRUE(spinUntil([&] { return pending.size() == 1; }));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_NE(asked.last(), asked.first());
    // Any ID other than the service's own user will do; the next number is simply a different one.
    pending.takeFirst()(::getuid() + 1);
    ASSERT_TRUE(spinUntil([&] { return refused.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    const ControlClient::Answer answer = refused.get();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, "Orlicat answers its own user only.");
    // Unchanged by the refused caller: its verb never reached the host.
    EXPECT_EQ(host.muted, (QList<bool>{true, false}));
    // Channel closes only its own two connections, so this one is closed here.
    QDBusConnection::disconnectFromBus(QStringLiteral("control-stranger"));
}

// Another user took Orlicat's name first on a bus both can reach: the
// command line's verbs go nowhere and say why; a launch runs without the
// name rather than hand its links to that user's program; and that user's
// calls to the real Orlicat are refused.
TEST(ControlChannel, ANameHeldByAnotherUserIsNotTrusted)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    QString why;
    // Empty when the machine cannot provide a second user; `why` then holds the reason for the
    // skip.
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(other->reach(c.bus.address()));
    TestSupport::BusImpostor impostor;
    // From here on the other user's program holds the name, so the client finds an owner, but the
    // wrong one.
    ASSERT_TRUE(impostor.start(*other, c.bus.address()));

    ControlClient client(c.widget, 500);
    // Wrapped in std::function so that verbs with different parameters fit into one list and go
    // through the same checks.
    for (const auto &verb : std::initializer_list<std::function<ControlClient::Answer()>>{
             [&] { return client.status(); }, [&] { return client.setNotificationsMuted(true); },
             [&] { return client.profiles(); }, [&] { return client.openPage(QStringLiteral("overview")); }}) {
        const ControlClient::Answer answer = callAside(verb);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.text, AppBus::strangerText());
    }
    QTemporaryDir runtime;
    // Starts as a second launch would, with a link to hand over and a folder of its own for its
    // runtime files.
    SingleInstance relaunch(c.widget, runtime.path());
    // It becomes the primary instance although it could not get the name, so the link stays in
    // this process.
    EXPECT_EQ(relaunch.claim({QStringLiteral("orlicat://pillar/cpu")}), SingleInstance::Role::primary);
    // Nothing at all was sent to the name's holder, neither the four verbs nor the link.
    EXPECT_EQ(impostor.calls(), QStringList());
}

TEST(AppIntentHost, MutesForAnHourAndEndsTheMute)
{
    HostFixture f;
    const QString muted = f.host.setNotificationsMuted(true);
    // The end of the mute is stored in seconds since the epoch, one hour after the fixture's
    // clock.
    EXPECT_DOUBLE_EQ(f.defaults.doubleValue(SettingsKey::notificationsSnoozedUntil),
                     double(f.clock.now().toSecsSinceEpoch()) + 3600.0);
    ASSERT_TRUE(f.silences.active());
    // The sentence given to the caller is the label of the silence now in force, so the two cannot
    // tell different end times.
    EXPECT_EQ(muted, SilenceCenter::label(*f.silences.active()));

    EXPECT_EQ(f.host.setNotificationsMuted(false), "Notifications are back on.");
    EXPECT_FALSE(f.silences.active());
    // Ending the mute removes the stored value; it does not leave an old or a zero time behind.
    EXPECT_FALSE(f.defaults.persistentValue(SettingsKey::notificationsSnoozedUntil).isValid());
}

TEST(AppIntentHost, ActivatesOnlyAStoredProfile)
{
    HostFixture f;
    const QList<AlertProfile> profiles = f.host.profiles();
    ASSERT_GE(profiles.size(), 2); // the built-in ones on a fresh installation
    const QUuid before = ProfileStore::activeID(f.defaults);

    // A fresh random ID matches no stored profile: the call returns nothing and the active profile
    // stays as it was.
    EXPECT_FALSE(f.host.activateProfile(QUuid::createUuid()));
    EXPECT_EQ(ProfileStore::activeID(f.defaults), before);

    // Picks a profile that is not active: the second if the first is active, otherwise the first.
    // Activating the current one would prove nothing.
    const AlertProfile &other = profiles.at(profiles.first().id == before ? 1 : 0);
    const std::optional<AlertProfile> activated = f.host.activateProfile(other.id);
    ASSERT_TRUE(activated);
    EXPECT_EQ(activated->name, other.name);
    EXPECT_EQ(ProfileStore::activeID(f.defaults), other.id);
}

TEST(AppIntentHost, LatencyWhileOfflineAnswersAtOnceWithoutPinging)
{
    HostFixture f;
    // Hands the monitor an offline path directly, so the test does not depend on the machine's own
    // network.
    f.network.apply(ConnectionPath(PathSnapshot{false, {}, true, false, UnsatisfiedReason::notAvailable}));
    ASSERT_FALSE(f.network.link().isConnected());
    std::optional<QString> answer;
    QObject context;
    f.host.testLatency(&context, [&](const QString &sentence) { answer = sentence; });
    // No event loop has run since the call, so the callback was called before testLatency
    // returned.
    EXPECT_EQ(answer, QString("No internet connection."));
    EXPECT_FALSE(f.network.pings().isMeasuring());
}

TEST(IntentReport, Sentences)
{
    // A report with only its headline; the statuses added below each become one more line.
    StatusReport report{QStringLiteral("All is well."), {}, {}, {}, {}};
    PillarStatus memory;
    memory.pillar = Pillar::memory;
    memory.level = AlertLevel::warning;
    memory.summary = QStringLiteral("Getting full");
    report.statuses.append(memory);
    EXPECT_EQ(IntentReport::status(report), "All is well.\nMemory (Attention): Getting full");
    // A volume's name cannot add a line of its own, nor speak to the terminal.
    PillarStatus disk;
    disk.pillar = Pillar::disk;
    disk.level = AlertLevel::warning;
    // Tries to pass for a second, critical line and to clear the screen with an escape sequence.
    disk.summary = QStringLiteral("Backup\nDisk (Critical): FAKE\x1b[2J is almost full");
    report.statuses.append(disk);
    // The line break is written out as a visible \n and the escape byte is dropped. The remaining
    // "[2J" is plain text that a terminal just prints.
    EXPECT_EQ(IntentReport::status(report), "All is well.\nMemory (Attention): Getting full\n"
                                            "Disk (Attention): Backup\\nDisk (Critical): FAKE[2J is almost full");

    using Kind = LatencyIntentOutcome::Kind;
    struct Case
    {
        // Result of the test, the kind of metered connection if there is one, and the sentence the
        // two should give.
        LatencyIntentOutcome outcome;
        std::optional<MeteredKind> metered;
        QString expected;
    };
    // An answered test on a metered connection gets a second sentence saying so. The offline case
    // has a metered kind too, but its sentence stays the same.
    const Case cases[] = {
        {{Kind::answered, "1.1.1.1", "12 ms"}, std::nullopt, "Latency to 1.1.1.1: 12 ms."},
        {{Kind::answered, "1.1.1.1", "12 ms"}, MeteredKind::hotspot,
         "Latency to 1.1.1.1: 12 ms. This connection is metered (" + label(MeteredKind::hotspot) + ")."},
        {{Kind::unanswered, "1.1.1.1", {}}, std::nullopt, "1.1.1.1 didn't answer."},
        {{Kind::offline, {}, {}}, MeteredKind::hotspot, "No internet connection."},
        {{Kind::timedOut, {}, {}}, std::nullopt, "The test didn't finish in time. Try again in a moment."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntentReport::latency(c.outcome, c.metered), c.expected);

    // The log line gives only yes or no for the mute and the profile change; the profile's ID is
    // left out of it.
    EXPECT_EQ(AppIntentHost::focusLogLine(FocusRequest::none(), false),
              "Orlicat: Focus filter off, muted: false, profile changed: false");
    EXPECT_EQ(AppIntentHost::focusLogLine({QUuid::createUuid(), true}, true),
              "Orlicat: Focus filter on, muted: true, profile changed: true");
}

// A verb answers only once its change is on disk: on a full disk the caller
// hears that the settings cannot be saved, never that the profile is active.
TEST(ControlChannel, AVerbAnswersOnlyOnceItsChangeIsSaved)
{
    TestSupport::SmallDisk disk(64);
    if (!disk.isReady())
        GTEST_SKIP() << disk.skipReason().toStdString();
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    FakeClock clock;
    const QString path = disk.filePath(QStringLiteral("settings.json"));
    UserDefaults defaults(path, clock);
    // A short interval, so that the save is tried again soon after the disk has room.
    defaults.saver().setRetryInterval(50);
    SettingsDefault::registerDefaults(defaults);
    SilenceCenter silences(defaults, clock.now());
    AlertEngine engine(defaults, clock, systemBootTime(), ProcessControl::terminationCheck());
    Fakes::FakeNetwork fakes;
    NetworkMonitor network(clock, fakes.platform());
    AppIntentHost host(defaults, silences, engine, network, clock, [](const WindowSection &) {});
    // The same host is set in both process-wide places, because this test sends a profile verb as
    // well as a mute.
    IntentEnvironment::setActions(&host);
    ControlHostRegistry::setHost(&host);
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());
    ControlClient client(c.widget);
    const QList<AlertProfile> profiles = host.profiles();
    ASSERT_GE(profiles.size(), 2);

    // Filled only now: the settings, the host and the service are set up while there is still
    // room.
    disk.fill();
    // Refused means not yet on disk. The new profile stays in memory and waits to be saved, as the
    // checks on the text and the later read of the file show.
    const ControlClient::Answer refused = callAside([&] { return client.activateProfile(profiles.at(1).id); });
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("Settings can't be saved"))) << refused.text.toStdString();
    // The change is kept and saved once there is room: the answer says so, not that it is lost.
    EXPECT_TRUE(refused.text.contains(QStringLiteral("saved as soon as the disk allows"))) << refused.text.toStdString();
    EXPECT_FALSE(refused.text.contains(QStringLiteral("lost when Orlicat quits"))) << refused.text.toStdString();
    // A mute changes the settings too, so it is held to the same rule.
    EXPECT_FALSE(callAside([&] { return client.setNotificationsMuted(true); }).ok);

    disk.free();
    // Reads the file anew each time, because the settings in memory already hold the change. No
    // verb is sent in between: the pending save gets through by itself.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        const auto stored = UserDefaults::readOnly(path);
        return stored && ProfileStore::activeID(*stored) == profiles.at(1).id;
    })) << "the refused change was saved once the disk had room";
    // The profile is active by now, and asking for it again still succeeds once the settings are
    // on disk.
    const ControlClient::Answer saved = callAside([&] { return client.activateProfile(profiles.at(1).id); });
    EXPECT_TRUE(saved.ok) << saved.text.toStdString();
    EXPECT_EQ(ProfileStore::activeID(*UserDefaults::readOnly(path)), profiles.at(1).id);
    // The actions point at a host on this test's stack, so they are cleared while it still exists.
    IntentEnvironment::setActions(nullptr);
}

// The verbs hand the running Orlicat the desktop's token of their launch
// (Wayland's first, else X11's startup id), and it is put in place before the
// window or the popover shows.
TEST(ControlChannel, TheVerbsTokenIsInPlaceBeforeTheWindowShows)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    HostFixture f;
    // The token, the window and the popover all write into this one list, so comparing it checks
    // their order as well as what happened.
    QStringList steps;
    // A host of its own in place of the fixture's, because it needs callbacks that write into
    // `steps`, including one for the popover.
    AppIntentHost host(
        f.defaults, f.silences, f.engine, f.network, f.clock,
        [&](const WindowSection &section) { steps.append(QStringLiteral("window %1").arg(int(section.kind))); },
        [&] { steps.append(QStringLiteral("popover")); });
    IntentEnvironment::setActions(&host);
    ControlService service(c.app);
    // Called with the token that a verb brought along. A verb without a usable token must not lead
    // here, which the last two cases check.
    service.setActivation([&](const QString &token) { steps.append(QStringLiteral("token ") + token); });
    ASSERT_TRUE(service.registerObject());
    const QString events = QStringLiteral("window %1").arg(int(WindowSection::Kind::events));

    struct Case
    {
        QStringList arguments;
        QList<std::pair<const char *, const char *>> environment;
        QStringList steps;
    };
    // With both variables set, the third case expects only Wayland's token. In the last one the
    // value has a space in it, so no token step appears, but the popover still opens.
    const QList<Case> cases{
        {{"open", "events"}, {{"XDG_ACTIVATION_TOKEN", "wl-7f3a"}}, {"token wl-7f3a", events}},
        {{"open", "events"}, {{"DESKTOP_STARTUP_ID", "menu-42_TIME9001"}}, {"token menu-42_TIME9001", events}},
        {{"popover"},
         {{"XDG_ACTIVATION_TOKEN", "wl-1"}, {"DESKTOP_STARTUP_ID", "x-1_TIME1"}},
         {"token wl-1", "popover"}},
        // None, or one that is no token: the window still shows, raised as the desktop allows.
        {{"open", "events"}, {}, {events}},
        {{"popover"}, {{"XDG_ACTIVATION_TOKEN", "two words"}}, {"popover"}},
    };
    for (const Case &k : cases) {
        // value(0) gives an empty pair when a case sets no variable, so that case can be described
        // as well.
        SCOPED_TRACE((k.arguments.join(QLatin1Char(' ')) + QLatin1Char(' ')
                      + QString::fromLatin1(k.environment.value(0).second))
                         .toStdString());
        steps.clear();
        QProcessEnvironment env = TestSupport::environmentOn(c.bus.address());
        // The test itself may have been started from a desktop that set these variables. Left in
        // place, they would reach the cases that expect no token.
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        for (const auto &[name, value] : k.environment)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        QProcess verb;
        verb.setProcessEnvironment(env);
        verb.setProcessChannelMode(QProcess::MergedChannels);
        // Runs the real program, so reading the variables and passing the token over the bus are
        // tested together.
        verb.start(QStringLiteral(ORLICAT_PROGRAM), k.arguments);
        ASSERT_TRUE(verb.waitForStarted(5000));
        // Runs the event loop until the program ends. QProcess's own blocking wait would not serve
        // the bus object, and the program would wait for an answer in vain.
        ASSERT_TRUE(spinUntil([&] { return verb.state() == QProcess::NotRunning; }, 30'000));
        EXPECT_EQ(verb.exitCode(), 0) << verb.readAll().constData();
        // The service lives in this process, so its steps are complete by the time the program has
        // its answer and has ended.
        EXPECT_EQ(steps, k.steps);
    }
    IntentEnvironment::setActions(nullptr);
}

namespace {

// What the bus holds for a connection: its statistics (the test's bus runs
// as the test's user, who may ask).
uint busMatchRules(const QDBusConnection &asker, const QString &connection)
{
    // A debugging interface that not every bus offers. An error or an empty reply is returned as
    // the largest uint, which the caller takes as "unknown" and skips the test.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Debug.Stats"), QStringLiteral("GetConnectionStats"));
    ask << connection;
    const QDBusMessage reply = asker.call(ask, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::numeric_limits<uint>::max();
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst()).value(QStringLiteral("MatchRules")).toUInt();
}

// Memory of this process that is in RAM, in kB, or -1 if it cannot be read. A line such as "VmRSS:
// 5120 kB" gives 5120: the six characters of the label are cut off, the rest is trimmed and its
// first word taken.
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Read in one go, because files under /proc report a size of 0 and so cannot be read by size.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

} // namespace

// Callers that send a verb and leave before Orlicat has looked at them, by
// the thousand: no bus match rule stays behind for them, what Orlicat keeps
// of them stays bounded, and a caller that stays is still answered.
TEST(ControlChannel, AFloodOfShortLivedCallersLeavesNothingBehind)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    Fakes::FakeControlHost host;
    ControlHostRegistry::setHost(&host);
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());
    ControlClient client(c.widget);
    // One call is served before the first measurement, so that what the service sets up for this
    // lasting caller is already counted.
    ASSERT_EQ(callAside([&] { return client.setNotificationsMuted(true); }).text, "muted");
    // The caller's connection asks about the application's one, since the match rules in question
    // belong to the side that serves.
    const uint rulesBefore = busMatchRules(c.widget, c.app.baseService());
    if (rulesBefore == std::numeric_limits<uint>::max())
        GTEST_SKIP() << "the test bus gives no connection statistics";
    // Only printed for the reader; no check depends on it, as resident memory varies for other
    // reasons too.
    const qint64 memoryBefore = residentKilobytes();

    constexpr int callers = 5000;
    for (int i = 0; i < callers; ++i) {
        // The Qt name can be used again because it is released at the end of each round. The bus
        // still gives every connection a new unique name, so the service sees 5000 different
        // callers.
        const QString name = QStringLiteral("control-flood");
        {
            QDBusConnection caller = QDBusConnection::connectToBus(c.bus.address(), name);
            QDBusMessage verb = QDBusMessage::createMethodCall(
                QString::fromLatin1(SingleInstance::serviceName), QString::fromLatin1(ControlService::objectPath),
                QString::fromLatin1(ControlService::interfaceName), QStringLiteral("SetNotificationsMuted"));
            verb << false;
            // Sends without waiting for the reply, so that the caller can be gone before the
            // service has looked at it.
            caller.send(verb);
            // A round trip to the bus: the verb is on its way before the caller leaves.
            caller.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
        }
        QDBusConnection::disconnectFromBus(name);
    }
    // Served in order: once this caller is answered, every caller before it has been looked at.
    ASSERT_EQ(callAside([&] { return client.setNotificationsMuted(true); }).text, "muted");
    const uint rulesAfter = busMatchRules(c.widget, c.app.baseService());
    const qint64 memoryAfter = residentKilobytes();
    std::printf("match rules %u -> %u, resident memory %lld -> %lld kB after %d callers\n", rulesBefore, rulesAfter,
                static_cast<long long>(memoryBefore), static_cast<long long>(memoryAfter), callers);
    // Room for one rule more than before, whatever the number of callers; a rule left behind for
    // each would make thousands.
    EXPECT_LE(rulesAfter, rulesBefore + 1);
    // The list of known callers is a child object of the service, so it can be found without an
    // accessor.
    const auto *remembering = service.findChild<SameUserCallers *>();
    ASSERT_NE(remembering, nullptr);
    // Once the bus has told of every caller, only the bounded lists remain.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        // Checked in a loop because callers whose user is still being looked up count as well
        // until the bus has answered. After that, the two limits for allowed and refused callers
        // bound the sum.
        return remembering->remembered() <= SameUserCallers::allowedKept + SameUserCallers::refusedKept;
    }, 30000)) << remembering->remembered();
    // The lasting caller is still known, so the bound was not met by forgetting everyone.
    EXPECT_GE(remembering->remembered(), 1);
}

namespace {

// An Orlicat of this user whose answers carry terminal escapes, carriage
// returns and direction overrides, as a name from outside could.
class HostileControl final : public QDBusVirtualObject
{
public:
    // Holds a sequence that sets a terminal's title, one that clears the screen, a line break with
    // a carriage return, a right-to-left override and a tab.
    static constexpr auto text = u"\x1b]0;owned\x07\x1b[2JAll is well\r\nCPU: \u202Egnp.exe\t1%";

    QString introspect(const QString &) const override { return {}; }
    // Receives every message sent to the object's path without declaring any methods, so it can
    // answer each verb with whatever it likes.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString hostile = QString::fromUtf16(text);
        // The three kinds of answer the client has to clean: a list for the profiles, an error for
        // the mute and plain text for everything else.
        if (message.member() == QLatin1String("Profiles"))
            connection.send(message.createReply(QVariant(QStringList{hostile})));
        else if (message.member() == QLatin1String("SetNotificationsMuted"))
            connection.send(message.createErrorReply(QStringLiteral("me.orlicat.Orlicat.Error.NotSaved"), hostile));
        else
            connection.send(message.createReply(hostile));
        // Tells Qt that the message has been dealt with; false would make it send an error reply
        // of its own.
        return true;
    }
};

} // namespace

// The command line cleans what it shows itself, whatever the program that
// answers says: each line of an answer, each listed entry and an error stay
// one line each, without escapes or overrides.
TEST(ControlChannel, TheClientShowsAnswersAsPlainLines)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    HostileControl hostile;
    // Takes the path where the real service would be, so the client cannot tell the difference.
    ASSERT_TRUE(c.app.registerVirtualObject(QString::fromLatin1(ControlService::objectPath), &hostile));
    ControlClient client(c.widget);
    // The escape and bell bytes are gone, the rest of their sequences stays as ordinary text, and
    // the carriage return is written out as a visible \r.
    const QString line = QStringLiteral("]0;owned[2JAll is well\\r");
    // The direction override is dropped, which leaves "gnp.exe" in the order it was sent, and the
    // tab is written out as \t.
    const QString second = QStringLiteral("CPU: gnp.exe\\t1%");
    const ControlClient::Answer status = callAside([&] { return client.status(); });
    EXPECT_TRUE(status.ok);
    // A status may have several lines, so its line break is kept and each line is cleaned by
    // itself.
    EXPECT_EQ(status.text, line + QLatin1Char('\n') + second);
    // A profile is one entry of a list, so here the line break is written out too; otherwise one
    // name could pass for two profiles.
    EXPECT_EQ(callAside([&] { return client.profiles(); }).lines,
              QStringList{QStringLiteral("]0;owned[2JAll is well\\r\\nCPU: gnp.exe\\t1%")});
    const ControlClient::Answer refused = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, QStringLiteral("]0;owned[2JAll is well\\r\\nCPU: gnp.exe\\t1%"));
    // The object is destroyed before the connection it is registered on, so it is taken off the
    // bus first.
    c.app.unregisterObject(QString::fromLatin1(ControlService::objectPath));
}
