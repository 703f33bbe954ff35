#include "History/SpeedTestStore.h"

#include "fakes/FakeClock.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

using namespace Orlicat;

namespace {

const QDateTime speedTestStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); // 2027-01-15T08:00:00Z

SpeedTestResult result(qint64 secondsAfterStart, const QString &server = QStringLiteral("ndt.example"))
{
    SpeedTestResult r;
    r.date = speedTestStart.addSecs(secondsAfterStart);
    r.server = server;
    r.transferredBytes = 1000;
    return r;
}

QByteArray entry(const QByteArray &members)
{
    return R"({"date": "2027-01-15T08:00:00Z", "server": "s", "transferredBytes": 1)" + members + "}";
}

QByteArray file(const QByteArray &entries, const QByteArray &version = "1")
{
    return R"({"version": )" + version + R"(, "results": [)" + entries + "]}";
}

class SpeedTestStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{speedTestStart};
    QString path = dir.filePath(QStringLiteral("speedtests.json"));

    // A store that has read its file.
    std::unique_ptr<SpeedTestStore> makeStore()
    {
        auto store = std::make_unique<SpeedTestStore>(path, clock);
        settle(*store);
        return store;
    }
    void put(const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray contents(const QString &name = QStringLiteral("speedtests.json")) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Waits for the queued writes and lets their outcome reach this thread.
    static void settle(SpeedTestStore &store)
    {
        store.waitForWrites();
        QCoreApplication::processEvents();
    }
    QStringList setAside() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("speedtests.json.bad-*")}, QDir::Files);
    }
};

} // namespace

// What goes through the file comes back: dates in whole seconds, absent
// fields absent, in the file's exact form (one line, keys sorted).
TEST_F(SpeedTestStoreTest, ResultsRoundTripThroughTheFile)
{
    SpeedTestResult full = result(5);
    full.date = full.date.addMSecs(750);
    full.downloadBytesPerSecond = 12'500'000.5;
    full.uploadBytesPerSecond = 2'000'000;
    full.idleLatencyMs = 9;
    full.loadedLatencyMs = 30.25;
    full.city = QStringLiteral("Frankfurt");
    full.country = QStringLiteral("DE");
    full.transferredBytes = 9'007'199'254'740'993; // beyond a double's whole numbers
    full.engine = SpeedTestEngine::mlab;
    SpeedTestResult tool = result(1, QString());
    tool.engine = SpeedTestEngine::networkQuality;
    tool.responsivenessRPM = 1200;
    const SpeedTestResult bare = result(0);

    auto store = makeStore();
    EXPECT_TRUE(store->results().isEmpty());
    EXPECT_EQ(store->fileSizeBytes(), 0u);
    store->setResults(SpeedTestStore::trimmed({bare, full, tool}));
    store->write();
    settle(*store);
    EXPECT_EQ(store->lastError(), std::nullopt);

    EXPECT_EQ(contents().toStdString(),
              R"({"results":[{"city":"Frankfurt","country":"DE","date":"2027-01-15T08:00:05Z",)"
              R"("downloadBytesPerSecond":12500000.5,"engine":"mlab","idleLatencyMs":9,"loadedLatencyMs":30.25,)"
              R"("server":"ndt.example","transferredBytes":9007199254740993,"uploadBytesPerSecond":2000000},)"
              R"({"date":"2027-01-15T08:00:01Z","engine":"apple","responsivenessRPM":1200,"server":"",)"
              R"("transferredBytes":1000},)"
              R"({"date":"2027-01-15T08:00:00Z","server":"ndt.example","transferredBytes":1000}],"version":1})");
    EXPECT_EQ(store->fileSizeBytes(), quint64(contents().size()));

    SpeedTestResult fullAsStored = full;
    fullAsStored.date = result(5).date;
    EXPECT_EQ(makeStore()->results(), (QList<SpeedTestResult>{fullAsStored, tool, bare}));
}

// Each entry is read on its own; one that does not read is dropped. A file
// of the wrong shape reads as no results.
TEST_F(SpeedTestStoreTest, ReadingKeepsTheEntriesThatRead)
{
    const QList<std::pair<QByteArray, int>> cases{
        {file(entry("")), 1},
        {file(entry("") + "," + entry(R"(, "date": "2027-01-15T09:00:00+01:00")")), 1}, // the same instant
        {file(entry(R"(, "engine": "mlab", "city": null, "unknown": [1])")), 1},
        {file(entry(R"(, "date": "2027-01-15T08:00:00-03:30")")), 1},
        {file(entry(""), "7"), 1},
        // Dropped: no transferredBytes, an unknown engine, wrong types, loose dates.
        {file(R"({"date": "2027-01-15T08:00:00Z", "server": "s"})"), 0},
        {file(entry(R"(, "engine": "MLAB")")), 0},
        {file(entry(R"(, "transferredBytes": 1.5)")), 0},
        {file(entry(R"(, "downloadBytesPerSecond": "fast")")), 0},
        {file(entry(R"(, "city": 3)")), 0},
        {file(entry(R"(, "server": null)")), 0},
        {file(entry(R"(, "date": "2027-01-15T08:00:00.250Z")")), 0},
        {file(entry(R"(, "date": "2027-01-15T08:00:00")")), 0},
        {file(entry(R"(, "date": "2027-01-15 08:00:00Z")")), 0},
        {file(entry(R"(, "date": "2027-02-30T08:00:00Z")")), 0},
        {file(entry(R"(, "date": "2027-01-15T08:00:00+0100")")), 0},
        {file(entry(R"(, "date": 1800000000)")), 0},
        {file("1, " + entry(R"(, "date": "2027-01-15T08:00:01Z")")), 1},
    };
    for (const auto &[text, count] : cases) {
        SCOPED_TRACE(text.constData());
        put(text);
        const QList<SpeedTestResult> results = SpeedTestStore::read(path);
        ASSERT_EQ(results.size(), count);
        if (count == 1) {
            EXPECT_EQ(results.first().server, QStringLiteral("s"));
        }
    }
    for (const QByteArray &text : {QByteArray("[]"), QByteArray(R"({"version": "1", "results": []})"),
                                  QByteArray(R"({"results": []})"), QByteArray(R"({"version": 1})"),
                                  QByteArray("not json")}) {
        put(text);
        EXPECT_TRUE(SpeedTestStore::read(path).isEmpty()) << text.constData();
    }
}

// Newest first, one result per date (the first met wins, so a new result put
// in front replaces an old one of the same date), at most 20.
TEST_F(SpeedTestStoreTest, TrimmingSortsDeduplicatesAndCaps)
{
    QList<SpeedTestResult> many;
    for (int i = 0; i < 25; ++i)
        many.append(result(i * 60));
    const QList<SpeedTestResult> kept = SpeedTestStore::trimmed(many);
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.first().date, speedTestStart.addSecs(24 * 60));
    EXPECT_EQ(kept.last().date, speedTestStart.addSecs(5 * 60));

    const SpeedTestResult replacement = result(24 * 60, QStringLiteral("new.example"));
    const QList<SpeedTestResult> replaced = SpeedTestStore::trimmed(QList<SpeedTestResult>{replacement} + kept);
    EXPECT_EQ(replaced.size(), 20);
    EXPECT_EQ(replaced.first(), replacement);
    EXPECT_EQ(replaced[1], kept[1]);

    // A file of 25 lists the newest 20 and keeps all 25 until the next write.
    QByteArray entries;
    for (int i = 0; i < 25; ++i) {
        const QString date = speedTestStart.addSecs(i * 60).toString(Qt::ISODate);
        entries += (i ? "," : "") + entry(R"(, "date": ")" + date.toLatin1() + "\"");
    }
    put(file(entries));
    auto store = makeStore();
    EXPECT_EQ(store->results().size(), 20);
    EXPECT_EQ(store->results().first().date, speedTestStart.addSecs(24 * 60));
    EXPECT_EQ(contents().count("\"server\""), 25);
}

// A file that cannot be read at all is not overwritten: it is set aside with
// everything in it, and the store starts empty.
TEST_F(SpeedTestStoreTest, AnUnreadableFileIsSetAsideNotOverwritten)
{
    for (const QByteArray &text : {QByteArray(R"({"version": 1, "results": [)"), QByteArray("[]")}) {
        SCOPED_TRACE(text.constData());
        put(text);
        auto store = makeStore();
        EXPECT_TRUE(store->results().isEmpty());
        ASSERT_EQ(setAside().size(), 1);
        EXPECT_EQ(contents(setAside().first()), text);
        EXPECT_FALSE(QFile::exists(path));

        store->setResults({result(0)});
        store->write();
        settle(*store);
        EXPECT_EQ(SpeedTestStore::read(path).size(), 1);
        EXPECT_EQ(contents(setAside().first()), text);
        QFile::remove(dir.filePath(setAside().first()));
    }

    // A readable file with bad entries is no such case.
    put(file(entry("") + "," + R"({"date": 1})"));
    EXPECT_EQ(makeStore()->results().size(), 1);
    EXPECT_TRUE(setAside().isEmpty());
}

// Numbers JSON cannot hold and invalid dates fail the write (Qt's writer
// would store null); the old file stays and the error clears with the next
// good write.
TEST_F(SpeedTestStoreTest, ValuesJSONCannotHoldFailTheWrite)
{
    auto store = makeStore();
    store->setResults({result(0)});
    store->write();
    settle(*store);
    const QByteArray good = contents();

    int errorChanges = 0;
    QObject::connect(store.get(), &SpeedTestStore::lastErrorChanged, [&] { ++errorChanges; });
    const QList<std::function<void(SpeedTestResult &)>> spoilers{
        [](SpeedTestResult &r) { r.downloadBytesPerSecond = std::numeric_limits<double>::quiet_NaN(); },
        [](SpeedTestResult &r) { r.uploadBytesPerSecond = std::numeric_limits<double>::infinity(); },
        [](SpeedTestResult &r) { r.loadedLatencyMs = -std::numeric_limits<double>::infinity(); },
        [](SpeedTestResult &r) { r.date = QDateTime(); },
    };
    for (qsizetype i = 0; i < spoilers.size(); ++i) {
        SCOPED_TRACE(i);
        SpeedTestResult bad = result(10);
        spoilers[i](bad);
        store->setResults({bad, result(0)});
        store->write();
        settle(*store);
        ASSERT_TRUE(store->lastError());
        EXPECT_FALSE(store->lastError()->isEmpty());
        EXPECT_EQ(contents(), good);
    }
    EXPECT_EQ(errorChanges, 1);

    store->setResults({result(10), result(0)});
    store->write();
    settle(*store);
    EXPECT_EQ(store->lastError(), std::nullopt);
    EXPECT_EQ(errorChanges, 2);
    EXPECT_EQ(SpeedTestStore::read(path).size(), 2);
}

TEST_F(SpeedTestStoreTest, AFolderThatCannotBeMadeIsAnErrorUntilAWriteSucceeds)
{
    const QString blocker = dir.filePath(QStringLiteral("data"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SpeedTestStore store(blocker + QStringLiteral("/orlicat/speedtests.json"), clock);
    store.setResults({result(0)});
    store.write();
    settle(store);
    ASSERT_TRUE(store.lastError());
    EXPECT_FALSE(store.lastError()->isEmpty());
    EXPECT_EQ(store.results().size(), 1);

    QFile::remove(blocker);
    store.write();
    settle(store);
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_EQ(SpeedTestStore::read(store.url()).size(), 1);
}

// Deleting empties the list at once and the file once the queue has run; a
// later write brings the file back with the list of that moment.
TEST_F(SpeedTestStoreTest, DeleteAllEmptiesTheListAndRemovesTheFile)
{
    auto store = makeStore();
    int changes = 0;
    QObject::connect(store.get(), &SpeedTestStore::resultsChanged, [&] { ++changes; });
    store->setResults({result(0)});
    store->setResults({result(0)});
    EXPECT_EQ(changes, 1);
    store->write();
    store->deleteAll();
    EXPECT_TRUE(store->results().isEmpty());
    EXPECT_EQ(changes, 2);
    settle(*store);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(store->fileSizeBytes(), 0u);

    store->setResults({result(60)});
    store->write();
    settle(*store);
    EXPECT_EQ(SpeedTestStore::read(path), QList<SpeedTestResult>{result(60)});
}

// The file is read on the store's queue, not waited for: a result that comes
// before the stored ones reach the main thread joins them, in the list and in
// the file, and a deletion meanwhile deletes them too.
TEST_F(SpeedTestStoreTest, AResultBeforeTheFileIsReadJoinsTheStoredOnes)
{
    struct Case
    {
        const char *name;
        bool deleteFirst;
        QList<SpeedTestResult> kept;
    };
    for (const Case &c : {Case{"added", false, {result(120), result(60), result(0)}},
                          Case{"deleted, then added", true, {result(120)}}}) {
        SCOPED_TRACE(c.name);
        {
            auto seeded = makeStore();
            seeded->setResults({result(60), result(0)});
            seeded->write();
            settle(*seeded);
        }
        SpeedTestStore store(path, clock);
        if (c.deleteFirst)
            store.deleteAll();
        store.add(result(120)); // before this thread has seen the file
        settle(store);
        EXPECT_EQ(store.results(), c.kept);
        EXPECT_EQ(SpeedTestStore::read(path), c.kept);
    }
}

// The centre's way in: the new result first, the list trimmed, the file saved.
TEST_F(SpeedTestStoreTest, AddingPutsTheNewResultFirstTrimsAndSaves)
{
    auto store = makeStore();
    for (int i = 0; i < 20; ++i)
        store->add(result(i * 60));
    const SpeedTestResult replacement = result(19 * 60, QStringLiteral("new.example"));
    store->add(replacement);
    store->add(result(20 * 60)); // the 21st date removes the oldest
    settle(*store);
    ASSERT_EQ(store->results().size(), 20);
    EXPECT_EQ(store->results().first().date, speedTestStart.addSecs(20 * 60));
    EXPECT_EQ(store->results()[1], replacement);
    EXPECT_EQ(store->results().last().date, speedTestStart.addSecs(60));
    EXPECT_EQ(makeStore()->results(), store->results());
}

// A result added while the disk is full leaves the saved results on disk and
// says why; a huge file or a pipe in the file's place is set aside unread.
TEST_F(SpeedTestStoreTest, AFullDiskOrAHostileFileLosesNoSavedResult)
{
    TestSupport::SmallDisk disk(64);
    if (!disk.isReady())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString onDisk = disk.filePath(QStringLiteral("speedtests.json"));
    {
        SpeedTestStore store(onDisk, clock);
        store.add(result(0));
        settle(store);
        ASSERT_EQ(store.lastError(), std::nullopt);
        disk.fill();
        store.add(result(60));
        settle(store);
        EXPECT_TRUE(store.lastError());
    }
    EXPECT_EQ(SpeedTestStore::read(onDisk), QList<SpeedTestResult>{result(0)});
    disk.free();

    const QString fifo = dir.filePath(QStringLiteral("fifo.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.json"));
    QFile large(huge);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(SpeedTestStore::maximumFileBytes + 1));
    large.close();
    for (const QString &path : {fifo, huge}) {
        SpeedTestStore store(path, clock);
        settle(store);
        EXPECT_TRUE(store.results().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}
