/*
 * Formats the figures, dates and status lines that the speed-test views show. `rate` and `latency`
 * are the building blocks: the progress line and the one-line forms of a result are put together
 * from `rate` and a shared separator. A missing value either shortens the line or gives an empty
 * optional, so callers can leave out the widget. Nothing is kept between calls.
 */
#include "UI/SpeedTest/SpeedTestTexts.h"

#include "Core/Format.h"
#include "Readings/SpeedVerdict.h"

#include <QCoreApplication>
#include <QStringList>

namespace Orlicat::SpeedTestTexts {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

QString rate(double bytesPerSecond)
{
    // Bytes become decimal megabits: 1,187,500 bytes per second are 9.5 and keep one decimal,
    // 5,625,000 are 45 and get none.
    const double megabits = bytesPerSecond * 8 / 1'000'000;
    return Format::number(megabits, megabits < 10 ? 1 : 0) + QStringLiteral(" Mb/s");
}

QString latency(double milliseconds)
{
    return Format::number(milliseconds, 0) + QStringLiteral(" ms");
}

QString missing()
{
    return QStringLiteral("\u2014");
}

QString date(const QDateTime &date, const QDateTime &now)
{
    return Format::when(date, now);
}

QString progress(SpeedTestCenter::Phase phase, std::optional<double> liveRate)
{
    using Phase = SpeedTestCenter::Phase;
    // The live part brings its own separator, so a missing rate leaves nothing dangling after the
    // ellipsis. It is not used while idle or locating, even if a rate is given.
    const QString live = liveRate ? separator + rate(*liveRate) : QString();
    switch (phase) {
    case Phase::idle:
        return {};
    case Phase::locating:
        return QCoreApplication::translate("SpeedTestTexts", "Finding a test server\u2026");
    case Phase::download:
        return QCoreApplication::translate("SpeedTestTexts", "Measuring download\u2026") + live;
    case Phase::upload:
        return QCoreApplication::translate("SpeedTestTexts", "Measuring upload\u2026") + live;
    }
    // Reached only for a value outside the four phases above; a new phase would show an empty line
    // until it gets its own case.
    return {};
}

QString speeds(const SpeedTestResult &result)
{
    QStringList parts;
    if (result.downloadBytesPerSecond)
        parts.append(QStringLiteral("\u2193 ") + rate(*result.downloadBytesPerSecond));
    if (result.uploadBytesPerSecond)
        parts.append(QStringLiteral("\u2191 ") + rate(*result.uploadBytesPerSecond));
    return parts.join(separator);
}

// Splits the translated text at the separator, protects the pieces and joins them again. With both
// rates the pieces are the date, "Speed ↓ 45 Mb/s" and "↑ 9.5 Mb/s". Replacing spaces in the
// joined line instead would also catch those around the dots and leave nowhere to wrap.
QString strip(const SpeedTestResult &result, const QDateTime &now)
{
    //: %1 is the download and upload rates, such as "↓ 45 Mb/s · ↑ 9.5 Mb/s"
    QStringList pieces = QCoreApplication::translate("SpeedTestTexts", "Speed %1").arg(speeds(result)).split(separator);
    pieces.prepend(date(result.date, now));
    for (QString &piece : pieces)
        piece.replace(QLatin1Char(' '), QChar(0x00A0)).replace(QLatin1Char('-'), QChar(0x2011));
    return pieces.join(separator);
}

// The rating function is called as `Orlicat::responsiveness` because the plain name would find
// this function, which takes a result and not a number.
std::optional<QString> responsiveness(const SpeedTestResult &result)
{
    if (!result.responsivenessRPM)
        return std::nullopt;
    //: %1 is "High", "Medium" or "Low"; %2 is round trips per minute
    return QCoreApplication::translate("SpeedTestTexts", "Responsiveness: %1 (%2 RPM)")
        .arg(label(Orlicat::responsiveness(*result.responsivenessRPM)), Format::number(*result.responsivenessRPM, 0));
}

// The order of the checks decides which state wins: a lookup in progress hides both the waiting
// state and an earlier failure, and waiting hides the failure. Enabled, with no address and none
// of the three states, the line is left out.
std::optional<QString> publicIPStatus(bool isEnabled, bool hasAddress, bool isChecking, bool waitingForRequest,
                                      bool failed)
{
    if (!isEnabled || hasAddress)
        return std::nullopt;
    if (isChecking)
        return QCoreApplication::translate("SpeedTestTexts", "Checking\u2026");
    if (waitingForRequest)
        return QCoreApplication::translate("SpeedTestTexts", "Not checked on this connection");
    if (failed)
        return QCoreApplication::translate("SpeedTestTexts", "Couldn't check");
    return std::nullopt;
}

} // namespace Orlicat::SpeedTestTexts
