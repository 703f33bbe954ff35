// One full process sample: every process of /proc (stat, status, io), then
// the monitor's grouping and ranking. Reported with the process count; the
// second run tops the machine up to ~300 processes with idle children.
#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/Proc/ProcessSource.h"


#include <benchmark/benchmark.h>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

class NoApps final : public AppRegistry
{
public:
    AppSnapshot runningApplications() override { return {}; }
};

// Idle children that bring the machine to `target` processes while alive.
class Padding
{
public:
    explicit Padding(int target)
    {
        std::vector<qint32> pids;
        ProcReader().listPids(pids);
        for (int i = int(pids.size()); i < target; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::pause();
                ::_exit(0);
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~Padding()
    {
        for (const pid_t child : m_children) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> m_children;
};

int processCount()
{
    std::vector<qint32> pids;
    ProcReader().listPids(pids);
    return int(pids.size());
}

void BM_ReadAllProcesses(benchmark::State &state)
{
    Padding padding(int(state.range(0)));
    ProcProcessSource source;
    std::vector<ProcSample> samples;
    for (auto _ : state) {
        source.sampleAll(samples);
        benchmark::DoNotOptimize(samples.data());
    }
    state.counters["processes"] = double(samples.size());
}

void BM_FullSample(benchmark::State &state)
{
    Padding padding(int(state.range(0)));
    ProcessMonitor::Dependencies deps;
    deps.apps = std::make_shared<NoApps>();
    deps.networkRead = [] { return std::optional<NetworkUsage::Sample>(NetworkUsage::Sample{}); };
    ProcessMonitor monitor(std::move(deps));
    monitor.refresh(); // warm caches: owners and identities are worked out once per process
    monitor.refresh();
    for (auto _ : state)
        monitor.refresh();
    state.counters["processes"] = processCount();
}

} // namespace

BENCHMARK(BM_ReadAllProcesses)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSample)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);
