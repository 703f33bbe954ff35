#pragma once

#include <QString>

#include <optional>

namespace Orlicat {

// One measurement message of an ndt7 server: its own view of the transfer.
// Times in microseconds, counts in bytes, each as the server reported it.
struct NDT7Measurement
{
    std::optional<qint64> appElapsedMicroseconds; // AppInfo.ElapsedTime
    std::optional<qint64> appBytes;               // AppInfo.NumBytes
    std::optional<qint64> tcpElapsedMicroseconds; // TCPInfo.ElapsedTime
    std::optional<qint64> minRTTMicroseconds;     // TCPInfo.MinRTT
    std::optional<qint64> rttMicroseconds;        // TCPInfo.RTT
    std::optional<qint64> bytesReceived;          // TCPInfo.BytesReceived
    std::optional<QString> origin;
    std::optional<QString> test;

    bool operator==(const NDT7Measurement &) const = default;
};

namespace NDT7 {

// The record of one text message; none when the text is not JSON of the
// message's shape (any key of the wrong type or a number that is not a whole
// 64-bit integer drops it whole) or carries no number at all.
std::optional<NDT7Measurement> parseMeasurement(const QString &text);

} // namespace NDT7
} // namespace Orlicat
