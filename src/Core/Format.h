#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstdint>

// Short display texts for numbers, sizes, rates, durations, temperatures and
// dates, so that every view agrees on units and rounding. Numbers follow the
// user's locale (QLocale()); texts are translated in the "Format" context.
namespace Orlicat::Format {

// `value` with exactly `decimals` fraction digits, ties to even, grouped.
QString number(double value, int decimals);
// How many numbers and dates ICU has formatted in this process: the costly
// part, which a caller with an unchanged input should not ask for again.
std::uint64_t formattedCount();
// Every byte count and rate is shown in decimal units, as the desktop's file
// sizes are: one kilobyte is 1000 bytes, one megabyte 1000 kilobytes.
inline constexpr double kilobyte = 1e3;
inline constexpr double megabyte = 1e6;
inline constexpr double gigabyte = 1e9;
inline constexpr double terabyte = 1e12;
// "0 KB", "512 MB", "66.7 GB", "1.25 TB"; NaN and negative read as 0 KB.
QString bytes(double bytes);
// "45 s", "1.5 s". Every duration here puts the language's space between a
// number and its unit.
QString seconds(double seconds, int decimals = 0);
// "45 min", "2 h 15 min".
QString duration(int minutes);
// In the locale's preferred unit (Fahrenheit where it prefers it), no decimals.
QString temperature(double celsius, const QLocale &locale = QLocale());
// Today and yesterday as a relative day with the time; other days with the weekday.
QString when(const QDateTime &date, const QDateTime &now,
             const QTimeZone &zone = QTimeZone::systemTimeZone());
// The time of day with seconds, in the locale's 12- or 24-hour form.
QString timeWithSeconds(const QDateTime &date, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The date in the locale's best pattern for an ICU skeleton ("jm", "EEEd").
QString dateWithSkeleton(const QDateTime &date, const QString &skeleton,
                         const QTimeZone &zone = QTimeZone::systemTimeZone());
// "23 h 59 min", "8 d 15 h".
QString uptime(double seconds);
// "0 s", "42 s", then as uptime from one minute on.
QString span(double seconds);
// The time from one day to another in its largest whole unit: "3 weeks",
// "2 months", "1 year", "0 days".
QString calendarSpan(const QDate &from, const QDate &to);
// The full month name and the year, in the locale's order: "March 2026".
QString monthAndYear(const QDate &date);
// "< 1 KB/s", "12 KB/s", "1.0 MB/s".
QString rate(double bytesPerSecond);
// "+0 KB", "−1.5 GB" (U+2212 for minus).
QString signedBytes(double bytes);

} // namespace Orlicat::Format
