/*
 * Checks how a snapshot of the computer's state becomes the headline, freshness text, rows, lines
 * and link of a widget. Time, snapshot and Portuguese texts are all fixed in code, so neither the
 * clock nor a translation file takes part. Most tests start from fixture(), where all pillars are
 * normal, change the few fields they are about and build the presentation again to see the effect.
 * The room for rows and for lines is passed in as two numbers, in that order.
 */
#include "Shared/WidgetPresentation.h"

#include "support/TestSupport.h"

#include <QTimeZone>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestSupport::ScopedTimeZone;

namespace {

// Stands in for the current time, so that ages can sit exactly on a boundary. It falls in January
// 2027.
const QDateTime presentationNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Portuguese texts of the widget, as its .qm file would give them.
class PortugueseTexts final : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int n) const override
    {
        // An empty result means no translation, and other contexts are left to that.
        if (qstrcmp(context, "WidgetPresentation") != 0)
            return {};
        const QHash<QByteArray, QString> texts{
            {"Updated just now", QStringLiteral("Atualizado agora")},
            {"No new reading since %1", QStringLiteral("Sem nova leitura desde %1")},
            {"Orlicat is closed · last reading: %1", QStringLiteral("O Orlicat está fechado · última leitura: %1")},
            {"No reading yet", QStringLiteral("Ainda sem leitura")},
        };
        // The form is chosen by n, and %n stays in the text to be filled in later. An n of 1 takes
        // the form without the full stop, which is what the 60 s case below expects.
        if (qstrcmp(source, "Updated %n min ago") == 0)
            return n == 1 ? QStringLiteral("Atualizado há %n min") : QStringLiteral("Atualizado há %n min.");
        return texts.value(source);
    }
};

WidgetTranslations translations()
{
    WidgetTranslations texts;
    texts.add(QStringLiteral("pt"), std::make_shared<PortugueseTexts>());
    return texts;
}

WidgetSnapshot::Pillar row(const char *id, SnapshotLevel level)
{
    return {id, QString::fromLatin1(id).toUpper(), "sym", level, "state"};
}

// The seven pillars in their usual order, all normal unless changed.
WidgetSnapshot fixture(const QString &language = QStringLiteral("en"))
{
    WidgetSnapshot s;
    s.readAt = presentationNow;
    s.language = language;
    s.sentence = QStringLiteral("Everything looks fine.");
    // The order matters: tests below change pillars by index, 1 for cpu and 5 for battery, and
    // removeLast() drops thermal.
    for (const char *id : {"network", "cpu", "memory", "disk", "gpu", "battery", "thermal"})
        s.pillars.append(row(id, SnapshotLevel::normal));
    s.values = {{"network", "Internet", "12 ms"}, {"cpu", "Processor", "8%"}, {"memory", "Memory", "40%"},
                {"disk", "Disk", "1 GB"}};
    return s;
}

QStringList ids(const QList<WidgetPresentation::Line> &lines)
{
    QStringList out;
    for (const auto &line : lines)
        out.append(line.id);
    return out;
}

} // namespace

TEST(WidgetPresentation, NoSnapshotInvitesToOpen)
{
    for (const int limit : {0, 4}) {
        const WidgetPresentation p(std::nullopt, presentationNow, limit, limit, translations());
        EXPECT_FALSE(p.hasData);
        EXPECT_FALSE(p.isCurrent);
        EXPECT_EQ(p.headline, "Open Orlicat to see your computer here.");
        // Without a snapshot there is no language to follow, so the English text appears although
        // Portuguese ones are registered.
        EXPECT_EQ(p.freshness, "No reading yet");
        EXPECT_TRUE(p.rows.isEmpty());
        EXPECT_TRUE(p.lines.isEmpty());
        EXPECT_FALSE(p.large);
        EXPECT_EQ(p.route, WidgetRoute::overview());
        EXPECT_EQ(p.level, SnapshotLevel::normal);
    }
}

TEST(WidgetPresentation, FreshnessInEnglishAndPortuguese)
{
    const ScopedTimeZone zone("UTC");
    struct Case
    {
        double age;
        bool closed;
        const char *language;
        QString expected; // %1: the clock text of the reading in its language
        bool current;
    };
    // Ages are in seconds. Below 60 the reading is just now, then minutes are rounded down, so 119
    // gives 1 min. A reading is current up to and including 1800; half a second later the clock
    // time replaces the age. A closed application is not current even with a reading 10 s old.
    const Case cases[] = {
        {0, false, "en", "Updated just now", true},
        {59.9, false, "en", "Updated just now", true},
        {-30, false, "en", "Updated just now", true}, // a reading from the future counts as new
        {60, false, "en", "Updated 1 min ago", true},
        {119, false, "en", "Updated 1 min ago", true},
        {1800, false, "en", "Updated 30 min ago", true},
        {1800.5, false, "en", "No new reading since %1", false},
        {10, true, "en", "Orlicat is closed · last reading: %1", false},
        {0, false, "pt", "Atualizado agora", true},
        {60, false, "pt", "Atualizado há 1 min", true},
        {10, true, "pt", "O Orlicat está fechado · última leitura: %1", false},
        {0, false, "xx", "Updated just now", true}, // a language without texts falls back to English
    };
    for (const Case &c : cases) {
        WidgetSnapshot s = fixture(QString::fromLatin1(c.language));
        // Milliseconds keep the fraction: 1800.5 becomes 1800500 ms, while whole seconds would
        // turn that case into the one before it. A negative age moves the reading past
        // presentationNow.
        s.readAt = presentationNow.addMSecs(-qint64(c.age * 1000));
        s.appClosed = c.closed;
        const WidgetPresentation p(s, presentationNow, 4, 2, translations());
        const QString clock = WidgetPresentation::timeText(s.readAt, presentationNow, s.language);
        // Only texts with a %1 take the clock text; arg() on the others would find no place for it
        // and print a warning.
        EXPECT_EQ(p.freshness, c.expected.contains(u"%1") ? c.expected.arg(clock) : c.expected) << c.age << " " << c.language;
        EXPECT_EQ(p.isCurrent, c.current) << c.age << " " << c.language;
        EXPECT_TRUE(p.hasData);
    }
}

TEST(WidgetPresentation, TimeTextFollowsTheSnapshotLanguageAndTheLocalDay)
{
    // Lisbon is one hour ahead of UTC in June, so a text made from UTC would show 08:05 and fail.
    // The zone must be set before the local times below are built.
    const ScopedTimeZone zone("Europe/Lisbon");
    const QDateTime morning = QDateTime(QDate(2026, 6, 10), QTime(9, 5), Qt::LocalTime);
    const QDateTime evening = morning.addSecs(12 * 3600);
    EXPECT_EQ(WidgetPresentation::timeText(morning, evening, "en"), QLocale("en").toString(QTime(9, 5), QLocale::ShortFormat));
    EXPECT_EQ(WidgetPresentation::timeText(morning, evening, "pt"), "09:05");
    // On the next local day the time alone would be ambiguous, so the day must appear too. Only
    // the 10 and the time are looked for, which leaves the date format to the locale.
    const QString older = WidgetPresentation::timeText(morning, morning.addDays(1), "pt");
    EXPECT_TRUE(older.contains("09:05")) << older.toStdString();
    EXPECT_TRUE(older.contains("10")) << older.toStdString();
}

TEST(WidgetPresentation, RowsLinesAndRouteFollowSeverity)
{
    WidgetSnapshot s = fixture();
    // All normal: the first values, no symbol, level normal; route overview.
    WidgetPresentation p(s, presentationNow, 4, 2, translations());
    EXPECT_EQ(ids(p.rows), (QStringList{"network", "cpu", "memory", "disk"}));
    EXPECT_EQ(ids(p.lines), (QStringList{"network", "cpu"}));
    EXPECT_EQ(p.lines[0].symbol, std::nullopt);
    EXPECT_EQ(p.lines[0].route, WidgetRoute::pillarRoute("network"));
    EXPECT_EQ(p.route, WidgetRoute::overview());

    s.pillars[5].level = SnapshotLevel::critical; // battery
    s.pillars[1].level = SnapshotLevel::warning;  // cpu
    p = WidgetPresentation(s, presentationNow, 4, 2, translations());
    // Severity decides which rows stay, but not their order: battery takes the place of disk, a
    // normal pillar, and still follows memory. Lines are sorted by severity, so the critical
    // battery comes before cpu.
    EXPECT_EQ(ids(p.rows), (QStringList{"network", "cpu", "memory", "battery"}));
    EXPECT_EQ(ids(p.lines), (QStringList{"battery", "cpu"}));
    EXPECT_EQ(p.level, SnapshotLevel::critical);
    EXPECT_EQ(p.route, WidgetRoute::pillarRoute("battery"));
    EXPECT_EQ(p.headline, s.sentence);

    // One problem: only that line, even with room for more.
    s.pillars[5].level = SnapshotLevel::normal;
    p = WidgetPresentation(s, presentationNow, 4, 5, translations());
    EXPECT_EQ(ids(p.lines), QStringList{"cpu"});
    EXPECT_EQ(WidgetPresentation(s, presentationNow, 0, 0, translations()).lines, QList<WidgetPresentation::Line>{});

    // A closed application: not current, so no pillar route, tip or event.
    s.appClosed = true;
    // The cpu is still at warning and there is now advice to show, so a current snapshot would
    // have a pillar to link to and a tip.
    s.activeAdvice = QStringLiteral("Quit Foo");
    p = WidgetPresentation(s, presentationNow, 4, 2, translations());
    EXPECT_EQ(p.route, WidgetRoute::overview());
    EXPECT_EQ(p.large->tip, std::nullopt);
}

TEST(WidgetPresentation, LargeContent)
{
    WidgetSnapshot s = fixture();
    s.activeAdvice = QStringLiteral("Quit Foo");
    WidgetPresentation::Large large(s, true);
    EXPECT_EQ(large.rows.size(), 7);
    EXPECT_EQ(large.rowSpacing, 6.0);
    EXPECT_EQ(large.tip, "Quit Foo");
    EXPECT_EQ(large.lastEvent, std::nullopt);
    EXPECT_EQ(large.tipLineLimit, 4);
    EXPECT_EQ(large.eventLineLimit, 2);

    // Two things change before the next build: an event appears, and thermal goes, leaving six
    // rows. The spacing grows from 6 to 8 and the tip gives up one of its four lines.
    s.lastEventSentence = QStringLiteral("Slow · now");
    s.pillars.removeLast();
    large = WidgetPresentation::Large(s, true);
    EXPECT_EQ(large.rowSpacing, 8.0);
    EXPECT_EQ(large.tipLineLimit, 3);

    // An empty text counts as none, so no blank tip or event is shown.
    s.activeAdvice = QString();
    s.lastEventSentence = QString();
    large = WidgetPresentation::Large(s, true);
    EXPECT_EQ(large.tip, std::nullopt);
    EXPECT_EQ(large.lastEvent, std::nullopt);
}
