// Processor time of per-process network bytes while nothing moves: the sampler
// driven as the program drives it (a sample every 10 s) over a window of
// ORLICAT_BENCH_SECONDS (default 60), with the looks it takes between samples
// on its own. Reported as percent of one core for the whole process, which
// does nothing else; compare with BM_IdleProcess (no sampler) and
// BM_IdleSamplesAlone (the samples without the looks between them, as the
// sampler ran before it looked). One look is timed on its own: while no TCP
// segment goes by in the namespace it only reads the segment count, else it
// dumps the sockets (BM_SockDiagDump in process_network_bytes.cpp).
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/TcpFlowTracker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

using namespace Orlicat;

namespace {

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int windowSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("ORLICAT_BENCH_SECONDS");
    return seconds > 0 ? seconds : 60;
}

// Runs the event loop for the window, sampling every 10 s when `sampler` is
// given; the process's processor time over it in percent of one core.
double corePercentOver(NetworkUsageSampler *sampler)
{
    QEventLoop loop;
    QTimer every10s;
    if (sampler) {
        sampler->sample();
        QObject::connect(&every10s, &QTimer::timeout, [sampler] { sampler->sample(); });
        every10s.start(10'000);
    }
    const double before = processorSeconds();
    QTimer::singleShot(windowSeconds() * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return (processorSeconds() - before) / windowSeconds() * 100.0;
}

void BM_IdleProcess(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state)
        percent = corePercentOver(nullptr);
    state.counters["core_percent"] = percent;
}

void BM_IdleSampler(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state) {
        NetworkUsageSampler sampler;
        percent = corePercentOver(&sampler);
    }
    state.counters["core_percent"] = percent;
}

void BM_IdleSamplesAlone(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state) {
        NetworkUsageSampler sampler(NetworkUsageSampler::ReadFunction(&NetworkUsage::read));
        percent = corePercentOver(&sampler);
    }
    state.counters["core_percent"] = percent;
}

void BM_TrackerLook(benchmark::State &state)
{
    TcpFlowTracker tracker;
    for (auto _ : state)
        benchmark::DoNotOptimize(tracker.poll());
}

} // namespace

BENCHMARK(BM_IdleProcess)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSamplesAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSampler)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TrackerLook)->Unit(benchmark::kMicrosecond);
