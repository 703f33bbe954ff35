// The stores on a disk that fails for a while (a flaky disk, a network home
// whose reads and writes fail with EIO while its folder still answers, a disk
// that fills): nothing is taken for damage, every row waits and is written
// once the disk works again.
#include "Alerts/PillarStatus.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "Readings/ProcessRecords.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/HistoryStoreQueue.h"
#include "PassThroughFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::spinUntil;
using FlakyFolder = TestSupport::PassThroughFolder;

namespace {

// Whether a call of `kind` on a file of `folder` fails now: the server takes
// its signals in its own time.
bool failsNow(const QString &folder, const QString &kind)
{
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/probe"));
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char byte = 'p';
    bool failed = false;
    if (kind == QLatin1String("read") || kind == QLatin1String("all"))
        failed = ::pread(fd, &byte, 1, 0) < 0;
    else if (kind == QLatin1String("sync"))
        failed = ::fsync(fd) != 0;
    else
        failed = ::pwrite(fd, &byte, 1, 0) < 0 && errno == (kind == QLatin1String("full") ? ENOSPC : EIO);
    if (!failed)
        (void)::pwrite(fd, &byte, 1, 0); // something to read next time
    ::close(fd);
    return failed;
}

std::optional<qint64> storedCount(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    std::optional<qint64> value;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

constexpr int flakyMetrics = 3;
constexpr int flakyPeriods = 12;
constexpr int flakyApps = 4;
constexpr int flakyMinutes = 2;

// A round of each store's writes, and of the reads that find damage, all waited for.
void flakyRound(HistoryStore &store, FakeClock &clock, int number)
{
    for (int p = 0; p < flakyPeriods; ++p) {
        for (int m = 0; m < flakyMetrics; ++m)
            store.recorder().record(QStringLiteral("metric%1").arg(m), p);
        clock.advance(10);
        store.recorder().flush();
    }
    for (int minute = 0; minute < flakyMinutes; ++minute) {
        for (int tick = 0; tick < 60; ++tick) {
            QList<ProcessUsage> tracked;
            for (int a = 0; a < flakyApps; ++a) {
                ProcessUsage usage;
                usage.historyKey = QStringLiteral("app%1").arg(a);
                usage.name = usage.historyKey;
                usage.cpuPercent = 5 + a;
                tracked.append(usage);
            }
            store.processes().record(tracked);
            clock.advance(1);
        }
        store.processes().flush();
    }
    PillarStatus busy;
    busy.pillar = Pillar::cpu;
    busy.level = AlertLevel::warning;
    busy.title = QStringLiteral("Busy %1").arg(number);
    busy.message = QStringLiteral("Busy message");
    store.events().problems().note(busy, ProblemPhase::began(clock.now().addSecs(-60), false), clock.now());
    clock.advance(60);
    busy.level = AlertLevel::normal;
    store.events().problems().note(busy, ProblemPhase::ended(), clock.now());
    store.flushNow();
    // The charts' reads and the weekly summary's (the week's events, the log's start), afresh each round.
    store.reads().invalidateStored();
    store.reads().invalidateSummaries();
    const auto samples = store.reads().storedSeries(QStringLiteral("metric0"), TimeRange::day, 100);
    const auto summary = store.reads().weeklySummary(60);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return samples->isLoaded() && !samples->isLoading() && summary->isLoaded() && !summary->isLoading();
    }));
    // The round's minutes marked the process chart for reload: asked now, it reads the file again.
    store.processes().series(QStringLiteral("app0"), TimeRange::day, 60);
    EXPECT_TRUE(processHistorySettled(store.processes()));
    EXPECT_TRUE(store.processes().series(QStringLiteral("app0"), TimeRange::day, 60)) << "the chart never loaded";
}

} // namespace

// For each kind of failure: the stores write and read through it, nothing
// is set aside, and every row of the rounds before, during and after it is
// in the files once the disk works again.
TEST(FlakyDisk, AFailingDiskSetsNothingAsideAndLosesNoRow)
{
    for (const QString &kind : {QStringLiteral("all"), QStringLiteral("read"), QStringLiteral("write"),
                               QStringLiteral("sync"), QStringLiteral("full")}) {
        SCOPED_TRACE(kind.toStdString());
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        FlakyFolder folder(data, kind);
        if (!folder.whyNot().isEmpty())
            GTEST_SKIP() << folder.whyNot().toStdString();
        FakeClock clock(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
        UserDefaults defaults(home.filePath(QStringLiteral("settings.json")), clock);
        const auto at = [&](const char *name) { return data + u'/' + QLatin1String(name); };
        auto store = std::make_unique<HistoryStore>(at("history.sqlite"), at("processes.sqlite"), at("events.sqlite"),
                                                    at("speedtests.json"), defaults, clock);
        ASSERT_TRUE(spinUntil([&] { return store->isReady(); }));
        flakyRound(*store, clock, 1);

        ASSERT_FALSE(failsNow(data, kind));
        folder.fail();
        ASSERT_TRUE(spinUntil([&] { return failsNow(data, kind); })) << "the disk did not start failing";
        flakyRound(*store, clock, 2);
        flakyRound(*store, clock, 3);
        folder.answer();
        ASSERT_TRUE(spinUntil([&] { return !failsNow(data, kind); }));
        flakyRound(*store, clock, 4);

        EXPECT_TRUE(store->status().setAsideFiles().isEmpty()) << qPrintable(store->status().setAsideFiles().join(u' '));
        store.reset();
        EXPECT_TRUE(folder.setAside().isEmpty()) << qPrintable(folder.setAside().join(u' '));
        EXPECT_EQ(storedCount(folder.backing(QStringLiteral("history.sqlite")), "SELECT COUNT(*) FROM samples"),
                  4 * flakyPeriods * flakyMetrics);
        EXPECT_EQ(storedCount(folder.backing(QStringLiteral("processes.sqlite")), "SELECT COUNT(*) FROM samples"),
                  4 * flakyMinutes * flakyApps);
        EXPECT_EQ(storedCount(folder.backing(QStringLiteral("events.sqlite")), "SELECT COUNT(*) FROM events"), 4);
    }
}
