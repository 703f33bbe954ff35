/*
 * Checks the text users read for numbers, sizes, rates, durations, temperatures and dates, mostly
 * through tables that pair a formatted value with its exact expected string. Functions that take
 * no locale follow the language set by a ScopedLanguage, so it must exist before the call, even
 * when the call sits in a table's initialiser. Temperatures are handed their locale, and dates
 * their current time and zone, so those results do not hang on the machine's clock.
 */
#include "Core/Format.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::ScopedLanguage;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale british(QLocale::English, QLocale::UnitedKingdom);
const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// Spelled out by code point, since it looks like a plain space in a literal but does not compare
// equal to one.
const QString nnbsp = QStringLiteral("\u202F"); // ICU's space before AM/PM
// Expected from signedBytes alone; the negative numbers and temperatures below keep the ASCII
// hyphen.
const QString minus = QStringLiteral("\u2212");

struct TextCase
{
    QLocale locale;
    QString actual;
    QString expected;
};

} // namespace

// The tie rows use values a double holds exactly: 0.125 goes down to 0.12 and 0.375 up to 0.38,
// each to the even last digit. -0.4 rounds to zero and must lose its sign.
TEST(Format, NumbersRoundTiesToEvenAndFollowTheLocale)
{
    struct Case
    {
        QLocale locale;
        double value;
        int decimals;
        const char *expected;
    };
    const Case cases[] = {
        {english, 2.5, 0, "2"},
        {english, 3.5, 0, "4"},
        {english, 0.125, 2, "0.12"},
        {english, 0.375, 2, "0.38"},
        {english, -0.4, 0, "0"},
        {english, -2.56, 1, "-2.6"},
        {english, 1234567.5, 0, "1,234,568"},
        {english, 1234.5, 2, "1,234.50"},
        {portuguese, 1234567.5, 0, "1.234.568"},
        {portuguese, 1234.5, 2, "1.234,50"},
        // Spanish leaves four-digit numbers ungrouped but groups longer ones.
        {spanish, 1234, 0, "1234"},
        {spanish, 1234567, 0, "1.234.567"},
    };
    for (const Case &c : cases) {
        ScopedLanguage language(c.locale);
        EXPECT_EQ(Format::number(c.value, c.decimals), QString::fromUtf8(c.expected))
            << c.locale.name().toStdString() << " " << c.value;
    }
}

// The raw byte count picks the unit and rounding comes after, so 999,999 bytes read 1,000 KB while
// one byte more reads 1 MB. Units are powers of 1000, with no decimals for KB and MB, one for GB
// and two for TB.
TEST(Format, StorageChoosesTheUnitBeforeRounding)
{
    struct Case
    {
        QLocale locale;
        std::uint64_t bytes;
        const char *expected;
    };
    const Case cases[] = {
        {english, 0, "0 KB"},
        {english, 499, "0 KB"},
        {english, 999, "1 KB"},
        {english, 999'999, "1,000 KB"},
        {english, 1'000'000, "1 MB"},
        {english, 999'999'999, "1,000 MB"},
        {english, 1'500'000'000, "1.5 GB"},
        {english, 2'500'000'000'000, "2.50 TB"},
        {english, UINT64_MAX, "18,446,744.07 TB"},
        {portuguese, 999'999, "1.000 KB"},
        {portuguese, 1'500'000'000, "1,5 GB"},
        {portuguese, 2'500'000'000'000, "2,50 TB"},
    };
    for (const Case &c : cases) {
        ScopedLanguage language(c.locale);
        EXPECT_EQ(Format::bytes(c.bytes), QString::fromUtf8(c.expected)) << c.bytes;
    }
}

// duration takes minutes, while uptime and span take seconds. uptime drops the unfinished minute,
// so 59.9 reads 0 min; span rounds to whole seconds first, so 59.5 becomes 60 and reads 1 min.
// From a day up only days and hours are left: 90061 seconds, a day, an hour, a minute and a
// second, read 1 d 1 h.
TEST(Format, DurationsUptimesAndSpans)
{
    const std::pair<QString, const char *> cases[] = {
        {Format::duration(0), "0 min"},
        {Format::duration(59), "59 min"},
        {Format::duration(60), "1 h 0 min"},
        {Format::duration(135), "2 h 15 min"},
        {Format::uptime(86400 - 1), "23 h 59 min"},
        {Format::uptime(86400), "1 d 0 h"},
        {Format::uptime(8 * 86400 + 15 * 3600 + 59 * 60 + 0.9), "8 d 15 h"},
        {Format::uptime(59.9), "0 min"},
        {Format::span(0.4), "0 s"},
        {Format::span(-3), "0 s"},
        {Format::span(0.5), "1 s"},
        {Format::span(42), "42 s"},
        {Format::span(59.4), "59 s"},
        {Format::span(59.5), "1 min"},
        {Format::span(90061), "1 d 1 h"},
        {Format::span(std::numeric_limits<double>::quiet_NaN()), "0 s"},
    };
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, QString::fromUtf8(expected));
}

// Seconds, minutes, hours and days read alike, each a number, a space and its
// unit, with the language's decimal sign.
TEST(Format, DurationsOfEveryLengthShareOneFormInEachLanguage)
{
    const struct
    {
        QLocale locale;
        // The one column that differs between rows, as only fractional seconds carry a decimal
        // sign.
        const char *tenthsOfSeconds;
        const char *minutes;
        const char *hours;
        const char *days;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.5 s", "16 min", "2 h 15 min", "8 d 15 h"},
        {portuguese, "1,5 s", "16 min", "2 h 15 min", "8 d 15 h"},
        {spanish, "1,5 s", "16 min", "2 h 15 min", "8 d 15 h"},
    };
    for (const auto &c : cases) {
        ScopedLanguage language(c.locale);
        EXPECT_EQ(Format::seconds(1.5, 1), QString::fromUtf8(c.tenthsOfSeconds));
        EXPECT_EQ(Format::span(16 * 60), QString::fromUtf8(c.minutes));
        EXPECT_EQ(Format::duration(135), QString::fromUtf8(c.hours));
        EXPECT_EQ(Format::uptime(8 * 86400 + 15 * 3600), QString::fromUtf8(c.days));
    }
}

// signedBytes rounds to whole bytes before it picks the unit: 999999999.6 becomes 1,000,000,000
// and reads +1.0 GB. Zero takes a plus sign.
TEST(Format, RatesAndSignedBytes)
{
    const QString lessThanOne = QStringLiteral("< 1 KB/s");
    {
        ScopedLanguage language(english);
        // Built after the language is set, because each row formats its value while the table is
        // initialised.
        const std::pair<QString, QString> cases[] = {
            {Format::rate(0), QStringLiteral("0 KB/s")},
            {Format::rate(100), lessThanOne},
            {Format::rate(499), lessThanOne},
            {Format::rate(500), QStringLiteral("0 KB/s")}, // 0.5 rounds to even
            {Format::rate(1023), QStringLiteral("1 KB/s")},
            {Format::rate(999999), QStringLiteral("1,000 KB/s")},
            {Format::rate(1e6), QStringLiteral("1.0 MB/s")},
            {Format::rate(1048576), QStringLiteral("1.0 MB/s")},
            {Format::signedBytes(0), QStringLiteral("+0 KB")},
            {Format::signedBytes(5e6), QStringLiteral("+5 MB")},
            {Format::signedBytes(-1.5e9), minus + QStringLiteral("1.5 GB")},
            {Format::signedBytes(1073741824), QStringLiteral("+1.1 GB")},
            {Format::signedBytes(999999999.6), QStringLiteral("+1.0 GB")}, // rounds up into GB
        };
        for (const auto &[actual, expected] : cases)
            EXPECT_EQ(actual, expected);
    }
    ScopedLanguage language(portuguese);
    EXPECT_EQ(Format::rate(2.25e6), QStringLiteral("2,2 MB/s"));
    EXPECT_EQ(Format::signedBytes(-1.5e9), minus + QStringLiteral("1,5 GB"));
}

// Conversion comes before rounding: 21.4 °C is 70.52 °F and reads 71°F, while rounding to 21 first
// would give 69.8 and read 70°F. 21.5 and 22.5 both land on the even 22.
TEST(Format, TemperatureUsesTheLocalesPreferredScale)
{
    const TextCase cases[] = {
        {english, Format::temperature(21.4, english), QStringLiteral("71°F")},
        {english, Format::temperature(-40, english), QStringLiteral("-40°F")},
        {british, Format::temperature(21.5, british), QStringLiteral("22°C")},
        {british, Format::temperature(22.5, british), QStringLiteral("22°C")},
        {portuguese, Format::temperature(-3.6, portuguese), QStringLiteral("-4 °C")},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.locale.name().toStdString();
}

// Calendar days decide the wording, not elapsed hours: lateYesterday is under 16 hours before now,
// yet reads Yesterday. A date one day ahead falls to the weekday form.
TEST(Format, WhenNamesTodayAndYesterdayAndOtherwiseTheWeekday)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 30), utc); // a Thursday
    const QDateTime lateYesterday(QDate(2026, 3, 11), QTime(23, 59), utc);
    {
        ScopedLanguage language(english);
        EXPECT_EQ(Format::when(now.addSecs(-3600), now, utc), QStringLiteral("Today, 2:30") + nnbsp + QStringLiteral("PM"));
        EXPECT_EQ(Format::when(lateYesterday, now, utc), QStringLiteral("Yesterday, 11:59") + nnbsp + QStringLiteral("PM"));
        EXPECT_EQ(Format::when(now.addDays(-2), now, utc), QStringLiteral("Tue, Mar 10, 3:30") + nnbsp + QStringLiteral("PM"));
        EXPECT_EQ(Format::when(now.addDays(1), now, utc), QStringLiteral("Fri, Mar 13, 3:30") + nnbsp + QStringLiteral("PM"));
    }
    {
        ScopedLanguage language(portuguese);
        EXPECT_EQ(Format::when(now.addSecs(-3600), now, utc), QStringLiteral("Hoje, 14:30"));
        EXPECT_EQ(Format::when(lateYesterday, now, utc), QStringLiteral("Ontem, 23:59"));
        EXPECT_EQ(Format::when(now.addDays(-2), now, utc), QStringLiteral("ter., 10 de mar., 15:30"));
    }
    // Days are the user's days: 04:00 UTC on the 11th is still the evening of
    // the 10th in São Paulo, and "now" (01:00 UTC on the 12th) is the 11th there.
    ScopedLanguage language(british);
    const QTimeZone saoPaulo("America/Sao_Paulo");
    ASSERT_TRUE(saoPaulo.isValid());
    const QDateTime nowUtc(QDate(2026, 3, 12), QTime(1, 0), utc);
    const QDateTime date(QDate(2026, 3, 11), QTime(4, 0), utc);
    // São Paulo is three hours behind UTC on these dates, so date is 01:00 and nowUtc 22:00, both
    // on the 11th, hence Today. In UTC they fall on the 11th and 12th, hence Yesterday.
    EXPECT_EQ(Format::when(date, nowUtc, saoPaulo), QStringLiteral("Today, 01:00"));
    EXPECT_EQ(Format::when(date, nowUtc, utc), QStringLiteral("Yesterday, 04:00"));
}
