// The stores close their periods on the monitors' beats, in the wake that
// brings a beat, and keep no timer of their own: an idle beat then wakes the
// main thread once. The beats are run by hand, the clock is a fake one.

#include "Core/Collector.h"
#include "History/HistoryStore.h"
#include "History/ProcessHistory.h"
#include "History/SampleRecorder.h"
#include "HistoryTestSupport.h"
#include "Readings/ProcessRecords.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Orlicat;
using HistoryTest::queryInt;

namespace {

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

} // namespace

TEST(StoreBeats, EachStoreClosesItsPeriodsOnTheBeatsItsLengthFallsOn)
{
    struct Case
    {
        const char *store;
        const char *file;
        int periodSeconds;
        std::function<void(HistoryStore &, double)> record;
    };
    const std::vector<Case> cases = {
        {"samples", "history.sqlite", SampleRecorder::flushSeconds,
         [](HistoryStore &store, double value) { store.recorder().record(QStringLiteral("cpu"), value); }},
        {"processes", "processes.sqlite", ProcessHistory::flushSeconds,
         [](HistoryStore &store, double value) {
             ProcessUsage usage;
             usage.name = QStringLiteral("App");
             usage.historyKey = QStringLiteral("app");
             usage.cpuPercent = value;
             store.processes().record({usage});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.store);
        QTemporaryDir dir;
        FakeClock clock{start};
        UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
        // The program's collector is made before the store, as the application makes them.
        Collector collector(Collector::Role::Shared);
        auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
            std::nullopt, std::nullopt, defaults, clock));
        ASSERT_GT(collector.beatMilliseconds(), 0);
        const int beatSeconds = collector.beatMilliseconds() / 1000;
        ASSERT_EQ(c.periodSeconds % beatSeconds, 0);

        // Three periods of beats, then a value that only the quit writes.
        constexpr int periods = 3;
        const int beats = periods * c.periodSeconds / beatSeconds;
        for (int beat = 1; beat <= beats; ++beat) {
            c.record(*store, beat);
            clock.advance(beatSeconds);
            collector.beat();
            ASSERT_TRUE(TestSupport::spinUntil([&] { return !collector.isPassUnderWay(); }));
        }
        c.record(*store, 0);
        clock.advance(1);
        store.reset();
        EXPECT_EQ(queryInt(dir.filePath(QLatin1String(c.file)), "SELECT COUNT(*) FROM samples"), periods + 1);
    }
}
