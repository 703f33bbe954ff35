// The steady heartbeat load on the history store: every metric recorded each
// second, flushed every 10 s and written once a minute, as the store's queue
// sees it.
#include "History/RetentionPolicy.h"
#include "History/HistoryWriter.h"
#include "History/SampleRecorder.h"
#include "Settings/UserDefaults.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "History/HistoryTestSupport.h"
#include "fakes/FakeClock.h"
#include "support/HistoryStoreQueue.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace Orlicat;

namespace {

// Measures what recording samples costs in processor time and in file size. Samples enter through
// the store's recorder on the calling thread, while a fake clock moves one second per tick, so a
// minute or a day passes without waiting. The thread clock read here covers only the thread that
// calls it, so the minute benchmark reads it on the calling thread and again inside jobs given to
// the store's queue, which splits the cost in two. The day benchmark closes its store first and
// then looks at the file left behind.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Every metric key of a busy machine: the 27 metrics and three ping targets.
QStringList allKeys()
{
    QStringList keys;
    for (HistoryMetric metric : allCases<HistoryMetric>())
        keys.append(rawValue(metric));
    for (const char *host : {"1.1.1.1", "9.9.9.9", "example.org"})
        keys.append(QStringLiteral("latency:") + QLatin1String(host));
    return keys;
}

// One iteration is one minute of heartbeats: 60 ticks, 6 flushes, 1 write.
void BM_RecordingOneMinute(benchmark::State &state)
{
    QTemporaryDir dir;
    // Clock and settings are declared before the store, so they are destroyed after it.
    FakeClock clock;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                       std::nullopt, std::nullopt, defaults, clock);
    const QStringList keys = allKeys();

    double queueCpu = 0;
    double mainCpu = 0;
    double value = 0;
    for (auto _ : state) {
        double queueStart = 0;
        // The starting value has to be read by a job on the queue: read here, it would be this
        // thread's time, and the difference taken below would mean nothing.
        HistoryStoreQueue::of(store).sync([&] { queueStart = threadCpuSeconds(); });
        const double mainStart = threadCpuSeconds();
        for (int flush = 0; flush < HistoryWriter::flushesPerWrite; ++flush) {
            for (int tick = 0; tick < SampleRecorder::flushSeconds; ++tick) {
                // The value grows by 0.37 with each record, so successive samples differ.
                for (const QString &key : keys)
                    store.recorder().record(key, value += 0.37);
                // Advanced after the whole key list, so the samples of one tick share one clock
                // time.
                clock.advance(1);
            }
            store.recorder().flush();
        }
        // Taken before the closing queue job, so handing over that job and waiting for it don't
        // count as recording cost.
        mainCpu += threadCpuSeconds() - mainStart;
        // This reading must come after the work the flushes queued, or that work would be missing
        // from the total.
        HistoryStoreQueue::of(store).sync([&] { queueCpu += threadCpuSeconds() - queueStart; });
    }
    // One iteration is one minute. With 0.06 s of queue time over 2 iterations, the counters show
    // 30 ms per minute and 0.03 / 60 * 100 = 0.05 percent of a core.
    const double minutes = double(state.iterations());
    state.counters["queue_cpu_ms_per_min"] = queueCpu / minutes * 1000;
    state.counters["queue_percent_of_core"] = queueCpu / minutes / 60 * 100;
    state.counters["main_cpu_us_per_tick"] = mainCpu / (minutes * 60) * 1e6;
    // Calculated, not read from the database: one row per key and flush, so 30 keys and 6 flushes
    // give 180.
    state.counters["rows_per_min"] = double(keys.size() * HistoryWriter::flushesPerWrite);
}
BENCHMARK(BM_RecordingOneMinute)->Unit(benchmark::kMillisecond)->MinTime(3);

// One day of heartbeats written through the store, then the file's size per
// stored row once the store has closed it (which checkpoints the log).
void BM_StoredDay(benchmark::State &state)
{
    const QStringList keys = allKeys();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        {
            // The store lives in this block so that it is closed before the rows are counted and
            // the file is measured.
            FakeClock clock;
            UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
            HistoryStore store(path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt,
                               defaults, clock);
            double value = 0;
            for (qint64 second = 0; second < RetentionPolicy::daySeconds; ++second) {
                for (const QString &key : keys)
                    store.recorder().record(key, value += 0.37);
                clock.advance(1);
                // With a flush every 10 s this holds at seconds 9, 19, 29 and so on, after the
                // tenth tick of each group.
                if (second % SampleRecorder::flushSeconds == SampleRecorder::flushSeconds - 1)
                    store.recorder().flush();
            }
            // Writes out what is still pending, so the last samples are in the row count.
            store.flushNow();
        }
        const double rows = double(HistoryTest::queryInt(path, "SELECT COUNT(*) FROM samples").value_or(0));
        const double bytes = double(QFileInfo(path).size());
        state.counters["rows"] = rows;
        state.counters["MB_per_day"] = bytes / 1e6;
        // A failed or empty count gives 0 rows, and the check avoids dividing by it.
        state.counters["bytes_per_sample"] = rows > 0 ? bytes / rows : 0;
    }
}
// A single pass already records 86,400 ticks for every key, so it is not repeated.
BENCHMARK(BM_StoredDay)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
