// The weekly summary: the note and figures for how far the history reaches,
// the area table, and the page on a store with a fixture event log, whose
// worst moment and areas open the events filtered to their area.

#include "Alerts/AlertEngine.h"
#include "History/HistoryStore.h"
#include "History/HistoryTestSupport.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WeeklySummaryModel.h"
#include "UI/Window/WeeklySummaryPage.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"
#include "Monitors/Processes/ProcessControl.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// A fixed noon in UTC: the expected dates and intervals do not shift with the day or the time zone
// in which the tests run.
const QDateTime summaryNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
constexpr qint64 day = 86400;

// Builds one week with all its problems on the CPU. Without problems the maps get no entry at all,
// as in a quiet week. The CPU's time is warning plus critical, so week(3, 600, 60) gives it 660
// seconds, while the two totals are also kept apart for the figures.
WeeklySummary::Week week(int cpuProblems, double warning, double critical, double data = 0,
                         std::optional<double> latency = {})
{
    WeeklySummary::Week w;
    if (cpuProblems > 0) {
        w.problems[Pillar::cpu] = cpuProblems;
        w.seconds[Pillar::cpu] = warning + critical;
    }
    w.warningSeconds = warning;
    w.criticalSeconds = critical;
    w.dataBytes = data;
    w.typicalLatencyMs = latency;
    return w;
}

QStringList values(const QList<Stat> &stats)
{
    QStringList list;
    for (const Stat &stat : stats)
        list << stat.value;
    return list;
}

// A figure without a comparison yields "-", so the list keeps one entry per figure and lines up
// with the expected details.
QStringList statDetails(const QList<Stat> &stats)
{
    QStringList list;
    for (const Stat &stat : stats)
        list << stat.detail.value_or(QStringLiteral("-"));
    return list;
}

} // namespace

TEST(SummaryRows, NoteAndFiguresFollowHowFarTheHistoryReaches)
{
    // The expected texts are in US English, so the language is pinned for this test whatever the
    // machine uses.
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    WeeklySummary fresh;
    fresh.to = summaryNow;

    // The three summaries build on each other: nothing recorded, then a week before known only
    // from the event log, then also samples from that week. Each copy keeps what the one before it
    // had set.
    WeeklySummary logOnly = fresh;
    logOnly.current = week(3, 600, 60, 3e9, 23.4);
    // previousProblems holds what the event log knows of the week before. It is enough to compare
    // the problem count and the two durations, but not data or latency, whose details stay "-" in
    // these cases.
    logOnly.previousProblems = week(1, 120, 0);

    WeeklySummary samplesWithoutLatency = logOnly;
    // Now the week before has samples too, with 512e6 bytes but no latency, so the data figure
    // gains "Week before: 512 MB" and latency still has nothing to compare with.
    samplesWithoutLatency.previous = week(1, 120, 0, 512e6);

    // Built with the same dayInterval the note uses, so this test checks how the note is put
    // together and leaves the date format to the next test.
    const QString covers = SummaryRows::dayInterval(summaryNow.addSecs(-7 * day), summaryNow, QTimeZone::utc())
        + QStringLiteral(". Counts only the time Orlicat was running.");
    // Expected at 7 days of history but not at 14: two weeks is just what it takes to hold this
    // week and the one before, so from there on the advice would not help.
    const QString hint = QStringLiteral(
        "To also compare data used and latency, keep history for 30 days or more in Settings → History.");
    const struct
    {
        const char *name;
        WeeklySummary summary;
        int retention;
        QString note;
        QStringList values;
        QStringList details;
    } cases[] = {
        {"right after installation", fresh, 7,
         covers + QStringLiteral(" There's nothing from the week before to compare with yet."),
         {"0", "0 s", "0 s", "0 KB", "Not measured yet"}, {"-", "-", "-", "-", "-"}},
        {"event log only, short retention", logOnly, 7, covers + QLatin1Char(' ') + hint,
         {"3", "10 min", "1 min", "3.0 GB", "23 ms"},
         {"Week before: 1", "Week before: 2 min", "Week before: 0 s", "-", "-"}},
        {"event log only, long retention", logOnly, 14, covers, {"3", "10 min", "1 min", "3.0 GB", "23 ms"},
         {"Week before: 1", "Week before: 2 min", "Week before: 0 s", "-", "-"}},
        {"samples without latency", samplesWithoutLatency, 30, covers, {"3", "10 min", "1 min", "3.0 GB", "23 ms"},
         {"Week before: 1", "Week before: 2 min", "Week before: 0 s", "Week before: 512 MB", "-"}},
    };
    // The figures come in a fixed order: problems, warning time, critical time, data and latency.
    // For the log-only week, 600 s becomes "10 min", 60 s "1 min", 3e9 bytes "3.0 GB" and 23.4 ms
    // "23 ms".
    for (const auto &c : cases) {
        EXPECT_EQ(SummaryRows::note(c.summary, c.retention, QTimeZone::utc()), c.note) << c.name;
        const QList<Stat> stats = SummaryRows::figures(c.summary);
        EXPECT_EQ(values(stats), c.values) << c.name;
        EXPECT_EQ(statDetails(stats), c.details) << c.name;
    }
    EXPECT_EQ(SummaryRows::figures(fresh).at(0).label, QStringLiteral("Problems"));
}

TEST(SummaryRows, DayIntervalInEachLanguage)
{
    // 3 to 10 March stays within one month, while 27 February to 10 March crosses into the next;
    // the two take different wordings.
    const QDateTime from(QDate(2026, 3, 3), QTime(12, 0), Qt::UTC);
    const QDateTime across(QDate(2026, 2, 27), QTime(12, 0), Qt::UTC);
    const struct
    {
        QLocale locale;
        QStringList sameMonth;
        QStringList twoMonths;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {"March", "3", "10"}, {"February 27", "March 10"}},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), {"março", "3", "10"}, {"27 de fevereiro", "10 de março"}},
        {QLocale(QLocale::Spanish, QLocale::Spain), {"marzo", "3", "10"}, {"27 de febrero", "10 de marzo"}},
    };
    for (const auto &c : cases) {
        const TestSupport::ScopedLanguage language(c.locale);
        const QString same = SummaryRows::dayInterval(from, summaryNow, QTimeZone::utc());
        // Only the parts are checked, since their order and the words between them depend on the
        // language.
        for (const QString &part : c.sameMonth)
            EXPECT_TRUE(same.contains(part)) << same.toStdString();
        EXPECT_EQ(same.count(c.sameMonth.first()), 1) << "one month named once: " << same.toStdString();
        const QString two = SummaryRows::dayInterval(across, summaryNow, QTimeZone::utc());
        for (const QString &part : c.twoMonths)
            EXPECT_TRUE(two.contains(part)) << two.toStdString();
    }
}

TEST(SummaryRows, AreasListEveryWatchedPillarWithItsCountAndTime)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    WeeklySummary summary;
    summary.to = summaryNow;
    summary.current = week(2, 300, 0);
    // The helper fills in the CPU only, so the second area is added to the maps by hand. One
    // problem of 45 seconds also tests the singular and a duration under a minute.
    summary.current.problems[Pillar::thermal] = 1;
    summary.current.seconds[Pillar::thermal] = 45;
    // The rows keep the order of this list, not the order of problem counts: network comes first
    // although it had none.
    const QList<SummaryAreaRow> rows =
        SummaryRows::areas(summary, {Pillar::network, Pillar::cpu, Pillar::disk, Pillar::thermal});
    ASSERT_EQ(rows.size(), 4);
    const struct
    {
        Pillar pillar;
        QString problems;
        bool hasProblems;
        QString duration;
    } expected[] = {
        {Pillar::network, QStringLiteral("No problems"), false, QString()},
        {Pillar::cpu, QStringLiteral("2 problems"), true, QStringLiteral("5 min")},
        {Pillar::disk, QStringLiteral("No problems"), false, QString()},
        {Pillar::thermal, QStringLiteral("1 problem"), true, QStringLiteral("45 s")},
    };
    // An area without problems still gets a row, with an empty duration, not "0 s". The stripes
    // fall on even positions, here rows 0 and 2.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].pillar, expected[i].pillar) << i;
        EXPECT_EQ(rows[i].problems, expected[i].problems) << i;
        EXPECT_EQ(rows[i].hasProblems, expected[i].hasProblems) << i;
        EXPECT_EQ(rows[i].duration, expected[i].duration) << i;
        EXPECT_EQ(rows[i].striped, i % 2 == 0) << i;
    }
}

namespace {

// A history store whose event log holds rows an earlier run wrote.
class SummaryPageTest : public ::testing::Test
{
protected:
    // The order of these members matters. They are built from top to bottom: the settings and the
    // store need the folder's path, and the store and the alerts take the settings and the clock.
    // They are destroyed in reverse, so the store is gone before the temporary folder is removed.
    TestSupport::ScopedLanguage english{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
    FakeClock clock{summaryNow};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<HistoryStore> store = std::make_unique<HistoryStore>(
        dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
        std::nullopt, std::nullopt, defaults, clock);
    AlertEngine alerts{defaults, clock, systemBootTime(), ProcessControl::terminationCheck()};
    MainWindowModel model;

    // The page lists the areas that the alert engine knows, and the engine learns them from
    // published statuses. Without this step there would be no area rows; the last test needs the
    // disk among them.
    void SetUp() override
    {
        PillarStatuses statuses;
        for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory, Pillar::disk, Pillar::thermal}) {
            PillarStatus status;
            status.pillar = pillar;
            statuses.insert(pillar, status);
        }
        alerts.publish(statuses);
    }

    // Writes a row straight into the event log's file, past the store, the way an earlier run
    // would have left it. The store does not notice this, so a test has to make it read the log
    // again afterwards.
    void storedEvent(qint64 id, const char *pillar, int level, const QDateTime &started, double warning,
                     double critical, const char *title)
    {
        // The store's own work on the log has to be finished first: the INSERT below creates no
        // table and so needs one that is already there.
        EventStoreQueue::of(store->events()).waitUntilIdle();
        auto db = HistoryTest::openForReading(dir.filePath(QStringLiteral("events.sqlite")));
        auto s = Sqlite::prepare(db.get(),
                                 "INSERT INTO events(id, pillar, level, started, ended, seen, warning_s, critical_s, "
                                 "title) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The event ends once its warning and critical time have passed: 60 and 240 seconds put
        // the end 300 seconds after the start. The same moment is stored as the time it was seen.
        const QDateTime ended = started.addSecs(qint64(warning + critical));
        // SQLite numbers the placeholders of a statement from 1, in the order of the column list
        // above.
        sqlite3_bind_int64(s.get(), 1, id);
        Sqlite::bindText(s.get(), 2, QString::fromLatin1(pillar));
        sqlite3_bind_int(s.get(), 3, level);
        sqlite3_bind_int64(s.get(), 4, Sqlite::seconds(started));
        sqlite3_bind_int64(s.get(), 5, Sqlite::seconds(ended));
        sqlite3_bind_int64(s.get(), 6, Sqlite::seconds(ended));
        sqlite3_bind_double(s.get(), 7, warning);
        sqlite3_bind_double(s.get(), 8, critical);
        Sqlite::bindText(s.get(), 9, QString::fromLatin1(title));
        // An INSERT returns no rows, so success is SQLITE_DONE. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(sqlite3_step(s.get()), SQLITE_DONE);
    }

    // The summary is computed in the background, so the page is refreshed again and again until it
    // holds a result. As in storedEvent, a timeout marks the test as failed but does not stop it.
    void settle(SummaryPage &page)
    {
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            page.refreshNow();
            return page.shown().isLoaded;
        }));
    }
};

} // namespace

TEST_F(SummaryPageTest, BlankUntilComputedThenAQuietWeek)
{
    SummaryPage page(*store, alerts, &defaults, clock, [](Pillar) {});
    // The first refresh cannot have a result yet. The page must stay blank then, or it would
    // announce a quiet week before anything had been counted.
    page.refreshNow();
    EXPECT_FALSE(page.shown().isLoaded);
    EXPECT_FALSE(page.headlineLabel()->isVisibleTo(&page));

    settle(page);
    EXPECT_EQ(page.headlineLabel()->text(), QStringLiteral("A quiet week: no problems."));
    // Only the end is compared, because the note opens with the date interval.
    EXPECT_TRUE(page.noteLabel()->text().endsWith(QStringLiteral("There's nothing from the week before to compare with yet.")));
    EXPECT_EQ(values(page.shown().figures), (QStringList{"0", "0 s", "0 s", "0 KB", "Not measured yet"}));
    EXPECT_FALSE(page.worstBlock()->isVisibleTo(&page));
    EXPECT_EQ(page.areaRows().size(), alerts.pillars().size());
}

TEST_F(SummaryPageTest, TheWorstMomentAndTheAreasOpenTheirEvents)
{
    // All three events lie within the last seven days. The critical one lasts 300 seconds in all
    // and the first warning 600, so picking the worst by duration alone would choose the wrong
    // event.
    storedEvent(1, "cpu", 1, summaryNow.addSecs(-2 * day), 600, 0, "The processor is busy");
    storedEvent(2, "network", 2, summaryNow.addSecs(-day), 60, 240, "No internet");
    storedEvent(3, "cpu", 1, summaryNow.addSecs(-3 * day), 120, 0, "The processor is busy");
    store->events().prune(summaryNow, 30 * day); // the log changed under the store: read it again
    // Filters that would hide the event to be opened: it is critical and belongs to the network.
    // The click has to replace the area and clear the level.
    model.setEventLevel(AlertLevel::warning);
    model.setEventPillar(Pillar::memory);

    SummaryPage page(*store, alerts, &defaults, clock, [this](Pillar pillar) { model.showEvents(pillar); });
    settle(page);
    // A page that is loaded may still show a result from before the new rows were read, so the
    // test also waits for the count of 3. value(0) gives an empty figure when the list is empty,
    // where at(0) would fail.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        page.refreshNow();
        return page.shown().figures.value(0).value == QStringLiteral("3");
    }));
    // Warning time adds up to 600 + 60 + 120 = 780 seconds, or 13 min, and critical time to 240
    // seconds, or 4 min. The network event counts towards both.
    EXPECT_EQ(values(page.shown().figures), (QStringList{"3", "13 min", "4 min", "0 KB", "Not measured yet"}));
    ASSERT_TRUE(page.shown().worst);
    EXPECT_EQ(page.shown().worst->title, QStringLiteral("No internet")) << "critical outranks a longer warning";
    ASSERT_TRUE(page.worstBlock()->isVisibleTo(&page));

    // The click goes through the function given to the page, which calls showEvents on the
    // window's model, so the checks below read the model and not the page.
    page.worstRow()->click();
    EXPECT_EQ(model.section(), WindowSection::of(WindowSection::Kind::events));
    EXPECT_EQ(model.eventPillar(), Pillar::network);
    EXPECT_EQ(model.eventLevel(), std::nullopt);

    // An area without problems this week opens its (empty) events all the same.
    model.setSection(WindowSection::of(WindowSection::Kind::summary));
    const QList<SummaryAreaButton *> &rows = page.areaRows();
    // Looked up by its area, since the position depends on the engine's order. The check for end()
    // has to come before the iterator is used.
    const auto disk = std::find_if(rows.begin(), rows.end(),
                                   [](SummaryAreaButton *row) { return row->row().pillar == Pillar::disk; });
    ASSERT_NE(disk, rows.end());
    EXPECT_EQ((*disk)->row().problems, QStringLiteral("No problems"));
    (*disk)->click();
    EXPECT_EQ(model.section(), WindowSection::of(WindowSection::Kind::events));
    EXPECT_EQ(model.eventPillar(), Pillar::disk);
}
