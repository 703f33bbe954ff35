#include "App/AppDelegateTestFixture.h"
#include "Core/AppInfo.h"
#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "History/SpeedTestStore.h"
#include "fakes/SpeedTest/NDT7TestServers.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ShellTest;

namespace {

// The ndt7 server on a thread of its own, as a real server is: on the
// delegate's thread the upload flood would hold back its measurements.
class ServerThread
{
public:
    ServerThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context, [this] { m_server = std::make_unique<NDT7Test::TestServer>(); },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(&m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    const NDT7Test::TestServer &operator*() const { return *m_server; }
    const NDT7Test::TestServer *operator->() const { return m_server.get(); }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<NDT7Test::TestServer> m_server;
};

// A delegate whose ndt7 clients find the test's own server on 127.0.0.1.
struct SpeedTestShell
{
    SpeedTestShell()
    {
        locate.body = server->locateReply();
        delegate = fixture.make([this](Application::Platform &p) {
            SpeedTestCenter::Engines engines;
            engines.makeClient = [this] {
                NDT7Options options = NDT7Test::clientOptions(locate.url());
                // Long enough for the server's measurements to get through on a loaded machine.
                options.timing.upload = std::chrono::milliseconds(3000);
                return std::make_unique<NDT7Client>(AppInfo::version(), options);
            };
            p.speedTestEngines = engines;
        });
        delegate->applicationDidFinishLaunching();
    }

    ServerThread server;
    NDT7Test::LocateResponder locate;
    DelegateFixture fixture;
    std::unique_ptr<Application> delegate;
};

} // namespace

// The whole way: started through the delegate's centre, measured against the
// local server, stored in the history's results file and shown by the centre.
TEST(SpeedTestShell, RunsATestStoresItAndShowsItThroughTheCentre)
{
    SpeedTestShell shell;
    SpeedTestCenter &center = *shell.delegate->monitors().speedTests;
    int latestChanges = 0;
    QObject::connect(&center, &SpeedTestCenter::latestChanged, [&] { ++latestChanges; });
    NetworkMonitor &network = *shell.delegate->monitors().network;

    ASSERT_EQ(center.start(SpeedTestEngine::mlab, network.link().meteredKind()), SpeedTestCenter::Start::started);
    // Automatic pings wait while the test runs; a ping the user asks for does not.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return center.phase() == SpeedTestCenter::Phase::download; }));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !network.pings().isMeasuring(); }));
    ASSERT_TRUE(network.link().isConnected());
    network.pings().send(1, false);
    EXPECT_FALSE(network.pings().isMeasuring());
    network.pings().send(1, true);
    EXPECT_TRUE(network.pings().isMeasuring());

    ASSERT_TRUE(TestSupport::spinUntil([&] { return center.isIdle(); }, 30'000));
    EXPECT_EQ(center.failure(), std::nullopt);

    const QList<SpeedTestResult> &stored = shell.delegate->historyStore().speedTests().results();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(center.latest(), stored.first());
    EXPECT_EQ(center.latest(SpeedTestEngine::mlab), stored.first());
    EXPECT_GE(latestChanges, 1);
    const SpeedTestResult &result = stored.first();
    EXPECT_EQ(result.server, shell.server->server().hostname);
    EXPECT_EQ(result.engine, SpeedTestEngine::mlab);
    EXPECT_GT(result.downloadBytesPerSecond.value_or(0), 0);
    EXPECT_GT(result.uploadBytesPerSecond.value_or(0), 0);
    EXPECT_GT(result.transferredBytes, 0);

    // On disk once the store's queue has drained, as at quit.
    shell.delegate->applicationWillTerminate();
    const QString file = shell.fixture.dir.filePath(QStringLiteral("data/speedtests.json"));
    EXPECT_EQ(SpeedTestStore::read(file), stored);
}

// Quitting during a test stops it and stores nothing.
TEST(SpeedTestShell, QuitDuringATestStoresNothing)
{
    SpeedTestShell shell;
    SpeedTestCenter &center = *shell.delegate->monitors().speedTests;
    ASSERT_EQ(center.start(SpeedTestEngine::mlab, std::nullopt), SpeedTestCenter::Start::started);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return center.phase() == SpeedTestCenter::Phase::download; }));
    shell.delegate->applicationWillTerminate();
    EXPECT_TRUE(center.isIdle());
    // Whatever the stopped test left to write has been written.
    ASSERT_TRUE(TestSupport::drainEvents());
    shell.delegate->historyStore().speedTests().waitForWrites();
    EXPECT_TRUE(shell.delegate->historyStore().speedTests().results().isEmpty());
    EXPECT_FALSE(QFile::exists(shell.fixture.dir.filePath(QStringLiteral("data/speedtests.json"))));
}
