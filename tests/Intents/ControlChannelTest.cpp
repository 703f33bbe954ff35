#include "Intents/AppControlHost.h"
#include "Intents/ControlClient.h"
#include "Intents/ControlHost.h"
#include "Intents/ControlService.h"

#include "Alerts/SilenceCenter.h"
#include "App/SingleInstance.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QTimer>

#include <future>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestSupport::spinUntil;

namespace {

// Answers the verbs and remembers what it was asked.
class FakeHost final : public ControlHost
{
public:
    QList<bool> muted;

    QString setNotificationsMuted(bool value) override
    {
        muted.append(value);
        return value ? QStringLiteral("muted") : QStringLiteral("on");
    }
    void testLatency(std::function<void(const QString &)> done) override
    {
        // Answers later, while the event loop runs.
        QTimer::singleShot(50, this, [done] { done(QStringLiteral("Latency to 192.0.2.1: 12 ms.")); });
    }
};

// The client blocks, so it runs on a thread of its own while the test's
// event loop serves the bus object.
template <typename Call>
ControlClient::Answer callAside(Call call)
{
    std::future<ControlClient::Answer> answer = std::async(std::launch::async, call);
    EXPECT_TRUE(spinUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
                          30'000));
    return answer.get();
}

struct Channel
{
    PrivateBus bus;
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("control-app"));
    QDBusConnection widget = QDBusConnection::connectToBus(bus.address(), QStringLiteral("control-widget"));

    ~Channel()
    {
        ControlHostRegistry::setHost(nullptr);
        QDBusConnection::disconnectFromBus(QStringLiteral("control-app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("control-widget"));
    }

    bool claimName() { return app.registerService(QString::fromLatin1(SingleInstance::serviceName)); }
};

} // namespace

TEST(ControlChannel, TheVerbsReachTheHostOverTheSessionBus)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ASSERT_TRUE(c.claimName());
    FakeHost host;
    ControlHostRegistry::setHost(&host);
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());

    ControlClient client(c.widget);
    const ControlClient::Answer mute = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_TRUE(mute.ok);
    EXPECT_EQ(mute.text, "muted");
    EXPECT_EQ(callAside([&] { return client.setNotificationsMuted(false); }).text, "on");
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
    wrong << QStringLiteral("true");
    EXPECT_FALSE(callAside([&] {
        const QDBusMessage reply = c.widget.call(wrong, QDBus::Block, 5000);
        return ControlClient::Answer{reply.type() != QDBusMessage::ErrorMessage, {}};
    }).ok);
    // No other verb exists, such as setting any setting.
    QDBusMessage other = QDBusMessage::createMethodCall(QString::fromLatin1(SingleInstance::serviceName),
                                                        QString::fromLatin1(ControlService::objectPath),
                                                        QString::fromLatin1(ControlService::interfaceName),
                                                        QStringLiteral("SetValue"));
    other << QStringLiteral("alertProfiles") << QStringLiteral("[]");
    EXPECT_FALSE(callAside([&] {
        const QDBusMessage reply = c.widget.call(other, QDBus::Block, 5000);
        return ControlClient::Answer{reply.type() != QDBusMessage::ErrorMessage, {}};
    }).ok);
    EXPECT_EQ(host.muted.size(), 2);
}

TEST(ControlChannel, WithoutOrlicatTheClientGivesUpWithAClearSentence)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    ControlClient client(c.widget, 300);
    const ControlClient::Answer answer = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, "Open Orlicat first, then try again.");

    // Orlicat runs but has not registered its host yet: still not there.
    ASSERT_TRUE(c.claimName());
    ControlService service(c.app);
    ASSERT_TRUE(service.registerObject());
    EXPECT_EQ(callAside([&] { return client.testLatency(); }).text, ControlClient::notRunningText());
}

TEST(ControlChannel, AHostThatComesWhileTheClientWaitsIsUsed)
{
    Channel c;
    if (!c.bus.isRunning())
        GTEST_SKIP() << "no private bus: " << c.bus.error().toStdString();
    FakeHost host;
    ControlService service(c.app);
    QTimer::singleShot(400, [&] {
        c.claimName();
        ControlHostRegistry::setHost(&host);
        service.registerObject();
    });
    ControlClient client(c.widget);
    const ControlClient::Answer answer = callAside([&] { return client.setNotificationsMuted(true); });
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(host.muted, QList<bool>{true});
}

TEST(AppControlHost, MutesForAnHourAndEndsTheMute)
{
    QTemporaryDir dir;
    FakeClock clock;
    UserDefaults defaults(dir.filePath("settings.json"), clock);
    SettingsDefault::registerDefaults(defaults);
    SilenceCenter silences(defaults, clock.now());
    Fakes::FakeNetwork fakes;
    NetworkMonitor network(clock, fakes.platform());
    AppControlHost host(defaults, silences, network, clock);

    const QString muted = host.setNotificationsMuted(true);
    EXPECT_DOUBLE_EQ(defaults.doubleValue(SettingsKey::notificationsSnoozedUntil),
                     double(clock.now().toSecsSinceEpoch()) + 3600.0);
    ASSERT_TRUE(silences.active());
    EXPECT_EQ(muted, SilenceCenter::label(*silences.active()));

    EXPECT_EQ(host.setNotificationsMuted(false), "Notifications are back on.");
    EXPECT_FALSE(silences.active());
    EXPECT_FALSE(defaults.persistentValue(SettingsKey::notificationsSnoozedUntil).isValid());
}
