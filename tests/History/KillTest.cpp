#include "Alerts/PillarStatus.h"
#include "History/HistoryWriter.h"
#include "History/SampleRecorder.h"
#include "Settings/UserDefaults.h"
#include "History/HistoryStore.h"
#include "HistoryTestSupport.h"
#include "fakes/FakeClock.h"
#include "support/Slowdown.h"
#include "Readings/ProcessRecords.h"
#include "support/HistoryStoreQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <unistd.h>

using namespace Orlicat;
using HistoryTest::queryInt;

namespace {

constexpr const char *dirVariable = "ORLICAT_HISTORY_WRITER_DIR";
const QDateTime killStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
constexpr int batch = HistoryWriter::flushesPerWrite;
constexpr int periods = batch + 2; // a batch reaches the database, two periods stay in memory

// Runs the disabled child test `name` with its files in `dir`, waits for its
// "ready" and kills it there.
void killWhenReady(const char *name, const QString &dir)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(dirVariable), dir);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=HistoryKill.") + QLatin1String(name)});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("ready\n") && child.state() == QProcess::Running) {
        child.waitForReadyRead(30'000 * TestSupport::slowdown);
        output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("ready\n")) << output.constData();
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// Says "ready" to the parent and waits for its kill.
[[noreturn]] void waitForKill()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

PillarStatus cpuWarning()
{
    PillarStatus status;
    status.pillar = Pillar::cpu;
    status.level = AlertLevel::warning;
    status.title = QStringLiteral("Busy");
    return status;
}

} // namespace

// The writer that the test below kills: records a batch and two periods of samples and
// one open problem, says "ready" once everything written so far is on disk,
// and waits to be killed. Run only as that child.
TEST(HistoryKill, DISABLED_ChildWriter)
{
    const QString dir = qEnvironmentVariable(dirVariable);
    ASSERT_FALSE(dir.isEmpty());
    FakeClock clock(killStart);
    UserDefaults defaults(dir + QLatin1String("/settings.json"));
    HistoryStore store(dir + QLatin1String("/history.sqlite"), dir + QLatin1String("/processes.sqlite"), std::nullopt,
                       std::nullopt, defaults, clock);
    store.events().problems().note(cpuWarning(), ProblemPhase::began(clock.now(), false), clock.now());
    for (int period = 0; period < periods; ++period) {
        for (int tick = 0; tick < 10; ++tick) {
            store.recorder().record(QStringLiteral("cpu"), period);
            store.recorder().record(QStringLiteral("memoryUsed"), period * 1000);
            clock.advance(1);
            store.events().problems().advance(clock.now());
        }
        store.recorder().flush();
    }
    HistoryStoreQueue::of(store).waitUntilIdle();
    EventStoreQueue::of(store.events()).waitUntilIdle();
    waitForKill();
}

// A writer killed between flushes loses only what it had not written: the
// committed rows and the open problem's last save survive, and the problem
// continues at the next launch.
TEST(HistoryKill, AKilledWriterLosesOnlyUnwrittenSamples)
{
    QTemporaryDir dir;
    killWhenReady("DISABLED_ChildWriter", dir.path());
    if (HasFatalFailure())
        return;

    const QString history = dir.filePath(QStringLiteral("history.sqlite"));
    EXPECT_EQ(queryInt(history, "SELECT COUNT(*) FROM samples"), 2 * batch);
    EXPECT_EQ(queryInt(history, "SELECT MAX(value) FROM samples JOIN metrics ON id = metric WHERE name = 'cpu'"),
              batch - 1);
    EXPECT_EQ(queryInt(history, "SELECT MAX(ts) FROM samples"),
              killStart.toSecsSinceEpoch() + batch * SampleRecorder::flushSeconds);

    // The next launch closes the open row at its last save and continues it:
    // saved at the first heartbeat and at every save interval after it.
    constexpr int saveInterval = int(OpenProblems::saveInterval);
    constexpr int lastSave = (periods * 10 - 1) / saveInterval * saveInterval + 1;
    static_assert(lastSave > saveInterval && lastSave <= periods * 10);
    FakeClock clock(killStart.addSecs(lastSave + 139));
    EventStore events(dir.filePath(QStringLiteral("events.sqlite")), clock);
    ASSERT_TRUE(HistoryTest::opened(events));
    ASSERT_TRUE(events.problems().lastFinished());
    EXPECT_EQ(events.problems().lastFinished()->endedAt, killStart.addSecs(lastSave));
    EXPECT_EQ(events.problems().lastFinished()->warningSeconds, lastSave);
    const qint64 id = events.problems().lastFinished()->id;
    events.problems().note(cpuWarning(), ProblemPhase::began(clock.now(), false), clock.now());
    ASSERT_EQ(events.problems().ongoing().size(), 1);
    EXPECT_EQ(events.problems().ongoing().first().id, id);
    EXPECT_FALSE(events.problems().lastFinished());
    EXPECT_EQ(events.problems().ongoing().first().startedAt, killStart);
}

namespace {
constexpr int newInstallMinutes = 12;
constexpr int newInstallProcesses = 3;
} // namespace

// A first run that writes every store and is killed before any file was
// checkpointed: its schema and rows live only in the logs.
TEST(HistoryKill, DISABLED_ChildNewInstall)
{
    const QString dir = qEnvironmentVariable(dirVariable);
    ASSERT_FALSE(dir.isEmpty());
    FakeClock clock(killStart);
    UserDefaults defaults(dir + QLatin1String("/settings.json"));
    auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(
        dir + QLatin1String("/history.sqlite"), dir + QLatin1String("/processes.sqlite"), std::nullopt, std::nullopt,
        defaults, clock));
    store->events().problems().note(cpuWarning(), ProblemPhase::began(clock.now(), false), clock.now());
    for (int minute = 0; minute < newInstallMinutes; ++minute) {
        QList<ProcessUsage> tracked;
        for (int p = 0; p < newInstallProcesses; ++p) {
            ProcessUsage usage;
            usage.historyKey = QStringLiteral("app%1").arg(p);
            usage.name = usage.historyKey;
            usage.cpuPercent = minute + p;
            tracked.append(usage);
        }
        for (int tick = 0; tick < 6; ++tick) {
            store->recorder().record(QStringLiteral("cpu"), minute);
            store->processes().record(tracked);
            clock.advance(10);
            store->recorder().flush();
            store->events().problems().advance(clock.now());
        }
        store->processes().flush();
    }
    ASSERT_TRUE(store->flushNow());
    waitForKill();
}

// Every store of a new install killed before its first checkpoint keeps
// every written row: its own log is replayed at the next launch, none is set aside.
TEST(HistoryKill, ANewInstallKilledBeforeItsFirstCheckpointKeepsEveryRow)
{
    QTemporaryDir dir;
    killWhenReady("DISABLED_ChildNewInstall", dir.path());
    if (HasFatalFailure())
        return;
    for (const char *store : {"history.sqlite", "processes.sqlite", "events.sqlite"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QLatin1String(store) + QLatin1String("-wal")))) << store;

    FakeClock clock(killStart.addSecs(newInstallMinutes * 60 + 30));
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")),
                                                                        dir.filePath(QStringLiteral("processes.sqlite")),
                                                                        std::nullopt, std::nullopt, defaults, clock));
    EXPECT_TRUE(store->status().setAsideFiles().isEmpty()) << qPrintable(store->status().setAsideFiles().join(u' '));
    store.reset();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.bad-*")}, QDir::Files), QStringList());
    EXPECT_EQ(queryInt(dir.filePath(QStringLiteral("processes.sqlite")), "SELECT COUNT(*) FROM samples"),
              newInstallMinutes * newInstallProcesses);
    EXPECT_EQ(queryInt(dir.filePath(QStringLiteral("history.sqlite")), "SELECT COUNT(*) FROM samples"),
              newInstallMinutes * 6);
    EXPECT_EQ(queryInt(dir.filePath(QStringLiteral("events.sqlite")), "SELECT COUNT(*) FROM events"), 1);
}
