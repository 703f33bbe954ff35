/*
 * Writes numbers, sizes, temperatures, durations and dates in a locale's own form through ICU,
 * with QLocale as the fallback where ICU reports a failure. The functions for sizes, rates and
 * durations pick a unit and leave the digits to number(). The functions `when`, `timeWithSeconds`
 * and `dateWithSkeleton` end in formatDate, which sets the wanted zone on a cached formatter. One
 * lock covers the caches and the formatters in them; number() takes it itself, so it must be
 * called with the lock free.
 */
#include "Core/Format.h"

#include <QCoreApplication>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Orlicat::Format {
namespace {

QString fromIcu(const icu::UnicodeString &text)
{
    // ICU's buffer need not end in a null, so the length goes along; both sides hold UTF-16 and
    // the text is copied.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

icu::Locale icuLocale(const QLocale &locale)
{
    return icu::Locale(locale.name().toLatin1().constData());
}

// Formatters are costly to make: one set per locale, kept for the run. ICU
// formatters are not safe to share between threads, hence the lock.
struct DateFormatters
{
    // The three formatters stay null when no pattern generator could be made; formatDate then
    // falls back to QLocale.
    std::unique_ptr<icu::SimpleDateFormat> shortTime;
    std::unique_ptr<icu::SimpleDateFormat> weekdayDate;
    std::unique_ptr<icu::SimpleDateFormat> timeWithSeconds;
    // Both words stay empty when ICU cannot supply them; relativeDay then shows the time alone.
    icu::UnicodeString today;
    icu::UnicodeString yesterday;
    icu::UnicodeString glue; // "{1}, {0}": the day, then the time
};

// Not recursive: dateFormatters, formatDate and relativeDay expect the caller to hold it, and
// taking it again on the same thread would hang.
std::mutex formattersLock;
// Counts the formatting runs of formatDate and number(); temperature and monthAndYear do not add
// to it. It orders no other data, so relaxed access is enough.
std::atomic<std::uint64_t> formatted{0};

// The reference stays good after the lock is released, since map entries do not move and none is
// erased here; using the formatters in it still needs the lock.
DateFormatters &dateFormatters(const QLocale &locale)
{
    static std::map<QString, DateFormatters> cache;
    const auto found = cache.find(locale.name());
    if (found != cache.end())
        return found->second;

    DateFormatters formatters;
    const icu::Locale loc = icuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_SUCCESS(status)) {
        // A skeleton names the fields wanted and the locale decides their order and punctuation;
        // `j` stands for its preferred hour, on a 12 or 24 hour clock.
        const icu::UnicodeString weekdayPattern = generator->getBestPattern(u"EEEdMMMjmm", status);
        formatters.weekdayDate = std::make_unique<icu::SimpleDateFormat>(weekdayPattern, loc, status);
        const icu::UnicodeString timePattern = generator->getBestPattern(u"jmm", status);
        formatters.shortTime = std::make_unique<icu::SimpleDateFormat>(timePattern, loc, status);
        const icu::UnicodeString secondsPattern = generator->getBestPattern(u"jmmss", status);
        formatters.timeWithSeconds = std::make_unique<icu::SimpleDateFormat>(secondsPattern, loc, status);
        formatters.glue = generator->getDateTimeFormat(UDAT_MEDIUM, status);
    }
    // ICU calls do nothing once `status` holds a failure, so this one check covers the whole chain
    // above.
    if (U_FAILURE(status) || formatters.glue.isEmpty())
        formatters.glue = u"{1}, {0}";

    // Starts afresh, or a failure among the patterns would also cost the words for today and
    // yesterday.
    status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter relative(loc, nullptr, UDAT_STYLE_LONG,
                                            UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    if (U_SUCCESS(status)) {
        relative.format(UDAT_DIRECTION_THIS, UDAT_ABSOLUTE_DAY, formatters.today, status);
        relative.format(UDAT_DIRECTION_LAST, UDAT_ABSOLUTE_DAY, formatters.yesterday, status);
    }
    // Stored even when parts of it failed, so a locale ICU cannot serve is not tried again at each
    // call.
    return cache.emplace(locale.name(), std::move(formatters)).first->second;
}

QString formatDate(icu::SimpleDateFormat *formatter, const QDateTime &date, const QTimeZone &zone)
{
    if (!formatter)
        return QLocale().toString(date.toTimeZone(zone), QLocale::ShortFormat);
    // Making an ICU zone loads its rules: only when the zone is another than last time.
    const icu::UnicodeString zoneId = toIcu(QString::fromLatin1(zone.id()));
    icu::UnicodeString formatterZone;
    // The formatter takes ownership of the zone and keeps it for later calls, so each call has to
    // compare before it formats.
    if (formatter->getTimeZone().getID(formatterZone) != zoneId)
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(zoneId));
    icu::UnicodeString text;
    formatted.fetch_add(1, std::memory_order_relaxed);
    // UDate counts milliseconds since the epoch, as Qt does, so the value needs no scaling.
    formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

// `relativeDay`: the locale's word for today or yesterday with the short time.
QString relativeDay(const QDateTime &date, bool isToday, const QTimeZone &zone)
{
    DateFormatters &formatters = dateFormatters(QLocale());
    const icu::UnicodeString &word = isToday ? formatters.today : formatters.yesterday;
    const QString time = formatDate(formatters.shortTime.get(), date, zone);
    if (word.isEmpty())
        return time;
    QString text = fromIcu(formatters.glue);
    // With the glue "{1}, {0}", the word "Today" and the time "14:05" this gives "Today, 14:05".
    text.replace(QLatin1String("{1}"), fromIcu(word));
    text.replace(QLatin1String("{0}"), time);
    // Patterns put literal words in single quotes, as in "{1} 'at' {0}"; the quotes are syntax and
    // must not show.
    text.remove(QLatin1Char('\''));
    return text;
}

// Keeps a whole-second count inside what the integer arithmetic below accepts.
std::int64_t clampedSeconds(double seconds)
{
    // Just under 2^63 (about 9.22e18), so the cast below stays in range, for infinities too. NaN
    // passes through a clamp unchanged and needs its own answer.
    constexpr double limit = 9.2e18;
    if (std::isnan(seconds))
        return 0;
    return std::int64_t(std::clamp(seconds, -limit, limit));
}

} // namespace

QString number(double value, int decimals)
{
    using namespace icu::number;
    decimals = std::clamp(decimals, 0, 15);
    const QLocale locale;
    const std::lock_guard lock(formattersLock);
    // ICU rounds the shortest decimal form of the value (2.5 → 2, 0.125 → 0.12)
    // and knows each locale's grouping rules, which QLocale gets wrong for some
    // (Spanish groups 1234567 as 1.234.567 but leaves 1234 alone).
    static std::map<std::pair<QString, int>, LocalizedNumberFormatter> cache;
    // The default locale is read at each call, so after it changes the next call finds or makes
    // another entry.
    const auto key = std::make_pair(locale.name(), decimals);
    auto found = cache.find(key);
    if (found == cache.end()) {
        // UNUM_SIGN_NEGATIVE leaves the sign off a negative zero: -0.4 with no decimals reads "0",
        // not "-0".
        found = cache.emplace(key, NumberFormatter::withLocale(icuLocale(locale))
                                       .precision(Precision::fixedFraction(decimals))
                                       .roundingMode(UNUM_ROUND_HALFEVEN)
                                       .sign(UNUM_SIGN_NEGATIVE))
                    .first;
    }
    UErrorCode status = U_ZERO_ERROR;
    formatted.fetch_add(1, std::memory_order_relaxed);
    const icu::UnicodeString text = found->second.formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return locale.toString(value, 'f', decimals);
    return fromIcu(text);
}

std::uint64_t formattedCount()
{
    return formatted.load(std::memory_order_relaxed);
}

QString bytes(double bytes)
{
    // NaN and negative amounts read as nothing.
    const double b = bytes > 0 ? bytes : 0.0;
    // The unit is chosen before rounding, so an amount just short of a terabyte stays in
    // gigabytes, however its digits round.
    if (b >= terabyte)
        return number(b / terabyte, 2) + QStringLiteral(" TB");
    if (b >= gigabyte)
        return number(b / gigabyte, 1) + QStringLiteral(" GB");
    if (b >= megabyte)
        return number(b / megabyte, 0) + QStringLiteral(" MB");
    return number(b / kilobyte, 0) + QStringLiteral(" KB");
}

QString seconds(double seconds, int decimals)
{
    //: Duration in seconds, e.g. 45 s; the space is the language's between a number and its unit
    return QCoreApplication::translate("Format", "%1 s").arg(number(seconds, decimals));
}

// 135 minutes give 135 / 60 = 2 and 135 % 60 = 15, so "2 h 15 min"; 120 keeps its zero as "2 h 0
// min". Hours are not folded into days here; uptime does that before it calls.
QString duration(int minutes)
{
    if (minutes < 60) {
        //: Duration in minutes, e.g. 45 min
        return QCoreApplication::translate("Format", "%1 min").arg(number(minutes, 0));
    }
    //: Duration, e.g. 2 h 15 min
    return QCoreApplication::translate("Format", "%1 h %2 min").arg(number(minutes / 60, 0), number(minutes % 60, 0));
}

QString temperature(double celsius, const QLocale &locale)
{
    using namespace icu::number;
    const std::lock_guard lock(formattersLock);
    static std::map<QString, LocalizedNumberFormatter> cache;
    auto found = cache.find(locale.name());
    if (found == cache.end()) {
        const auto formatter = [&](UNumberUnitWidth width) {
            // The weather usage shows the locale's preferred scale (Fahrenheit in the US).
            return NumberFormatter::withLocale(icuLocale(locale))
                .unit(icu::MeasureUnit::getCelsius())
                .usage("weather")
                .unitWidth(width)
                .precision(Precision::integer())
                .roundingMode(UNUM_ROUND_HALFEVEN)
                .sign(UNUM_SIGN_NEGATIVE);
        };
        // Narrow, but never so narrow that the scale's letter goes ("71°" in English).
        UErrorCode status = U_ZERO_ERROR;
        LocalizedNumberFormatter chosen = formatter(UNUM_UNIT_WIDTH_NARROW);
        // The width is tried on 20 degrees once per locale, when its formatter is made, and then
        // holds for every value.
        const QString sample = fromIcu(chosen.formatDouble(20, status).toString(status));
        if (!sample.contains(QLatin1Char('C')) && !sample.contains(QLatin1Char('F')))
            chosen = formatter(UNUM_UNIT_WIDTH_SHORT);
        found = cache.emplace(locale.name(), std::move(chosen)).first;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = found->second.formatDouble(celsius, status).toString(status);
    // The fallback does not convert: it shows Celsius even where the locale prefers Fahrenheit.
    if (U_FAILURE(status))
        return locale.toString(std::lround(celsius)) + QStringLiteral(" °C");
    return fromIcu(text);
}

QString when(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime localDate = date.toTimeZone(zone);
    const QDateTime localNow = now.toTimeZone(zone);
    const std::lock_guard lock(formattersLock);
    // Calendar days in `zone` decide, not elapsed time: 23:30 seen at 00:15 is already yesterday,
    // 45 minutes later.
    if (localDate.date() == localNow.date())
        return relativeDay(date, true, zone);
    const QDate yesterday = localNow.date().addDays(-1);
    // Two invalid dates compare equal, so an invalid yesterday must not count as a match.
    if (yesterday.isValid() && localDate.date() == yesterday)
        return relativeDay(date, false, zone);
    // Dates still to come also end here, unless they fall today; the pattern holds no year.
    return formatDate(dateFormatters(QLocale()).weekdayDate.get(), date, zone);
}

QString timeWithSeconds(const QDateTime &date, const QTimeZone &zone)
{
    const std::lock_guard lock(formattersLock);
    return formatDate(dateFormatters(QLocale()).timeWithSeconds.get(), date, zone);
}

QString dateWithSkeleton(const QDateTime &date, const QString &skeleton, const QTimeZone &zone)
{
    // One formatter per locale and skeleton, kept for the run like the others.
    static std::map<std::pair<QString, QString>, std::unique_ptr<icu::SimpleDateFormat>> cache;
    const QLocale locale;
    const std::lock_guard lock(formattersLock);
    auto found = cache.find({locale.name(), skeleton});
    if (found == cache.end()) {
        const icu::Locale loc = icuLocale(locale);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(loc, status));
        std::unique_ptr<icu::SimpleDateFormat> formatter;
        if (U_SUCCESS(status)) {
            const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
            formatter = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
            if (U_FAILURE(status))
                formatter.reset();
        }
        // A null formatter is stored as well: the skeleton is not tried again, and formatDate
        // falls back to QLocale's short format for it.
        found = cache.emplace(std::make_pair(locale.name(), skeleton), std::move(formatter)).first;
    }
    return formatDate(found->second.get(), date, zone);
}

QString uptime(double seconds)
{
    const std::int64_t n = clampedSeconds(std::trunc(seconds));
    if (n < 86400)
        return duration(int(n / 60));
    const std::int64_t days = n / 86400;
    // The minutes into the current day, cut to whole hours. For 747000 seconds, days are 8, the
    // minutes 12450 % 1440 = 930 and the hours 15: "8 d 15 h", with the last 30 minutes dropped.
    const std::int64_t hours = (n / 60 % 1440) / 60;
    //: Uptime, e.g. 8 d 15 h
    return QCoreApplication::translate("Format", "%1 d %2 h").arg(number(double(days), 0), number(double(hours), 0));
}

QString span(double seconds)
{
    // Rounded before the unit is chosen, so 59.6 becomes 60 and reads "1 min" instead of "60 s".
    const std::int64_t n = clampedSeconds(std::round(seconds));
    if (n >= 60)
        return uptime(double(n));
    // Qualified because the parameter hides the function of the same name. Negative spans read as
    // 0 s.
    return Format::seconds(double(std::max<std::int64_t>(n, 0)), 0);
}

QString rate(double bytesPerSecond)
{
    const double x = bytesPerSecond;
    // Would otherwise round to "0 KB/s" and look like no traffic at all.
    if (x > 0 && x < kilobyte / 2)
        return QStringLiteral("< ") + number(1, 0) + QStringLiteral(" KB/s");
    // Megabytes are the largest unit here, so faster rates just grow in digits; negative ones end
    // below as zero.
    if (x >= megabyte)
        return number(x / megabyte, 1) + QStringLiteral(" MB/s");
    return number(std::max(x, 0.0) / kilobyte, 0) + QStringLiteral(" KB/s");
}

QString signedBytes(double bytes)
{
    const double x = std::isnan(bytes) ? 0.0 : bytes;
    // The sign is split off because bytes() reads negative amounts as nothing. Zero gets a plus,
    // and so does NaN, taken as zero above.
    return (x >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + Format::bytes(std::round(std::fabs(x)));
}

QString calendarSpan(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    // Put in order, so that the span reads the same whichever date comes first.
    const QDate start = std::min(from, to);
    const QDate end = std::max(from, to);
    // Whole calendar units, largest first: what is left over is dropped.
    int years = 0;
    while (start.addYears(years + 1) <= end)
        ++years;
    const QDate afterYears = start.addYears(years);
    int months = 0;
    // Counts from the fixed day instead of stepping month by month, because addMonths shortens to
    // the month's end. From 31 January 2024 to 31 March, one month gives 29 February and two give
    // 31 March, so 2 months; stepping on from 29 February would lose the 31st.
    while (afterYears.addMonths(months + 1) <= end)
        ++months;
    const qint64 days = afterYears.addMonths(months).daysTo(end);

    const auto count = [](qint64 n) { return number(double(n), 0); };
    // Only the largest unit that is not zero is told: 1 year and 11 months read "1 year".
    if (years > 0) {
        return years == 1 ? QCoreApplication::translate("Format", "1 year")
                          : QCoreApplication::translate("Format", "%1 years").arg(count(years));
    }
    if (months > 0) {
        return months == 1 ? QCoreApplication::translate("Format", "1 month")
                           : QCoreApplication::translate("Format", "%1 months").arg(count(months));
    }
    // Years and months are both zero here, so `days` is the whole span: 17 days give 17 / 7 = 2
    // and read "2 weeks", while the same date twice reads "0 days".
    if (days >= 7) {
        return days / 7 == 1 ? QCoreApplication::translate("Format", "1 week")
                             : QCoreApplication::translate("Format", "%1 weeks").arg(count(days / 7));
    }
    return days == 1 ? QCoreApplication::translate("Format", "1 day")
                     : QCoreApplication::translate("Format", "%1 days").arg(count(days));
}

QString monthAndYear(const QDate &date)
{
    const QLocale locale;
    const std::lock_guard lock(formattersLock);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale loc = icuLocale(locale);
    // Made anew at each call, unlike the cached formatters above, so this costs more than the
    // other date functions.
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern = generator->getBestPattern(u"yMMMM", status);
        icu::SimpleDateFormat formatter(pattern, loc, status);
        if (U_SUCCESS(status)) {
            // Noon UTC of the day, read in UTC: the same calendar day in every zone.
            formatter.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
            icu::UnicodeString text;
            formatter.format(UDate(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), text);
            return fromIcu(text);
        }
    }
    // Reached when either ICU step failed; the order of month and year is then fixed, whatever the
    // locale's custom.
    return locale.toString(date, QStringLiteral("MMMM yyyy"));
}

} // namespace Orlicat::Format
