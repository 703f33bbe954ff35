/*
 * Turns raw figures into short display texts, most of them through number(), which rounds to a
 * fixed count of decimals and writes them in the default locale's style.
 */
#include "App/Format.h"

// Placeholder bodies; the full formatting lands next.
namespace Orlicat::Format {

QString number(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }
QString storage(std::uint64_t bytes) { return number(double(bytes) / 1e6, 0) + QStringLiteral(" MB"); }
QString duration(int minutes) { return QString::number(minutes) + QStringLiteral("min"); }
QString temperature(double celsius, const QLocale &) { return number(celsius, 0) + QStringLiteral("°C"); }
QString when(const QDateTime &date, const QDateTime &, const QTimeZone &) { return date.toString(); }
// The cast drops the started minute: 119 seconds give 1.98, then 1, shown as "1min".
QString uptime(double seconds) { return duration(int(seconds / 60)); }
QString span(double seconds) { return number(seconds, 0) + QStringLiteral(" s"); }
QString processRate(double bytesPerSecond) { return number(bytesPerSecond / 1024, 0) + QStringLiteral(" KB/s"); }
QString signedBytes(double bytes) { return number(bytes / 1048576, 0) + QStringLiteral(" MB"); }

} // namespace Orlicat::Format
