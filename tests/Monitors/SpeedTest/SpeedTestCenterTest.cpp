/*
 * Runs SpeedTestCenter through complete, failed, cancelled and metered speed tests on a fake
 * clock, a fake result store and a fake ndt7 client. Bench ties these together: start() accepts
 * the run, the client factory is called later from the event loop, and the test then plays the
 * server by emitting located, progress, transferred and failed on the client by hand. The centre's
 * answer is read back from its phase, progress, live rate and failure, and from the list in the
 * sink. A test has to wait until the client exists before it emits anything on it.
 */
#include "Monitors/SpeedTest/SpeedTestCenter.h"

#include "Monitors/SpeedTest/NDT7Client.h"
#include "Monitors/SpeedTest/SpeedTestResultSink.h"
#include "fakes/FakeClock.h"
#include "fakes/SpeedTest/FakeSpeedTest.h"
#include "support/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace Orlicat;
using Phase = SpeedTestCenter::Phase;
using CenterFailure = SpeedTestCenter::Failure;

namespace {

NDT7Server server()
{
    return {QStringLiteral("ndt-mlab1-fra01.example"), QStringLiteral("Frankfurt"), QStringLiteral("DE"),
            QUrl(QStringLiteral("wss://a/download")), QUrl(QStringLiteral("wss://a/upload"))};
}

// Both values are microseconds, while results hold milliseconds: rtt(9'000, 40'000) stands for 9
// ms at best and 40 ms as measured.
NDT7Measurement rtt(qint64 minRTT, qint64 rtt)
{
    NDT7Measurement measurement;
    measurement.minRTTMicroseconds = minRTT;
    measurement.rttMicroseconds = rtt;
    return measurement;
}

// A centre on fake engines, with what it did recorded.
struct Bench
{
    Bench()
        : center(clock, engines())
    {
        center.setStore(&sink);
        // The handlers take no argument and read the centre back, so the centre must have its new
        // value in place before it emits. The lists keep the order of the changes.
        QObject::connect(&center, &SpeedTestCenter::phaseChanged, [this] { phases.append(center.phase()); });
        QObject::connect(&center, &SpeedTestCenter::progressChanged,
                         [this] { progress.append(center.progress()); });
    }

    SpeedTestCenter::Engines engines()
    {
        SpeedTestCenter::Engines engines;
        // The factory gives ownership to its caller and keeps only a QPointer, which turns null by
        // itself when the client is destroyed. Tests use it to see both that a run has made its
        // client and that the client is gone again.
        engines.makeClient = [this] {
            auto made = std::make_unique<FakeNDT7Client>(calls);
            client = made.get();
            ++clientsMade;
            return made;
        };
        return engines;
    }

    // Starts an ndt7 test and lets the run begin.
    void startNDT7(std::optional<MeteredKind> metered = std::nullopt, bool confirmed = false)
    {
        // The helper returns void because the ASSERT macros leave a function with a plain return.
        ASSERT_EQ(center.start(SpeedTestEngine::mlab, metered, confirmed), SpeedTestCenter::Start::started);
        // The client need not exist when start() returns. Going on without waiting would emit a
        // signal on a null pointer.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return client != nullptr; }));
    }
    // Runs an ndt7 test up to its upload.
    void throughDownload(const NDT7Transfer &download)
    {
        startNDT7();
        // The order matters: located opens the download phase, and only then does transferred
        // count as the end of the download and lead on to the upload.
        Q_EMIT client->located(server());
        Q_EMIT client->progress(4, 1000);
        Q_EMIT client->transferred(download);
    }

    FakeClock clock;
    FakeSpeedTestSink sink;
    QStringList calls;
    QPointer<AbstractNDT7Client> client;
    int clientsMade = 0;
    QList<Phase> phases;
    QList<double> progress;
    // Being declared last, the centre is built after everything its constructor and the lambdas
    // refer to, and destroyed before them. Moved further up, it would outlive the lists, the sink
    // or the clock it works with.
    SpeedTestCenter center;
};

// 25'000'000 bytes in 10 s make 2'500'000 bytes per second. The smallest minRTT is 9'000, and
// 40'000 lies in the middle of the rtt values 30'000, 50'000 and 40'000, which matches the 9.0 ms
// and 40.0 ms expected of the stored result.
const NDT7Transfer goodDownload{25'000'000, 10, {rtt(10'000, 30'000), rtt(12'000, 50'000), rtt(9'000, 40'000)}};

} // namespace

TEST(SpeedTestCenter, NDT7TestGoesThroughItsPhasesAndStoresOneResult)
{
    Bench bench;
    bench.startNDT7();
    EXPECT_EQ(bench.center.phase(), Phase::locating);
    Q_EMIT bench.client->located(server());
    EXPECT_EQ(bench.center.phase(), Phase::download);
    Q_EMIT bench.client->progress(0.25, 0);
    // A reported rate of zero is a value of its own, unlike the empty rate that follows the change
    // to the upload.
    EXPECT_EQ(bench.center.liveRate(), 0.0);
    Q_EMIT bench.client->progress(4, 2'000'000);
    // The download fills the first half of the progress over ten seconds: 4 / 10 * 0.5 = 0.2. At
    // 25 s the share is held at 0.5, so a long download cannot run into the upload's half.
    EXPECT_DOUBLE_EQ(bench.center.progress(), 0.2);
    EXPECT_EQ(bench.center.liveRate(), 2'000'000.0);
    Q_EMIT bench.client->progress(25, 2'000'000);
    EXPECT_DOUBLE_EQ(bench.center.progress(), 0.5);

    Q_EMIT bench.client->transferred(goodDownload);
    EXPECT_EQ(bench.center.phase(), Phase::upload);
    EXPECT_EQ(bench.center.liveRate(), std::nullopt);
    EXPECT_DOUBLE_EQ(bench.center.progress(), 0.5);
    // The upload maps its seconds onto the second half and is clamped at both ends: -3 s stays at
    // 0.5 and 25 s stops at 1.0.
    Q_EMIT bench.client->progress(-3, 500);
    EXPECT_DOUBLE_EQ(bench.center.progress(), 0.5);
    Q_EMIT bench.client->progress(25, 500);
    EXPECT_DOUBLE_EQ(bench.center.progress(), 1.0);

    // The clock moves before the last transfer, so the date check further down shows that the
    // result is stamped when the test ends, not when it starts.
    bench.clock.advance(30);
    // The upload rate is the server's: 4.5 MB arrived in 9 s, whatever the client counted.
    NDT7Measurement received;
    received.appElapsedMicroseconds = 9'000'000;
    received.appBytes = 4'500'000;
    Q_EMIT bench.client->transferred(NDT7Transfer{5'000'000, 10, {received}});
    EXPECT_EQ(bench.center.phase(), Phase::idle);
    EXPECT_EQ(bench.center.progress(), 0);
    EXPECT_EQ(bench.center.liveRate(), std::nullopt);
    EXPECT_EQ(bench.center.failure(), std::nullopt);
    EXPECT_EQ(bench.phases, (QList<Phase>{Phase::locating, Phase::download, Phase::upload, Phase::idle}));
    EXPECT_EQ(bench.calls, (QStringList{"locate", "download ndt-mlab1-fra01.example", "upload ndt-mlab1-fra01.example"}));

    ASSERT_EQ(bench.sink.list.size(), 1);
    const SpeedTestResult &result = bench.sink.list.first();
    EXPECT_EQ(result.date, bench.clock.now());
    EXPECT_EQ(result.downloadBytesPerSecond, 2'500'000.0);
    EXPECT_EQ(result.uploadBytesPerSecond, 500'000.0);
    EXPECT_EQ(result.idleLatencyMs, 9.0);
    EXPECT_EQ(result.loadedLatencyMs, 40.0);
    EXPECT_EQ(result.server, QStringLiteral("ndt-mlab1-fra01.example"));
    EXPECT_EQ(result.city, QStringLiteral("Frankfurt"));
    EXPECT_EQ(result.country, QStringLiteral("DE"));
    // Data use counts what the client moved in both directions, 25'000'000 + 5'000'000, although
    // the upload rate comes from the 4'500'000 bytes the server received.
    EXPECT_EQ(result.transferredBytes, 30'000'000);
    EXPECT_EQ(result.engine, SpeedTestEngine::mlab);
    EXPECT_EQ(result.responsivenessRPM, std::nullopt);
    EXPECT_EQ(bench.center.latest(), result);

    // A late report after the end changes nothing.
    Q_EMIT bench.client->progress(5, 1);
    EXPECT_EQ(bench.center.progress(), 0);
    // The run's client is let go once the run ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The client goes through deferred deletion, whose event is delivered by hand because no event
    // loop is running at this point.
    EXPECT_TRUE(bench.client.isNull());
}

// A failure before the download is complete leaves nothing to store. The two outcomes in which the
// locate step answers without a server both map to noServer, while a request that could not be
// loaded counts as a connection failure, just like a broken socket.
TEST(SpeedTestCenter, NDT7FailuresEndTheTestWithTheirMessage)
{
    struct Case
    {
        const char *name;
        Phase at;
        NDT7Failure failure;
        CenterFailure expected;
    };
    const QList<Case> cases{
        {"no server", Phase::locating, {NDT7Failure::Kind::noServer, 204, {}}, CenterFailure::noServer},
        {"locate status", Phase::locating, {NDT7Failure::Kind::locate, 503, {}}, CenterFailure::noServer},
        {"offline", Phase::locating, {NDT7Failure::Kind::loading, 0, QStringLiteral("host not found")},
         CenterFailure::connection},
        {"download socket", Phase::download, {NDT7Failure::Kind::connection, 0, {}}, CenterFailure::connection},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row keeps one row's failure from showing up in the next.
        Bench bench;
        bench.startNDT7();
        // The failure has to arrive in the phase under test, so a download row is given a server
        // first.
        if (c.at == Phase::download)
            Q_EMIT bench.client->located(server());
        Q_EMIT bench.client->failed(c.failure);
        EXPECT_EQ(bench.center.phase(), Phase::idle);
        EXPECT_EQ(bench.center.failure(), c.expected);
        EXPECT_TRUE(bench.sink.list.isEmpty());
    }
    EXPECT_EQ(SpeedTestCenter::message(CenterFailure::noServer),
              QStringLiteral("M-Lab has no test server available right now. Try again in a few minutes."));
}

// Once the download is complete, a broken upload costs only the upload figure. The test does not
// count as failed, the rate stays empty instead of becoming zero, and the byte count is the
// download's 25'000'000 alone.
TEST(SpeedTestCenter, AFailedUploadKeepsTheResultWithoutAnUploadRate)
{
    Bench bench;
    bench.throughDownload(goodDownload);
    Q_EMIT bench.client->failed(NDT7Failure{NDT7Failure::Kind::connection, 0, {}});
    EXPECT_EQ(bench.center.phase(), Phase::idle);
    EXPECT_EQ(bench.center.failure(), std::nullopt);
    ASSERT_EQ(bench.sink.list.size(), 1);
    EXPECT_EQ(bench.sink.list.first().uploadBytesPerSecond, std::nullopt);
    EXPECT_EQ(bench.sink.list.first().transferredBytes, goodDownload.bytes);
}

TEST(SpeedTestCenter, ADownloadTooShortOrEmptyIsAConnectionFailure)
{
    // The first transfer has data but lasts only 0.4 s, the second lasts 10 s but carries no
    // bytes. Neither gives a usable rate, and the good upload emitted afterwards must not rescue
    // the run.
    for (const NDT7Transfer &download : {NDT7Transfer{1'000'000, 0.4, {}}, NDT7Transfer{0, 10, {}}}) {
        Bench bench;
        bench.throughDownload(download);
        Q_EMIT bench.client->transferred(NDT7Transfer{5'000'000, 10, {}});
        EXPECT_EQ(bench.center.failure(), CenterFailure::connection);
        EXPECT_TRUE(bench.sink.list.isEmpty());
    }
}

TEST(SpeedTestCenter, ASecondStartWhileRunningChangesNothing)
{
    Bench bench;
    bench.startNDT7();
    EXPECT_EQ(bench.center.start(SpeedTestEngine::networkQuality, std::nullopt), SpeedTestCenter::Start::busy);
    EXPECT_EQ(bench.center.start(SpeedTestEngine::mlab, std::nullopt), SpeedTestCenter::Start::busy);
    // Clients are made from the event loop, so a second run started by mistake would show only
    // after the pending events have been handled.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(bench.clientsMade, 1);
    EXPECT_EQ(bench.center.phase(), Phase::locating);
    EXPECT_EQ(bench.calls, QStringList{"locate"});
}

TEST(SpeedTestCenter, CancellingDropsEverythingTheRunReportsLater)
{
    Bench bench;
    bench.startNDT7();
    Q_EMIT bench.client->located(server());
    Q_EMIT bench.client->progress(4, 1000);
    QPointer<AbstractNDT7Client> cancelled = bench.client;
    bench.center.cancel();
    EXPECT_EQ(bench.center.phase(), Phase::idle);
    EXPECT_EQ(bench.center.progress(), 0);
    EXPECT_EQ(bench.center.failure(), std::nullopt);
    EXPECT_EQ(bench.calls.last(), QStringLiteral("cancel"));

    // The cancelled client's late outcomes touch neither the centre nor the store.
    ASSERT_FALSE(cancelled.isNull());
    // The object is still alive because its deletion waits for an event, but its signals must no
    // longer reach the centre. Otherwise this download would push an idle centre on into an
    // upload.
    Q_EMIT cancelled->transferred(goodDownload);
    Q_EMIT cancelled->failed(NDT7Failure{NDT7Failure::Kind::noServer, 204, {}});
    EXPECT_EQ(bench.center.phase(), Phase::idle);
    EXPECT_EQ(bench.center.failure(), std::nullopt);
    EXPECT_TRUE(bench.sink.list.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cancelled.isNull());

    bench.center.cancel();
    bench.center.cancel(); // harmless when idle
    EXPECT_EQ(bench.center.phase(), Phase::idle);
}

// Agreement is settled when the run starts. A run started without it stops as soon as the link
// becomes metered, while a run started with it carries on even when the kind of metered link
// changes.
TEST(SpeedTestCenter, MeteredLinks)
{
    // Refused on a metered link until the user agrees.
    {
        Bench bench;
        EXPECT_EQ(bench.center.start(SpeedTestEngine::mlab, MeteredKind::hotspot),
                  SpeedTestCenter::Start::needsConfirmation);
        EXPECT_EQ(bench.center.phase(), Phase::idle);
        // Draining the events shows that the refused start has not queued a client for later
        // either.
        ASSERT_TRUE(TestSupport::drainEvents());
        EXPECT_EQ(bench.clientsMade, 0);
    }
    // Started unmetered, the link turns into a hotspot: stopped with its own failure.
    {
        Bench bench;
        bench.startNDT7();
        bench.center.connectionChanged(std::nullopt);
        EXPECT_EQ(bench.center.phase(), Phase::locating);
        bench.center.connectionChanged(MeteredKind::hotspot);
        EXPECT_EQ(bench.center.phase(), Phase::idle);
        EXPECT_EQ(bench.center.failure(), CenterFailure::metered);
        EXPECT_EQ(bench.calls.last(), QStringLiteral("cancel"));
        // The next start clears it; reports while idle change nothing.
        bench.center.connectionChanged(MeteredKind::lowData);
        EXPECT_EQ(bench.center.failure(), CenterFailure::metered);
    }
    // Started on Low Data Mode with the user's agreement: goes on through any change.
    {
        Bench bench;
        bench.startNDT7(MeteredKind::lowData, true);
        bench.center.connectionChanged(MeteredKind::hotspot);
        bench.center.connectionChanged(std::nullopt);
        EXPECT_EQ(bench.center.phase(), Phase::locating);
        EXPECT_EQ(bench.center.failure(), std::nullopt);
    }
}

// Only M-Lab runs here; a choice of the network-quality tool runs it too.
TEST(SpeedTestCenter, AChoiceOfTheNetworkQualityToolRunsMLab)
{
    Bench bench;
    EXPECT_FALSE(bench.center.offers(SpeedTestEngine::networkQuality));
    EXPECT_TRUE(bench.center.offers(SpeedTestEngine::mlab));

    // The start is accepted like any other. The replacement shows in the ndt7 client that gets
    // made and in the engine stored with the result.
    ASSERT_EQ(bench.center.start(SpeedTestEngine::networkQuality, std::nullopt), SpeedTestCenter::Start::started);
    EXPECT_EQ(bench.center.phase(), Phase::locating);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return bench.client != nullptr; }));
    Q_EMIT bench.client->located(server());
    Q_EMIT bench.client->transferred(goodDownload);
    NDT7Measurement received;
    received.appElapsedMicroseconds = 9'000'000;
    received.appBytes = 4'500'000;
    Q_EMIT bench.client->transferred(NDT7Transfer{5'000'000, 10, {received}});
    EXPECT_EQ(bench.center.phase(), Phase::idle);
    EXPECT_EQ(bench.center.failure(), std::nullopt);
    ASSERT_EQ(bench.sink.list.size(), 1);
    EXPECT_EQ(bench.sink.list.first().engine, SpeedTestEngine::mlab);
}

TEST(SpeedTestCenter, LatestByEngineCountsAResultWithoutEngineAsMLab)
{
    Bench bench;
    EXPECT_EQ(bench.center.latest(SpeedTestEngine::mlab), std::nullopt);
    SpeedTestResult old;
    old.date = bench.clock.now().addDays(-1);
    SpeedTestResult apple;
    apple.date = bench.clock.now();
    apple.engine = SpeedTestEngine::networkQuality;
    // The list runs from newest to oldest: latest() takes the first entry, and the overload with
    // an engine takes the first entry that matches it. The older result therefore answers for
    // M-Lab although a newer one stands before it.
    bench.sink.list = {apple, old};
    EXPECT_EQ(bench.center.latest(), apple);
    EXPECT_EQ(bench.center.latest(SpeedTestEngine::networkQuality), apple);
    EXPECT_EQ(bench.center.latest(SpeedTestEngine::mlab), old);
    bench.sink.list = {old};
    EXPECT_EQ(bench.center.latest(SpeedTestEngine::networkQuality), std::nullopt);

    // Without a store a test still ends well and keeps nothing.
    bench.center.setStore(nullptr);
    bench.throughDownload(goodDownload);
    // This upload brings no measurement from the server, and that is not a failure either.
    Q_EMIT bench.client->transferred(NDT7Transfer{5'000'000, 10, {}});
    EXPECT_EQ(bench.center.failure(), std::nullopt);
    EXPECT_EQ(bench.center.latest(), std::nullopt);
}
