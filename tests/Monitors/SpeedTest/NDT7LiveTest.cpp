/*
 * Drives an NDT7Client through locate, download and upload against the public service and prints
 * the figures it gets. The steps share the variables that the client's signals fill, and locate
 * must come first because both transfers need the server it delivers. Real speeds vary, so the
 * closing checks ask just for some downloaded bytes and some upload rate.
 */
#include "Monitors/SpeedTest/NDT7Client.h"

#include "Monitors/SpeedTest/SpeedMath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace Orlicat;
using Orlicat::TestSupport::spinUntil;

// A real speed test against M-Lab, run by hand only: it moves tens to
// hundreds of megabytes over the internet.
//   ORLICAT_NDT7_LIVE=1 build/tests/test_monitors --gtest_filter='NDT7Live.*'
TEST(NDT7Live, MeasuresAgainstMLab)
{
    // GTEST_SKIP returns from the test, so without the variable no client is made.
    if (qEnvironmentVariable("ORLICAT_NDT7_LIVE") != QLatin1String("1"))
        GTEST_SKIP() << "a real test against M-Lab runs only with ORLICAT_NDT7_LIVE=1";

    NDT7Client client(QStringLiteral(ORLICAT_VERSION));
    std::optional<NDT7Server> server;
    std::optional<NDT7Transfer> transfer;
    std::optional<NDT7Failure> failure;
    int outcomes = 0;
    QObject::connect(&client, &NDT7Client::located, [&](const NDT7Server &s) { server = s, ++outcomes; });
    QObject::connect(&client, &NDT7Client::transferred, [&](const NDT7Transfer &t) { transfer = t, ++outcomes; });
    QObject::connect(&client, &NDT7Client::failed, [&](const NDT7Failure &f) { failure = f, ++outcomes; });
    // Waits until a signal raises the count. Clearing transfer first keeps the download's result
    // from passing as the upload's. FAIL leaves just this lambda; the ASSERT_TRUE after each step
    // ends the test.
    const auto step = [&](auto start) {
        const int before = outcomes;
        transfer.reset();
        start();
        EXPECT_TRUE(spinUntil([&] { return outcomes > before; }, 90'000));
        if (failure)
            FAIL() << "failed: kind " << int(failure->kind) << ", status " << failure->status << ", "
                   << failure->detail.toStdString();
    };

    step([&] { client.locate(); });
    ASSERT_TRUE(server);
    std::printf("server %s (%s, %s)\n", qPrintable(server->hostname), qPrintable(server->city.value_or(QString())),
                qPrintable(server->country.value_or(QString())));

    step([&] { client.download(*server); });
    ASSERT_TRUE(transfer);
    const NDT7Transfer download = *transfer;
    const SpeedMath::Latency latency = SpeedMath::latency(download.measurements);
    // 125'000'000 bytes in 10 s print as 100.0 Mbit/s; a missing latency prints as -1.0.
    std::printf("download %.1f Mbit/s over %.1f s, idle %.1f ms, loaded %.1f ms\n",
                double(download.bytes) / download.seconds * 8 / 1e6, download.seconds, latency.idle.value_or(-1),
                latency.loaded.value_or(-1));

    step([&] { client.upload(*server); });
    ASSERT_TRUE(transfer);
    const std::optional<double> upload = SpeedMath::uploadRate(transfer->measurements);
    std::printf("upload %.1f Mbit/s over %.1f s\n", upload.value_or(0) * 8 / 1e6, transfer->seconds);
    EXPECT_GT(download.bytes, 0);
    EXPECT_TRUE(upload);
}
