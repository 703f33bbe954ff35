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
// Decimal units: KB, MB, GB, TB.
QString storage(std::uint64_t bytes);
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
// "< 1 KB/s", "12 KB/s", "1.0 MB/s" (1024-based).
QString processRate(double bytesPerSecond);
// "+0 MB", "−1.5 GB" (1024-based, U+2212 for minus).
QString signedBytes(double bytes);

} // namespace Orlicat::Format
