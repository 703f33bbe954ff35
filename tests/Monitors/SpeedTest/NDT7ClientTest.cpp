#include "Monitors/SpeedTest/NDT7Client.h"

#include "Monitors/SpeedTest/SpeedMath.h"
#include "fakes/SpeedTest/NDT7TestServers.h"
#include "support/TestSupport.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::NDT7Test;
using Orlicat::TestSupport::spinUntil;

namespace {

const QString version = QStringLiteral("1.2.3");

// Sizes of the upload messages as the server received them follow the
// growth rule: the first two 8 KiB, then each the next size after the total
// counted so far (the first message is not counted).
void expectGrowingUploadSizes(const QList<qint64> &sizes)
{
    ASSERT_GE(sizes.size(), 3);
    EXPECT_EQ(sizes[0], NDT7::firstUploadMessageBytes);
    EXPECT_EQ(sizes[1], NDT7::firstUploadMessageBytes);
    qint64 total = 0;
    for (qsizetype i = 1; i + 1 < sizes.size(); ++i) {
        total += sizes[i];
        EXPECT_EQ(sizes[i + 1], NDT7::nextUploadSize(sizes[i], total)) << "message " << i + 1;
    }
}

} // namespace

// A whole test against the local service: the server named by the locate
// reply, a download and an upload with their reports, and what the server
// saw of the client.
TEST(NDT7Client, RunsATestEndToEndAgainstALocalServer)
{
    TestServer ndt7;
    LocateResponder locate;
    locate.body = ndt7.locateReply();
    NDT7Options options = clientOptions(locate.url());
    // The server shares this thread: on a busy machine it can take more than
    // the usual half second to read the last upload message and answer the
    // close, and an abort would throw that message away unread.
    options.timing.closeGrace = std::chrono::milliseconds(5000 * TestSupport::slowdown);
    NDT7Client client(version, options);
    Recorder seen(client);

    client.locate();
    ASSERT_TRUE(spinUntil([&] { return seen.done(); }));
    ASSERT_TRUE(seen.located) << (seen.failure ? seen.failure->detail.toStdString() : "");
    EXPECT_EQ(seen.located->hostname, QStringLiteral("ndt-mlab1-test.example"));
    EXPECT_EQ(seen.located->city, QStringLiteral("Lisbon"));
    EXPECT_EQ(seen.located->country, QStringLiteral("PT"));
    const NDT7Server server = *seen.located;

    // Download: the clock starts with the first message, the client closes
    // once its time is up (the server would send for ever), and the server's
    // measurements come back at most four a second.
    seen.reset();
    client.download(server);
    ASSERT_TRUE(spinUntil([&] { return seen.transfer || seen.failure; }));
    ASSERT_TRUE(seen.transfer);
    const NDT7Transfer download = *seen.transfer;
    EXPECT_GT(download.bytes, 0);
    EXPECT_GE(download.seconds, 1.5);
    EXPECT_FALSE(download.measurements.isEmpty());
    EXPECT_LE(download.measurements.size(), 1 + int(download.seconds / 0.25));
    ASSERT_FALSE(seen.progress.isEmpty());
    EXPECT_EQ(seen.progress.first(), std::make_pair(0.0, 0.0));
    EXPECT_LE(seen.progress.size(), 1 + int(download.seconds / 0.25));
    for (const auto &[seconds, rate] : std::as_const(seen.progress)) {
        if (seconds < 0.5)
            EXPECT_EQ(rate, 0.0);
        else
            EXPECT_GT(rate, 0.0);
    }
    ASSERT_TRUE(spinUntil([&] { return ndt7.disconnections == 1; }));
    const SpeedMath::Latency latency = SpeedMath::latency(download.measurements);
    EXPECT_EQ(latency.idle, 0.9);
    EXPECT_EQ(latency.loaded, 2.0);

    // Upload: messages grow from 8 KiB; what the client counted is what the
    // server received after the first message.
    seen.reset();
    client.upload(server);
    ASSERT_TRUE(spinUntil([&] { return seen.transfer || seen.failure; }));
    ASSERT_TRUE(seen.transfer);
    const NDT7Transfer upload = *seen.transfer;
    EXPECT_GE(upload.seconds, 1.5);
    ASSERT_TRUE(spinUntil([&] { return ndt7.disconnections == 2; }));
    expectGrowingUploadSizes(ndt7.uploadMessageSizes);
    const auto received = [&] {
        qint64 sum = 0;
        for (const qint64 size : std::as_const(ndt7.uploadMessageSizes))
            sum += size;
        return sum;
    };
    // On a busy machine the last message, counted once the system took it,
    // can be lost in the connection's teardown; never more than that one.
    spinUntil([&] { return received() - NDT7::firstUploadMessageBytes >= upload.bytes; }, 3000 * TestSupport::slowdown);
    const qint64 unseen = upload.bytes - (received() - NDT7::firstUploadMessageBytes);
    EXPECT_GE(unseen, 0);
    EXPECT_LE(unseen, NDT7::maxUploadMessageBytes);
    EXPECT_FALSE(upload.measurements.isEmpty());
    EXPECT_TRUE(SpeedMath::uploadRate(upload.measurements));

    // The client named itself on both sockets and kept the service's own query.
    ASSERT_EQ(ndt7.requestURLs.size(), 2);
    for (const QUrl &url : std::as_const(ndt7.requestURLs)) {
        EXPECT_EQ(url.query(QUrl::FullyEncoded).toStdString(),
                  "access_token=a%2Bb&x=1&client_name=orlicat-linux&client_version=1.2.3");
    }
    EXPECT_EQ(ndt7.userAgents, QList<QByteArray>(2, "Orlicat/1.2.3 (Linux)"));
}

// The client makes its worker on its own thread without the caller waiting
// for that thread (a wait on the GUI thread is a fault); a step asked at once
// still finds the worker.
TEST(NDT7Client, IsMadeWithoutWaitingForItsThread)
{
    TestServer ndt7;
    LocateResponder locate;
    locate.body = ndt7.locateReply();
    std::unique_ptr<NDT7Client> client;
    std::optional<Recorder> seen;
    {
        SerialQueue::forbidWaitsOnThisThread(true); // a wait ends the test program
        client = std::make_unique<NDT7Client>(version, clientOptions(locate.url()));
        seen.emplace(*client);
        client->locate();
        SerialQueue::forbidWaitsOnThisThread(false);
    }
    ASSERT_TRUE(spinUntil([&] { return seen->done(); }));
    EXPECT_TRUE(seen->located) << (seen->failure ? seen->failure->detail.toStdString() : "");
}

// The locate request names the client, asks for JSON, keeps no cookie, and
// each kind of answer becomes its outcome.
TEST(NDT7Client, LocateAnswersBecomeServersOrFailures)
{
    TestServer ndt7;
    LocateResponder locate;
    locate.extraHeaders = "Set-Cookie: session=1; Path=/\r\n";
    NDT7Client client(version, clientOptions(locate.url()));
    Recorder seen(client);

    struct Case
    {
        int status;
        QByteArray body;
        std::optional<NDT7Failure> failure; // none: located
    };
    const QList<Case> cases{
        {200, ndt7.locateReply(), std::nullopt},
        {200, R"({"results": []})", NDT7Failure{NDT7Failure::Kind::noServer, 0, {}}},
        {200, "not json", NDT7Failure{NDT7Failure::Kind::noServer, 0, {}}},
        {204, {}, NDT7Failure{NDT7Failure::Kind::noServer, 0, {}}},
        {503, "busy", NDT7Failure{NDT7Failure::Kind::locate, 503, {}}},
        {404, {}, NDT7Failure{NDT7Failure::Kind::locate, 404, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        locate.status = c.status;
        locate.body = c.body;
        seen.reset();
        client.locate();
        ASSERT_TRUE(spinUntil([&] { return seen.done(); }));
        EXPECT_EQ(seen.failure, c.failure);
        EXPECT_EQ(seen.located.has_value(), !c.failure.has_value());
    }

    ASSERT_EQ(locate.requests.size(), cases.size());
    for (const QByteArray &request : std::as_const(locate.requests)) {
        EXPECT_TRUE(request.startsWith(
            "GET /v2/nearest/ndt/ndt7?client_name=orlicat-linux&client_version=1.2.3 HTTP/1.1\r\n"))
            << request.constData();
        EXPECT_TRUE(request.contains("\r\nAccept: application/json")) << request.constData();
        EXPECT_TRUE(request.contains("\r\nUser-Agent: Orlicat/1.2.3 (Linux)")) << request.constData();
        EXPECT_FALSE(request.toLower().contains("\r\ncookie:")) << request.constData();
    }
}

// A locate service that never answers, or one whose certificate nobody
// trusts, is a loading error; neither keeps the client waiting.
TEST(NDT7Client, LocateFailsOnSilenceAndOnAnUntrustedCertificate)
{
    LocateResponder locate;
    locate.stall = true;
    NDT7Options options = clientOptions(locate.url());
    options.timing.locate = std::chrono::milliseconds(500);
    {
        NDT7Client client(version, options);
        Recorder seen(client);
        client.locate();
        ASSERT_TRUE(spinUntil([&] { return seen.done(); })); // well before the default minute
        ASSERT_TRUE(seen.failure);
        EXPECT_EQ(seen.failure->kind, NDT7Failure::Kind::loading);
    }

    locate.stall = false;
    const qsizetype requests = locate.requests.size();
    options.trustedCertificates.clear();
    NDT7Client client(version, options);
    Recorder seen(client);
    client.locate();
    ASSERT_TRUE(spinUntil([&] { return seen.done(); }));
    ASSERT_TRUE(seen.failure);
    EXPECT_EQ(seen.failure->kind, NDT7Failure::Kind::loading);
    EXPECT_EQ(locate.requests.size(), requests); // refused before anything was asked
}

// Ways a download ends other than by its time: the watchdog on a silent
// server, a server that closes after some data or before any, a server that
// does not speak ndt7, a plain ws address, and a server that sends only
// measurements.
TEST(NDT7Client, DownloadEndsOnFailuresWithWhatWasCounted)
{
    struct Case
    {
        const char *name;
        TestServer::Download behaviour;
        QStringList subprotocols;
        std::optional<qint64> bytes; // none: fails with `connection`
    };
    const QStringList ndt7Protocol{QString::fromLatin1(NDT7::subprotocol)};
    const QList<Case> cases{
        {"stalls", TestServer::Download::stall, ndt7Protocol, std::nullopt},
        {"closes after five messages", TestServer::Download::fewThenClose, ndt7Protocol, 5 * 65536},
        {"closes at once", TestServer::Download::closeAtOnce, ndt7Protocol, std::nullopt},
        {"another subprotocol", TestServer::Download::stream, {QStringLiteral("net.example.other")}, std::nullopt},
        {"measurements only", TestServer::Download::textOnly, ndt7Protocol, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestServer ndt7(c.subprotocols);
        ndt7.download = c.behaviour;
        NDT7Options options = clientOptions(QUrl());
        options.timing.watchdog = std::chrono::milliseconds(1000);
        options.timing.download = std::chrono::milliseconds(800);
        NDT7Client client(version, options);
        Recorder seen(client);
        client.download(ndt7.server());
        ASSERT_TRUE(spinUntil([&] { return seen.transfer || seen.failure; }));
        if (c.bytes) {
            ASSERT_TRUE(seen.transfer);
            EXPECT_EQ(seen.transfer->bytes, *c.bytes);
            if (*c.bytes == 0) {
                ASSERT_FALSE(seen.progress.isEmpty());
                for (const auto &report : std::as_const(seen.progress))
                    EXPECT_EQ(report.second, 0.0);
            }
        } else {
            ASSERT_TRUE(seen.failure);
            EXPECT_EQ(seen.failure->kind, NDT7Failure::Kind::connection);
        }
        if (c.behaviour == TestServer::Download::stall) {
            ASSERT_TRUE(spinUntil([&] { return ndt7.disconnections == 1; }));
            EXPECT_EQ(ndt7.lastCloseCode, QWebSocketProtocol::CloseCodeGoingAway);
        }
    }

    TestServer ndt7;
    NDT7Server plain = ndt7.server();
    plain.downloadURL.setScheme(QStringLiteral("ws"));
    NDT7Client client(version, clientOptions(QUrl()));
    Recorder seen(client);
    client.download(plain);
    ASSERT_TRUE(spinUntil([&] { return seen.done(); }));
    ASSERT_TRUE(seen.failure);
    EXPECT_EQ(seen.failure->kind, NDT7Failure::Kind::connection);
    EXPECT_EQ(ndt7.connections, 0);
}

// Measurements a server floods are kept at most four a second.
TEST(NDT7Client, KeepsServerMeasurementsAQuarterSecondApart)
{
    TestServer ndt7;
    ndt7.download = TestServer::Download::textOnly;
    ndt7.measurementInterval = std::chrono::milliseconds(5);
    NDT7Client client(version, clientOptions(QUrl()));
    Recorder seen(client);
    client.download(ndt7.server());
    ASSERT_TRUE(spinUntil([&] { return seen.done(); }));
    ASSERT_TRUE(seen.transfer);
    EXPECT_GE(seen.transfer->measurements.size(), 2);
    EXPECT_LE(seen.transfer->measurements.size(), 1 + int(seen.transfer->seconds / 0.25));
}

// Measurements that queued up behind a busy socket arrive together; the
// newest of them is the one kept, not the oldest.
TEST(NDT7Client, KeepsTheNewestOfMeasurementsThatArriveTogether)
{
    TestServer ndt7;
    ndt7.measurementBurst = 3;
    ndt7.measurementInterval = std::chrono::milliseconds(300);
    NDT7Client client(version, clientOptions(QUrl()));
    Recorder seen(client);
    client.upload(ndt7.server());
    ASSERT_TRUE(spinUntil([&] { return seen.done(); }));
    ASSERT_TRUE(seen.transfer);
    ASSERT_FALSE(seen.transfer->measurements.isEmpty());
    EXPECT_EQ(seen.transfer->measurements.last().rttMicroseconds, 2002);
    EXPECT_LE(seen.transfer->measurements.size(), 1 + int(seen.transfer->seconds / 0.25));
}

// Cancelling ends the transfer at once: the server is let go and the client
// reports nothing more, not even a failure. (Whether the server reads the
// 1001 frame is up to TCP: Qt closes the socket right after sending it, and
// data the server still sends may reset the connection first.)
TEST(NDT7Client, CancellingMidTransferEndsItSilently)
{
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        TestServer ndt7;
        NDT7Options options = clientOptions(QUrl());
        options.timing.download = std::chrono::milliseconds(20'000);
        options.timing.upload = std::chrono::milliseconds(20'000);
        options.timing.watchdog = std::chrono::milliseconds(30'000);
        auto client = std::make_unique<NDT7Client>(version, options);
        Recorder seen(*client);
        if (upload)
            client->upload(ndt7.server());
        else
            client->download(ndt7.server());
        ASSERT_TRUE(spinUntil([&] { return seen.progress.size() >= 3; }));
        client->cancel();
        const int reports = seen.reports;
        ASSERT_TRUE(spinUntil([&] { return ndt7.disconnections == 1; }));
        ASSERT_TRUE(TestSupport::drainEvents());
        EXPECT_EQ(seen.reports, reports);
        EXPECT_FALSE(seen.done());
    }
}
