/*
 * Turns one text message of an ndt7 server into a record of optional values. A single strict
 * reader goes through both sections and the top level, and its verdict is asked for once at the
 * end, so one badly typed field discards the message however many others were good.
 */
#include "Monitors/SpeedTest/NDT7Measurement.h"

#include "Monitors/SpeedTest/StrictJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Orlicat::NDT7 {

std::optional<NDT7Measurement> parseMeasurement(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject message = document.object();

    StrictJson::Reader reader;
    const std::optional<QJsonObject> app = reader.object(message, QStringLiteral("AppInfo"));
    const std::optional<QJsonObject> tcp = reader.object(message, QStringLiteral("TCPInfo"));
    // Stands in for a missing section, whose fields then simply stay unset: a message with only
    // "AppInfo" can still give a record.
    const QJsonObject none;

    NDT7Measurement m;
    m.appElapsedMicroseconds = reader.integer(app.value_or(none), QStringLiteral("ElapsedTime"));
    m.appBytes = reader.integer(app.value_or(none), QStringLiteral("NumBytes"));
    m.tcpElapsedMicroseconds = reader.integer(tcp.value_or(none), QStringLiteral("ElapsedTime"));
    m.minRTTMicroseconds = reader.integer(tcp.value_or(none), QStringLiteral("MinRTT"));
    m.rttMicroseconds = reader.integer(tcp.value_or(none), QStringLiteral("RTT"));
    m.bytesReceived = reader.integer(tcp.value_or(none), QStringLiteral("BytesReceived"));
    m.origin = reader.string(message, QStringLiteral("Origin"));
    m.test = reader.string(message, QStringLiteral("Test"));
    if (!reader.ok())
        return std::nullopt;

    // Tests presence, not value: a reported 0 counts as a number, while "Origin" and "Test" alone
    // are not enough.
    const bool hasNumber = m.appElapsedMicroseconds || m.appBytes || m.tcpElapsedMicroseconds
        || m.minRTTMicroseconds || m.rttMicroseconds || m.bytesReceived;
    if (!hasNumber)
        return std::nullopt;
    return m;
}

} // namespace Orlicat::NDT7
