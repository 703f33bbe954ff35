#pragma once

#include "Settings/SettingsEnums.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace Orlicat {

class UserDefaults;

inline namespace SpeedTestEngineMeta {
Q_NAMESPACE
// Which tool measured a speed test: M-Lab's ndt7 service, the one that runs
// here, or the system's network-quality tool, which stored results and the
// "speedTestEngine" setting may still name.
enum class SpeedTestEngine { networkQuality, mlab };
Q_ENUM_NS(SpeedTestEngine)
} // namespace SpeedTestEngineMeta

template <>
constexpr auto allCases<SpeedTestEngine>()
{
    return std::array{SpeedTestEngine::networkQuality, SpeedTestEngine::mlab};
}
// The stored form: "mlab", and "apple" for the network-quality tool, as
// results and settings written before Orlicat came to Linux have it.
QString rawValue(SpeedTestEngine engine);

// The engine that runs for the "speedTestEngine" setting: M-Lab, whatever is
// stored; a choice of the network-quality tool falls back to it.
SpeedTestEngine selectedSpeedTestEngine(const UserDefaults &defaults);

// One finished speed test. Rates in bytes per second, latencies in
// milliseconds; a result without an engine counts as an M-Lab one.
struct SpeedTestResult
{
    QDateTime date;
    std::optional<double> downloadBytesPerSecond;
    std::optional<double> uploadBytesPerSecond;
    std::optional<double> idleLatencyMs;
    std::optional<double> loadedLatencyMs;
    QString server; // empty for the network-quality tool
    std::optional<QString> city;
    std::optional<QString> country; // a region code such as "DE"
    qint64 transferredBytes = 0;
    std::optional<SpeedTestEngine> engine;
    std::optional<double> responsivenessRPM;

    // Results are told apart by their date.
    QDateTime id() const { return date; }
    SpeedTestEngine effectiveEngine() const { return engine.value_or(SpeedTestEngine::mlab); }

    // "Frankfurt, Germany": the city and the country's name in `locale`; a
    // code the locale has no name for is shown as it is. None when both are
    // absent or empty.
    std::optional<QString> place(const QLocale &locale = QLocale()) const;

    bool operator==(const SpeedTestResult &) const = default;
};

} // namespace Orlicat
