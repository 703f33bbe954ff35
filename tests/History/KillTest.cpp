#include "Alerts/PillarStatus.h"
#include "History/HistoryWriter.h"
#include "History/SampleRecorder.h"
#include "Settings/UserDefaults.h"
#include "History/HistoryStore.h"
#include "HistoryTestSupport.h"
#include "fakes/FakeClock.h"
#include "support/Slowdown.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace Orlicat;
using HistoryTest::queryInt;

namespace {

constexpr const char *dirVariable = "ORLICAT_HISTORY_WRITER_DIR";
const QDateTime killStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
constexpr int batch = HistoryWriter::flushesPerWrite;
constexpr int periods = batch + 2; // a batch reaches the database, two periods stay in memory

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
    store.queue().waitUntilIdle();
    store.events().queue().waitUntilIdle();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause(); // until the parent's kill
}

// A writer killed between flushes loses only what it had not written: the
// committed rows and the open problem's last save survive, and the problem
// continues at the next launch.
TEST(HistoryKill, AKilledWriterLosesOnlyUnwrittenSamples)
{
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(dirVariable), dir.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=HistoryKill.DISABLED_ChildWriter")});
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
