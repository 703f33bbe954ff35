/*
 * Checks the enumerations kept in the settings and the functions that store, read, label and
 * compute with them. Most tests compare them with literal tables written here, so a renamed or
 * reordered case fails even when the code under test agrees with itself. The small helpers turn an
 * enumeration into the list of its raw values, and a literal into a list to compare it with. The
 * language tests write to a UserDefaults in a temporary folder, and there the order of calls
 * matters, because the launch language is fixed at its first read.
 */
#include "Alerts/Pillar.h"
#include "Intents/AppPage.h"
#include "Readings/SpeedTestResult.h"
#include "Settings/AppLanguage.h"
#include "Settings/SettingsEnums.h"
#include "Settings/SettingsKey.h"

#include "support/StoredNames.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages; this file's own, hence static.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Orlicat;

namespace {

// The raw values of every case, in declaration order.
template <typename E>
QStringList rawValues()
{
    QStringList raw;
    for (const E e : allCases<E>())
        raw.append(rawValue(e));
    return raw;
}

// fromRaw gives an optional, so a raw value that is not read back compares unequal to its case and
// fails. The message needs a QString, so AlertLevel, which is read from integers, is checked by
// hand below.
template <typename E>
void expectRoundTrip()
{
    for (const E e : allCases<E>())
        EXPECT_EQ(fromRaw<E>(rawValue(e)), e) << rawValue(e).toStdString();
}

QStringList split(const char *commaSeparated)
{
    return QString::fromLatin1(commaSeparated).split(QLatin1Char(','));
}

} // namespace

// The stored forms are part of the settings file: they must not drift.
TEST(SettingsEnums, StoredFormsInDisplayOrder)
{
    EXPECT_EQ(rawValues<MenuBarMetric>(),
              split("none,cpu,memory,latency,network,disk,gpu,battery,temperature,diskFree"));
    // inline is a C++ keyword, so the enumerator is inline_ while the stored text has no
    // underscore. Name and text differ, which keeps MenuBarStyle out of the by-name test below.
    EXPECT_EQ(rawValues<MenuBarStyle>(), split("inline,stacked"));
    EXPECT_EQ(rawValues<UIMode>(), split("simple,advanced"));
    EXPECT_EQ(rawValues<DashboardSection>(), split("network,cpu,memory,disk,gpu,battery,thermal,processes,events"));
    EXPECT_EQ(rawValues<ProcessSort>(), split("cpu,memory,network,disk,energy"));
    EXPECT_EQ(rawValues<TimeRange>(), split("1m,5m,1h,24h,7d"));
    EXPECT_EQ(rawValues<AppLanguage>(), split("system,en,pt,es"));
    expectRoundTrip<MenuBarMetric>();
    expectRoundTrip<MenuBarStyle>();
    expectRoundTrip<UIMode>();
    expectRoundTrip<DashboardSection>();
    expectRoundTrip<ProcessSort>();
    expectRoundTrip<TimeRange>();

    // menuBarMetric falls back to none for a text it does not know, where fromRaw gives nullopt.
    // Matching is case-sensitive, so the capital in Latency is enough to miss.
    EXPECT_EQ(menuBarMetric(QStringLiteral("Latency")), MenuBarMetric::none);
    EXPECT_EQ(menuBarMetric(QString()), MenuBarMetric::none);
    EXPECT_EQ(fromRaw<TimeRange>(QStringLiteral("24h")), TimeRange::day);
    EXPECT_EQ(fromRaw<TimeRange>(QStringLiteral("1d")), std::nullopt);

    // 2 is the last valid raw level. 3 and -1 must be refused, not cast to a level that does not
    // exist.
    EXPECT_EQ(fromRaw<AlertLevel>(2), AlertLevel::critical);
    EXPECT_EQ(fromRaw<AlertLevel>(3), std::nullopt);
    EXPECT_EQ(fromRaw<AlertLevel>(-1), std::nullopt);
    EXPECT_LT(AlertLevel::normal, AlertLevel::warning);
    EXPECT_LT(AlertLevel::warning, AlertLevel::critical);
    EXPECT_EQ(std::max({AlertLevel::warning, AlertLevel::critical, AlertLevel::normal}), AlertLevel::critical);
}

// The enumerations whose stored texts are their enumerators' names: settings,
// stored speed-test results and page links keep reading as they were written.
TEST(SettingsEnums, EveryNameStoredByNameReadsBackAndNothingElseDoes)
{
    using TestSupport::expectStoredNames;
    expectStoredNames<MenuBarMetric>(split("none,cpu,memory,latency,network,disk,gpu,battery,temperature,diskFree"));
    expectStoredNames<UIMode>(split("simple,advanced"));
    expectStoredNames<DashboardSection>(split("network,cpu,memory,disk,gpu,battery,thermal,processes,events"));
    expectStoredNames<ProcessSort>(split("cpu,memory,network,disk,energy"));
    expectStoredNames<AppLanguage>(split("system,en,pt,es"));
    expectStoredNames<SpeedTestEngine>(split("apple,mlab"));
    expectStoredNames<Pillar>(split("network,cpu,memory,disk,gpu,battery,thermal"));
    // The two literals join into one string; the comma ending the first keeps summary and
    // processes apart.
    expectStoredNames<AppPage>(split("overview,network,cpu,memory,disk,gpu,battery,thermal,events,summary,"
                                     "processes,computer,devices,settings"));
    EXPECT_EQ(allPages(), allCases<AppPage>());
    EXPECT_EQ(appPage(u"devices"), AppPage::devices);
    EXPECT_EQ(appPage(u"Devices"), std::nullopt);
}

TEST(SettingsEnums, PacketLossLevel)
{
    // Fewer than two lost pings give normal. From two on, a loss at or above the limit is a
    // warning, and critical starts at the larger of 25 and 1.5 times the limit. For limit 2 that
    // is 25, since 1.5 × 2 is only 3; for limit 20 it is 30. An unknown loss is normal, but 0
    // against a limit of 0 reaches the limit and warns.
    const QList<std::tuple<std::optional<double>, double, int, AlertLevel>> cases{
        // loss, limit, lost pings, level
        {50, 2, 1, AlertLevel::normal}, // one lost probe never raises a level
        {50, 2, 2, AlertLevel::critical},
        {3, 2, 3, AlertLevel::warning},
        {2, 2, 3, AlertLevel::warning},
        {1.9, 2, 3, AlertLevel::normal},
        {24.9, 2, 3, AlertLevel::warning}, // critical needs 25, not 3
        {25, 2, 3, AlertLevel::critical},
        {29, 20, 5, AlertLevel::warning}, // 1.5 × 20 = 30
        {30, 20, 5, AlertLevel::critical},
        {std::nullopt, 2, 5, AlertLevel::normal},
        {0, 0, 5, AlertLevel::warning},
    };
    for (const auto &[loss, limit, lost, level] : cases) {
        EXPECT_EQ(alertLevelForLoss(loss, limit, lost), level)
            << "loss " << loss.value_or(-1) << " limit " << limit << " lost " << lost;
    }
}

TEST(SettingsEnums, DashboardSectionOrderAndHidden)
{
    using S = DashboardSection;
    EXPECT_EQ(DashboardSections::defaultOrder(), QStringLiteral("network,cpu,memory,disk,gpu,battery,thermal,processes,events"));
    EXPECT_EQ(DashboardSections::encode({S::events, S::cpu}), QStringLiteral("events,cpu"));
    EXPECT_EQ(DashboardSections::encode({}), QString());

    // Each result holds all nine sections once. Empty and unknown pieces are skipped, the first of
    // two equal names counts, and sections the text lacks follow in the default order. The first
    // row thus keeps events and cpu, then adds the other seven from network on.
    const QList<std::pair<QString, QList<S>>> orders{
        {QStringLiteral("events,,cpu,bogus,cpu"),
         {S::events, S::cpu, S::network, S::memory, S::disk, S::gpu, S::battery, S::thermal, S::processes}},
        {QString(),
         {S::network, S::cpu, S::memory, S::disk, S::gpu, S::battery, S::thermal, S::processes, S::events}},
        {QStringLiteral(" cpu,events"), // pieces are not trimmed
         {S::events, S::network, S::cpu, S::memory, S::disk, S::gpu, S::battery, S::thermal, S::processes}},
        {DashboardSections::defaultOrder(), DashboardSections::order(QString())},
    };
    for (const auto &[stored, expected] : orders)
        EXPECT_EQ(DashboardSections::order(stored), expected) << stored.toStdString();

    EXPECT_TRUE(DashboardSections::hidden(QString()).isEmpty());
    // Unlike order(), nothing is filled in for names the text lacks: only the known ones count,
    // and a repeated gpu merges in the set.
    EXPECT_EQ(DashboardSections::hidden(QStringLiteral("gpu,,x,battery,gpu")), (QSet<S>{S::gpu, S::battery}));
}

TEST(SettingsEnums, TimeRangeBucketsAndDomain)
{
    const QList<std::tuple<TimeRange, int, int>> table{
        {TimeRange::oneMinute, 60, 1}, {TimeRange::fiveMinutes, 300, 3}, {TimeRange::oneHour, 3600, 30},
        {TimeRange::day, 86400, 60},   {TimeRange::week, 604800, 300},
    };
    for (const auto &[range, spanSeconds, bucketSeconds] : table) {
        EXPECT_EQ(span(range), spanSeconds);
        EXPECT_EQ(bucket(range), bucketSeconds);
    }

    // Seconds since 1 January 2001 UTC of the form 3k + 1.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime now = reference.addSecs(3 * 250'000'000 + 1);
    // The qualifier is needed: the new variable is already in scope in its own initialiser and
    // would hide the function.
    const DateInterval domain = Orlicat::domain(TimeRange::fiveMinutes, now);
    // The end is rounded down to a whole bucket of 3 s, here from 750000001 to 750000000, and the
    // start lies a full span before that.
    EXPECT_EQ(domain.end, now.addSecs(-1));
    EXPECT_EQ(domain.start.secsTo(domain.end), 300);

    // Both times fall in the same 3 s bucket: 750000001 plus 1.999 is still below 750000003. Two
    // full seconds reach that boundary, so the number changes.
    EXPECT_EQ(quantum(TimeRange::fiveMinutes, now), quantum(TimeRange::fiveMinutes, now.addMSecs(1999)));
    EXPECT_NE(quantum(TimeRange::fiveMinutes, now), quantum(TimeRange::fiveMinutes, now.addSecs(2)));
    EXPECT_EQ(quantum(TimeRange::oneMinute, reference), 0);
    // Half a second before the reference is -0.5 buckets. Truncation would give 0, the number of
    // the first bucket after the reference, and the two would look the same.
    EXPECT_EQ(quantum(TimeRange::oneMinute, reference.addMSecs(-500)), -1); // floor, not truncation
    EXPECT_EQ(quantum(TimeRange::week, reference.addSecs(-1)), -1);
}

TEST(AppLanguage, FirstEntryOfTheStoredListDecides)
{
    // Only the first entry is looked at, and what follows its hyphen or underscore is ignored, so
    // pt-BR and pt_BR both give pt. An unsupported first entry gives system even with pt behind
    // it.
    const QList<std::pair<QVariant, AppLanguage>> cases{
        {QVariant(), AppLanguage::system},
        {QStringList{}, AppLanguage::system},
        {QStringLiteral("pt"), AppLanguage::system}, // not a list
        {QStringList{QStringLiteral("pt-BR"), QStringLiteral("en")}, AppLanguage::pt},
        {QStringList{QStringLiteral("pt_BR")}, AppLanguage::pt},
        {QStringList{QStringLiteral("en")}, AppLanguage::en},
        {QStringList{QStringLiteral("es-419")}, AppLanguage::es},
        {QStringList{QStringLiteral("fr"), QStringLiteral("pt")}, AppLanguage::system},
    };
    for (const auto &[stored, language] : cases) {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
        // An invalid value stands for a key that was never set, so nothing is written for it.
        if (stored.isValid())
            defaults.setValue(SettingsKey::languages, stored);
        EXPECT_EQ(currentAppLanguage(defaults), language) << stored.toString().toStdString();
    }

    // A registered list is no choice of the user's.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    // Registered values answer ordinary reads, so currentAppLanguage has to tell them from stored
    // ones, or es would come back here.
    defaults.registerDefaults({{SettingsKey::languages, QStringList{QStringLiteral("es")}}});
    EXPECT_EQ(currentAppLanguage(defaults), AppLanguage::system);
}

TEST(AppLanguage, ApplyStoresTheChoiceForTheNextLaunch)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    for (const AppLanguage language : allCases<AppLanguage>()) {
        apply(language, defaults);
        EXPECT_EQ(currentAppLanguage(defaults), language);
    }
    // Choosing system removes the key instead of storing a list. The loop began with system and
    // ended with es, so this call is the one that has a list to remove.
    apply(AppLanguage::system, defaults);
    EXPECT_FALSE(defaults.value(SettingsKey::languages).isValid());

    // The language of this run is the store's at the first look and does not
    // follow a later choice.
    apply(AppLanguage::pt, defaults);
    // This has to be the first look in this test: made before pt was applied, it would have found
    // system.
    EXPECT_EQ(appLanguageAtLaunch(defaults), AppLanguage::pt);
    apply(AppLanguage::es, defaults);
    EXPECT_EQ(appLanguageAtLaunch(defaults), AppLanguage::pt);
    EXPECT_EQ(currentAppLanguage(defaults), AppLanguage::es);
}

TEST(SettingsEnums, LabelsAreTranslatedWhenRead)
{
    EXPECT_EQ(label(AlertLevel::warning), QStringLiteral("Attention"));
    EXPECT_EQ(widestText(MenuBarMetric::disk), QStringLiteral("9999R 9999W"));
    EXPECT_EQ(label(MenuBarStyle::inline_), QStringLiteral("Side by side"));

    const QList<std::pair<QLocale, QStringList>> languages{
        {QLocale(QLocale::Portuguese, QLocale::Brazil),
         {QStringLiteral("Atenção"), QStringLiteral("Memória"), QStringLiteral("Lado a lado")}},
        {QLocale(QLocale::Spanish, QLocale::Spain),
         {QStringLiteral("Atención"), QStringLiteral("Memoria"), QStringLiteral("Lado a lado")}},
    };
    for (const auto &[locale, expected] : languages) {
        // The warning and style labels were already read in English above, so a label that kept
        // its first text instead of looking it up on each call would fail here.
        TestSupport::ScopedLanguage language(locale);
        EXPECT_EQ(label(AlertLevel::warning), expected[0]);
        EXPECT_EQ(label(DashboardSection::memory), expected[1]);
        EXPECT_EQ(label(MenuBarStyle::inline_), expected[2]);
        // Fixed texts stay as they are.
        EXPECT_EQ(label(MenuBarMetric::cpu), QStringLiteral("CPU"));
        EXPECT_EQ(shortLabel(MenuBarMetric::latency), QStringLiteral("PING"));
        EXPECT_EQ(label(DashboardSection::gpu), QStringLiteral("GPU"));
    }
}
