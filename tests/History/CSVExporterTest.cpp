/*
 * Checks the CSV export from single fields up to whole files and the save panel. The fixture fills
 * SQLite files in a temporary folder through short-lived connections, exports them against a fixed
 * time and compares the text written. Further tests cover links at the target name, unreadable
 * input, a target that can't be written and a writer busy on another thread. The last test drives
 * a real store through a fake panel, where the result arrives later through a callback.
 */
#include "History/CSVExporter.h"
#include "History/DatabaseFiles.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "History/ProcessHistory.h"
#include "HistoryTestSupport.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Orlicat;
namespace Csv = CSVExporter;

namespace {

// Fixed and in UTC, so that expected rows can be literal text: a sample ten seconds earlier must
// read 18:45:22Z in any time zone.
const QDateTime exportNow(QDate(2026, 12, 13), QTime(18, 45, 32), Qt::UTC);

// A file that can't be opened yields a marker instead of an empty string, so a missing export
// can't pass for an empty one.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// Runs one statement that returns no rows, binding the values in order by their type. It returns
// void because the ASSERT macros need that; a failed one leaves only this helper, and the calling
// test goes on with the failure recorded.
void run(sqlite3 *db, const char *sql, std::initializer_list<QVariant> values)
{
    auto s = Sqlite::prepare(db, sql);
    ASSERT_TRUE(s) << Sqlite::errorMessage(db).toStdString();
    int i = 0;
    for (const QVariant &value : values) {
        // SQLite numbers its parameters from 1, so the count goes up before the binding.
        ++i;
        // Null is asked for first: an empty QVariant would otherwise reach the integer branch and
        // be stored as 0, which would give an open event an end in 1970.
        if (value.isNull())
            sqlite3_bind_null(s.get(), i);
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(s.get(), i, value.toDouble());
        else if (value.typeId() == QMetaType::QString)
            Sqlite::bindText(s.get(), i, value.toString());
        else
            sqlite3_bind_int64(s.get(), i, value.toLongLong());
    }
    ASSERT_EQ(sqlite3_step(s.get()), SQLITE_DONE) << Sqlite::errorMessage(db).toStdString();
}

// The three database files as the stores create them, filled by hand.
class CSVExporterTest : public ::testing::Test
{
protected:
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order of their declaration. Its destructor removes the folder with all that the test
    // wrote.
    QTemporaryDir dir;
    Csv::Sources sources{dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                         dir.filePath(QStringLiteral("events.sqlite"))};
    QString out = dir.filePath(QStringLiteral("out.csv"));

    // Opens the file with the given tables. A test that needs only an empty database calls this
    // and drops the connection at once.
    SqliteConnection open(const QString &path, const char *schema)
    {
        return std::move(DatabaseFiles::openDatabase(path, schema).db);
    }
    void sample(const QString &metric, qint64 ts, double value)
    {
        auto db = open(sources.history, HistoryWriter::schema());
        ASSERT_TRUE(HistoryTest::addSample(db.get(), metric, ts, value));
    }
    // One row here becomes seven CSV rows, one for each value column. OR IGNORE lets several
    // samples share a process row; memory is fixed at 2048 and incoming network at 1.5, the
    // figures the expected text relies on.
    void processSample(qint64 id, const QString &key, const QString &name, qint64 ts, double cpu)
    {
        auto db = open(sources.processes, ProcessHistory::schema());
        run(db.get(), "INSERT OR IGNORE INTO processes(id, key, name) VALUES (?, ?, ?)", {id, key, name});
        run(db.get(),
            "INSERT INTO samples(process, ts, cpu, memory, net_in, net_out, disk_read, disk_write, energy) "
            "VALUES (?, ?, ?, 2048, 1.5, 0, 0, 0, 0)",
            {id, ts, cpu});
    }
    // Area and delivery are fixed at disk and quietHours, and the event counts as seen when it
    // started. An empty QVariant as end means the event is still open; as culprit, that no process
    // is named.
    void storedEvent(qint64 id, qint64 started, QVariant ended, double warning, double critical, int level,
                     const QString &title, const QString &message, QVariant culprit)
    {
        auto db = open(sources.events, EventLogFile::schema());
        run(db.get(),
            "INSERT INTO events(id, pillar, level, started, ended, seen, warning_s, critical_s, title, message, "
            "culprit, delivery) VALUES (?, 'disk', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'quietHours')",
            {id, level, started, ended, started, warning, critical, title, message, culprit});
    }
};

// Answers at once, as a person would, and remembers what it was told.
class FakePanel final : public Csv::Panel
{
public:
    explicit FakePanel(std::optional<QString> answer)
        : m_answer(std::move(answer))
    {
    }
    // Calls back before it returns, so the code under test must cope with an answer that comes
    // during the call. An answer of nullopt stands for a cancelled panel.
    void chooseFile(const QString &proposedName, QObject *, std::function<void(std::optional<QString>)> chosen) override
    {
        proposed = proposedName;
        chosen(m_answer);
    }
    void showError(const QString &message) override { errors.append(message); }

    QString proposed;
    QStringList errors;

private:
    std::optional<QString> m_answer;
};

} // namespace

TEST(CSVFieldTest, QuotesAndDefusesFormulas)
{
    // The cases fix the order of the steps: cleaning, then the formula check, then quoting. U+202E
    // before =1+2 is dropped first, which leaves = in front and so earns the apostrophe. A tab
    // becomes a backslash and a t, so that field no longer starts with anything that needs one.
    // The HYPERLINK case gets its apostrophe first and only then the doubled and enclosing quotes.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        // Names are cleaned as on screen: no line of their own, no escapes, no reordering.
        {"two\nlines", "two\\nlines"},
        {"cr\rhere", "cr\\rhere"},
        {"a\x1b]0;owned\x07\x1b[2Jb", "a]0;owned[2Jb"},
        {"abc\u202Efdp.exe", "abcfdp.exe"},
        {"\u202E=1+2", "'=1+2"},
        {"\x1b=cmd", "'=cmd"},
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-rm", "'-rm"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "\\tx"},
        {"\rx", "\\rx"},
        {"=HYPERLINK(\"x\"),1", "\"'=HYPERLINK(\"\"x\"\"),1\""},
        {"a=b", "a=b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Csv::field(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(CSVFieldTest, MachineTextIsLocaleFree)
{
    // German writes 12,5 for 12.5, and such a comma would split the value over two columns.
    const TestSupport::ScopedLanguage german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Csv::valueText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(Csv::valueText(0.25), QStringLiteral("0.25"));
    // Whole numbers keep one decimal, so 100 is written as 100.0.
    EXPECT_EQ(Csv::valueText(100), QStringLiteral("100.0"));
    EXPECT_EQ(Csv::valueText(-3), QStringLiteral("-3.0"));
    EXPECT_EQ(Csv::valueText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(Csv::valueText(1e300), QStringLiteral("1e+300"));

    // Given in local time so that the expected 1845 holds in whichever time zone the test runs.
    const QDateTime at(QDate(2026, 12, 13), QTime(18, 45), Qt::LocalTime);
    EXPECT_EQ(Csv::proposedFileName(Csv::Content::measurements, at), QStringLiteral("Orlicat-2026-12-13-1845.csv"));
    EXPECT_EQ(Csv::proposedFileName(Csv::Content::events, at), QStringLiteral("Orlicat-2026-12-13-1845-events.csv"));
}

TEST_F(CSVExporterTest, AnEmptyHistoryGivesTheHeadersAlone)
{
    // Only the history file is made here. That there is no process file either must not count as a
    // failure.
    open(sources.history, HistoryWriter::schema());
    // The exports return nullopt on success and the text of the error otherwise.
    EXPECT_EQ(Csv::exportMeasurements(sources, std::nullopt, out, exportNow), std::nullopt);
    EXPECT_EQ(readAll(out), QStringLiteral("timestamp,metric,value,process\n"));
    // No events file at all is no failure either.
    EXPECT_EQ(Csv::exportEvents(sources, std::nullopt, out, exportNow), std::nullopt);
    EXPECT_EQ(readAll(out), QStringLiteral("start,end,seconds,area,level,title,message,process,notification\n"));
}

TEST_F(CSVExporterTest, MeasurementsHoldMetricAndProcessRowsInTheWindow)
{
    const qint64 t = Sqlite::seconds(exportNow);
    sample(QStringLiteral("cpu"), t - 10, 12.5);
    sample(QStringLiteral("=bad,metric"), t - 5, 100);
    sample(QStringLiteral("cpu"), t - 7200, 1); // outside the last hour
    processSample(1, QStringLiteral("python#42"), QStringLiteral("python"), t - 60, 3);
    processSample(2, QStringLiteral("org.example.App"), QStringLiteral("-App, \"beta\""), t - 30, 0.5);

    ASSERT_EQ(Csv::exportMeasurements(sources, TimeRange::oneHour, out, exportNow), std::nullopt);
    const QString text = readAll(out);
    // The file isn't sorted by time as a whole: metric rows come first, then the process rows,
    // although the python sample is older than both metrics. The last column shows python#42, the
    // key of process 1, but for process 2 the name instead of org.example.App.
    const QString expectedStart = QStringLiteral("timestamp,metric,value,process\n"
                                                 "2026-12-13T18:45:22Z,cpu,12.5,\n"
                                                 "2026-12-13T18:45:27Z,\"'=bad,metric\",100.0,\n"
                                                 "2026-12-13T18:44:32Z,processCPU,3.0,python#42\n"
                                                 "2026-12-13T18:44:32Z,processMemory,2048.0,python#42\n"
                                                 "2026-12-13T18:44:32Z,processNetworkIn,1.5,python#42\n");
    EXPECT_TRUE(text.startsWith(expectedStart)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-13T18:45:02Z,processEnergy,0.0,\"'-App, \"\"beta\"\"\"\n")))
        << text.toStdString();
    // The header, two metrics within the hour, and two process samples of seven rows each: 17 line
    // feeds.
    EXPECT_EQ(text.count(u'\n'), 1 + 2 + 14);

    // Without a range everything goes, older rows too.
    ASSERT_EQ(Csv::exportMeasurements(sources, std::nullopt, out, exportNow), std::nullopt);
    EXPECT_EQ(readAll(out).count(u'\n'), 1 + 3 + 14);
}

TEST_F(CSVExporterTest, ALargeExportIsWrittenWhole)
{
    {
        auto db = open(sources.history, HistoryWriter::schema());
        // One transaction for all the rows; otherwise SQLite would commit each insert by itself,
        // which is far slower.
        Sqlite::exec(db.get(), "BEGIN");
        for (int i = 0; i < 5000; ++i)
            HistoryTest::addSample(db.get(), QStringLiteral("memoryUsed"), 1'700'000'000 + i, double(i) + 0.5);
        Sqlite::exec(db.get(), "COMMIT");
    }
    ASSERT_EQ(Csv::exportMeasurements(sources, std::nullopt, out, exportNow), std::nullopt);
    const QStringList lines = readAll(out).split(u'\n');
    ASSERT_EQ(lines.size(), 5002); // header, rows, and the empty piece after the last line feed
    // Makes sure the test still covers what it is for: the output must span more than two chunks.
    // A late row takes 40 bytes, so 5000 rows come to nearly 200 kB.
    EXPECT_GT(QFileInfo(out).size(), Csv::chunkBytes * 2);
    EXPECT_EQ(lines[5000], QStringLiteral("2023-11-14T23:36:39Z,memoryUsed,4999.5,"));
}

TEST_F(CSVExporterTest, EventsRoundTheirTimeAndKeepOpenEventsOpen)
{
    const qint64 t = Sqlite::seconds(exportNow);
    // The seconds column comes from the warning and critical times, not from start and end: 2.0
    // and 0.5 give 3 although the event lasted 100 seconds. The open event below has 0.49 and 0,
    // which gives 0.
    storedEvent(1, t - 600, t - 500, 2.0, 0.5, 2, QStringLiteral("=HYPERLINK(\"x\"),1"), QStringLiteral("full, really"),
                QStringLiteral("-rm"));
    storedEvent(2, t - 100, QVariant(), 0.49, 0, 1, QStringLiteral("Disk almost full"), QStringLiteral("ok"),
                QVariant());
    ASSERT_EQ(Csv::exportEvents(sources, std::nullopt, out, exportNow), std::nullopt);
    EXPECT_EQ(readAll(out),
              QStringLiteral("start,end,seconds,area,level,title,message,process,notification\n"
                             "2026-12-13T18:35:32Z,2026-12-13T18:37:12Z,3,disk,critical,"
                             "\"'=HYPERLINK(\"\"x\"\"),1\",\"full, really\",'-rm,quietHours\n"
                             "2026-12-13T18:43:52Z,,0,disk,warning,Disk almost full,ok,,quietHours\n"));
}

// Names from outside reach the file cleaned as on screen: every row one line,
// no control or format characters.
TEST_F(CSVExporterTest, NamesFromOutsideAreCleanedAsOnScreen)
{
    const qint64 t = Sqlite::seconds(exportNow);
    open(sources.history, HistoryWriter::schema());
    // Holds terminal escapes, a line feed followed by what would read as a row of its own, a
    // reordering mark and a final carriage return.
    const QString hostile = QStringLiteral("evil\x1b]0;owned\x07\x1b[2J\n2026-01-01T00:00:00Z,cpu,1.0,\u202Eexe\r");
    // Key and name are the same text, so whichever of them labels the row is put to the test.
    processSample(1, hostile, hostile, t - 60, 3);
    storedEvent(1, t - 600, t - 500, 2.0, 0.5, 2, hostile, hostile, hostile);
    // Line feeds are let through because they end the rows; one that came from a name shows up in
    // the line counts below instead.
    const auto clean = [](const QString &text) {
        for (const QChar c : text) {
            if ((c.category() == QChar::Other_Control && c != u'\n') || c.category() == QChar::Other_Format)
                return false;
        }
        return true;
    };

    ASSERT_EQ(Csv::exportMeasurements(sources, std::nullopt, out, exportNow), std::nullopt);
    QString text = readAll(out);
    EXPECT_TRUE(clean(text)) << text.toStdString();
    EXPECT_EQ(text.count(u'\n'), 1 + 7) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",processCPU,3.0,\"evil]0;owned[2J\\n2026-01-01T00:00:00Z,cpu,1.0,exe\\r\"\n")))
        << text.toStdString();

    ASSERT_EQ(Csv::exportEvents(sources, std::nullopt, out, exportNow), std::nullopt);
    text = readAll(out);
    EXPECT_TRUE(clean(text)) << text.toStdString();
    // Title, message and process all carry the text, yet the event must stay a single row.
    EXPECT_EQ(text.count(u'\n'), 1 + 1) << text.toStdString();
}

// The file chosen is replaced by a new one: a link in its place (a name
// planted in a shared folder) is replaced, and what it pointed at is left as
// it was, or never made.
TEST_F(CSVExporterTest, ALinkAtTheChosenNameIsReplacedNeverWrittenThrough)
{
    open(sources.history, HistoryWriter::schema());
    sample(QStringLiteral("cpu"), Sqlite::seconds(exportNow) - 10, 12.5);
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    const QString absent = dir.filePath(QStringLiteral("absent.txt"));
    for (const bool events : {false, true}) {
        // One target exists and the other doesn't, so the link is tried both intact and dangling,
        // for both kinds of export.
        for (const QString &target : {victim, absent}) {
            SCOPED_TRACE((events ? "events, " : "measurements, ") + target.toStdString());
            // Removes the last round's output, since QFile::link doesn't overwrite an existing
            // name.
            QFile::remove(out);
            QFile::remove(absent);
            QFile kept(victim);
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
            kept.write("the victim's own");
            kept.close();
            ASSERT_TRUE(QFile::link(target, out));

            const auto error = events ? Csv::exportEvents(sources, std::nullopt, out, exportNow)
                                      : Csv::exportMeasurements(sources, std::nullopt, out, exportNow);
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(readAll(victim), QStringLiteral("the victim's own"));
            // Writing through the dangling link would have created this file.
            EXPECT_FALSE(QFileInfo::exists(absent));
            const QFileInfo written(out);
            EXPECT_FALSE(written.isSymLink());
            EXPECT_TRUE(written.isFile());
            EXPECT_TRUE(readAll(out).startsWith(events ? QStringLiteral("start,") : QStringLiteral("timestamp,")));
        }
    }
    // The filter finds leftovers named after the chosen file with a further suffix, hidden ones
    // included.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("out.csv.*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary file is left";
}

TEST_F(CSVExporterTest, AFailedReadLeavesTheEventsFileAloneAndAnUnwritableFileIsAnError)
{
    QFile garbage(sources.events);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The bytes lack SQLite's file header, so reading fails. The file must not be empty, as SQLite
    // takes an empty file for a new database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QFile previous(out);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    // An earlier export at the chosen name, which must survive when the new one fails.
    previous.write("kept");
    previous.close();

    const auto error = Csv::exportEvents(sources, std::nullopt, out, exportNow);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_EQ(readAll(out), QStringLiteral("kept"));

    open(sources.history, HistoryWriter::schema());
    // The export doesn't create missing folders; it reports an error that names the file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/folder/out.csv"));
    const auto unwritable = Csv::exportMeasurements(sources, std::nullopt, nowhere, exportNow);
    ASSERT_TRUE(unwritable);
    EXPECT_TRUE(unwritable->contains(QStringLiteral("out.csv"))) << unwritable->toStdString();
}

TEST_F(CSVExporterTest, ExportsWhileTheApplicationWrites)
{
    // Creates the tables before the thread starts, so neither side depends on the other to make
    // them.
    open(sources.history, HistoryWriter::schema());
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    // Another connection keeps writing in transactions, as the store does.
    std::thread writer([&] {
        auto db = open(sources.history, HistoryWriter::schema());
        while (!stop) {
            Sqlite::exec(db.get(), "BEGIN IMMEDIATE");
            for (int i = 0; i < 200; ++i)
                HistoryTest::addSample(db.get(), QStringLiteral("cpu"), 1000 + i, 1.0);
            Sqlite::exec(db.get(), "COMMIT");
            ++written;
        }
    });
    // Waits for three commits, so that the first export already finds rows and a writer at work.
    while (written < 3)
        std::this_thread::yield();
    for (int round = 0; round < 5; ++round) {
        // No range is given, because the samples are stamped 1000 to 1199, shortly after the start
        // of 1970, and any recent window would leave them out.
        const auto error = Csv::exportMeasurements(sources, std::nullopt, out, exportNow);
        // EXPECT and not ASSERT: returning early would destroy the thread object before it is
        // joined, which ends the program.
        EXPECT_EQ(error, std::nullopt) << error.value_or(QString()).toStdString();
        // Whole transactions only: the writer commits 200 rows at a time.
        EXPECT_EQ((readAll(out).count(u'\n') - 1) % 200, 0);
    }
    // Must come before the join, which would otherwise wait forever.
    stop = true;
    writer.join();
}

TEST(CSVExportPanelTest, FlushesPendingValuesExportsOffTheMainThreadAndReportsFailures)
{
    QTemporaryDir dir;
    FakeClock clock(QDateTime::currentDateTimeUtc());
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                       std::nullopt, std::nullopt, defaults, clock);
    ASSERT_TRUE(HistoryTest::opened(store));
    store.recorder().record(QStringLiteral("cpu"), 42);

    // Cancelled: nothing is flushed or written.
    auto cancelled = std::make_shared<FakePanel>(std::nullopt);
    // The fake panel has answered by the time this returns, so the checks can follow without
    // waiting.
    Csv::exportWithPanel(store, std::nullopt, Csv::Content::measurements, cancelled);
    EXPECT_TRUE(cancelled->proposed.startsWith(QStringLiteral("Orlicat-")));
    EXPECT_TRUE(cancelled->proposed.endsWith(QStringLiteral(".csv")));
    // Also shows that the value recorded above is still pending and not yet in the database.
    EXPECT_EQ(HistoryTest::queryInt(store.url(), "SELECT COUNT(*) FROM samples"), 0);

    const QString path = dir.filePath(QStringLiteral("export.csv"));
    auto chosen = std::make_shared<FakePanel>(path);
    // Two optionals in one: the outer tells whether the callback has come, the inner holds the
    // error, if any. So an outer value that equals nullopt means a finished and successful export.
    std::optional<Csv::Result> result;
    Csv::exportWithPanel(store, std::nullopt, Csv::Content::measurements, chosen,
                         [&](const Csv::Result &r) { result = r; });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_TRUE(chosen->errors.isEmpty());
    // The 42 was only pending before, so finding it here proves that the export flushed the store
    // first.
    EXPECT_TRUE(readAll(path).contains(QStringLiteral(",cpu,42.0,\n")));

    auto failing = std::make_shared<FakePanel>(dir.filePath(QStringLiteral("no/such/folder/events.csv")));
    // Without this the wait below would end at once on the previous result.
    result.reset();
    Csv::exportWithPanel(store, std::nullopt, Csv::Content::events, failing, [&](const Csv::Result &r) { result = r; });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(failing->proposed.endsWith(QStringLiteral("-events.csv")));
    // The failure must reach the person through the panel, and just once, besides being passed to
    // the callback.
    EXPECT_EQ(failing->errors.size(), 1);
}
