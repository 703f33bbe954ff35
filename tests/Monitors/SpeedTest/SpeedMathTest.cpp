/*
 * Checks how server messages become measurements and how measurements become the reported speed
 * and latency. A message is parsed into a set of optional figures; a rate needs a matching pair of
 * bytes and elapsed time, while latency uses the round-trip times. Rates are in bytes per second
 * and latencies in milliseconds, though the measurements hold microseconds. Absent results are
 * expected as nullopt, not as zero.
 */
#include "Monitors/SpeedTest/SpeedMath.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Fills the application pair alone, so a rate from it cannot have come from the TCP figures; tcp()
// below does the reverse.
NDT7Measurement app(qint64 bytes, qint64 microseconds)
{
    NDT7Measurement m;
    m.appBytes = bytes;
    m.appElapsedMicroseconds = microseconds;
    return m;
}

NDT7Measurement tcp(qint64 bytes, qint64 microseconds)
{
    NDT7Measurement m;
    m.bytesReceived = bytes;
    m.tcpElapsedMicroseconds = microseconds;
    return m;
}

} // namespace

TEST(NDT7Measurement, ParsesMessagesWholeOrNotAtAll)
{
    NDT7Measurement appOnly;
    appOnly.appElapsedMicroseconds = 2'500'000;
    appOnly.appBytes = 1'000'000;
    NDT7Measurement minRTTOnly;
    minRTTOnly.minRTTMicroseconds = 9000;
    NDT7Measurement full;
    full.appElapsedMicroseconds = 1;
    full.appBytes = 2;
    full.tcpElapsedMicroseconds = 3;
    full.minRTTMicroseconds = 4;
    full.rttMicroseconds = 5;
    // The largest signed 64-bit value. A parser that went through double would round it and fail
    // here; one more, in the RTT case below, must be refused.
    full.bytesReceived = 9'223'372'036'854'775'807;
    full.origin = QStringLiteral("server");
    full.test = QStringLiteral("download");

    // Unknown members are ignored and a null counts as absent, so neither spoils the figures
    // beside it.
    const QList<std::pair<const char *, std::optional<NDT7Measurement>>> cases{
        {R"({"AppInfo": {"ElapsedTime": 2500000, "NumBytes": 1000000}})", appOnly},
        {R"({"TCPInfo": {"MinRTT": 9000}, "Unknown": [1, 2]})", minRTTOnly},
        {R"({"AppInfo": {"ElapsedTime": 1, "NumBytes": 2}, "TCPInfo": {"ElapsedTime": 3, "MinRTT": 4, "RTT": 5,
            "BytesReceived": 9223372036854775807, "BusyTime": 7}, "Origin": "server", "Test": "download"})",
         full},
        {R"({"AppInfo": {"ElapsedTime": 2500000, "NumBytes": 1000000}, "TCPInfo": null, "Origin": null})", appOnly},
        // A fraction, a number beyond 64 bits or a key of the wrong type drops the whole message.
        {R"({"AppInfo": {"ElapsedTime": 2500000.5, "NumBytes": 1000000}, "TCPInfo": {"MinRTT": 9000}})", std::nullopt},
        {R"({"TCPInfo": {"MinRTT": 9000, "RTT": 9223372036854775808}})", std::nullopt},
        {R"({"TCPInfo": {"MinRTT": "9000"}})", std::nullopt},
        {R"({"TCPInfo": [9000]})", std::nullopt},
        {R"({"TCPInfo": {"MinRTT": 9000}, "Origin": 1})", std::nullopt},
        // Texts without a number are no measurements.
        {R"({"Origin": "server", "Test": "download"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([1, 2])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NDT7::parseMeasurement(QString::fromUtf8(text)), expected);
    }
}

TEST(SpeedMath, RatePrefersTheApplicationPairWhenItQualifies)
{
    // The two pairs give different rates, 400'000 from the application and 5'000'000 from TCP, so
    // the result tells which one was used. The variants below spoil the application pair by zero
    // bytes or by too short a time.
    NDT7Measurement both = app(1'000'000, 2'500'000);
    both.bytesReceived = 5'000'000;
    both.tcpElapsedMicroseconds = 1'000'000;
    NDT7Measurement noAppBytes = both;
    noAppBytes.appBytes = 0;
    NDT7Measurement shortApp = both;
    shortApp.appElapsedMicroseconds = 400'000;
    NDT7Measurement neither = app(0, 400'000);
    neither.bytesReceived = 5'000'000;
    // One microsecond under the half second a pair needs. The tcp(1, 500'000) case sits exactly on
    // the limit and counts: 1 byte in 0.5 s is 2.0.
    neither.tcpElapsedMicroseconds = 499'999;

    const QList<std::pair<NDT7Measurement, std::optional<double>>> cases{
        {app(1'000'000, 2'500'000), 400'000.0},
        {both, 400'000.0},
        {noAppBytes, 5'000'000.0},
        {shortApp, 5'000'000.0},
        {tcp(1, 500'000), 2.0},
        {neither, std::nullopt},
        {NDT7Measurement{}, std::nullopt},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SpeedMath::rate(cases[i].first), cases[i].second);
    }
}

TEST(SpeedMath, UploadRateIsTheNewestServerFigureOnly)
{
    // The last entry has no bytes and so no rate, and the search goes back to the one before:
    // 9'000'000 bytes in 9 s. The first would give 800'000.
    const QList<NDT7Measurement> measurements{app(4'000'000, 5'000'000), app(9'000'000, 9'000'000),
                                              app(0, 9'500'000)};
    EXPECT_EQ(SpeedMath::uploadRate(measurements), 1'000'000.0);
    // What the client handed to the system is no measure of what arrived.
    EXPECT_EQ(SpeedMath::uploadRate({}), std::nullopt);
    EXPECT_EQ(SpeedMath::uploadRate({app(0, 9'500'000)}), std::nullopt);
}

TEST(SpeedMath, MedianAndLatency)
{
    // The input need not be sorted. An even count takes the mean of the middle two, here 2 and 3.
    EXPECT_EQ(SpeedMath::median({3, 1, 2}), 2.0);
    EXPECT_EQ(SpeedMath::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(SpeedMath::median({}), std::nullopt);

    QList<NDT7Measurement> measurements;
    // The lists are read in parallel, one measurement per index. Zeros stand among them to show
    // that they are skipped like missing values.
    const QList<std::optional<qint64>> minRTTs{0, 12000, 9000, std::nullopt};
    const QList<std::optional<qint64>> rtts{20000, 40000, 0, 30000};
    for (qsizetype i = 0; i < minRTTs.size(); ++i) {
        NDT7Measurement m;
        m.minRTTMicroseconds = minRTTs[i];
        m.rttMicroseconds = rtts[i];
        measurements.append(m);
    }
    // Idle is 9000 microseconds, not the smaller 0. Loaded is the median of 20, 30 and 40 ms;
    // counting the 0 would make it 25.0.
    EXPECT_EQ(SpeedMath::latency(measurements), (SpeedMath::Latency{9.0, 30.0}));

    // Without a minimum the idle figure stays absent; it is not made up from the round-trip times,
    // and the loaded figure is unaffected.
    for (NDT7Measurement &m : measurements)
        m.minRTTMicroseconds.reset();
    EXPECT_EQ(SpeedMath::latency(measurements), (SpeedMath::Latency{std::nullopt, 30.0}));
    EXPECT_EQ(SpeedMath::latency({}), (SpeedMath::Latency{}));
}
