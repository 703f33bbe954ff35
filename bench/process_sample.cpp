// One process sample with N idle children running besides the machine's own
// processes (N = 0, 300, 1000, 3000): the reading of /proc alone and the
// monitor's whole cycle, in steady state, against the bare stat reads beneath
// them; plus a first pass of a new reader and the reading of the running
// applications.
// `cpu_us_per_process` is this thread's processor time of one sample divided
// by the processes sampled.
#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/OpenFileLimit.h"
#include "Platform/Proc/ProcessSource.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Orlicat;

namespace {

class NoApps final : public AppRegistry
{
public:
    AppSnapshot runningApplications() override { return {}; }
};

// Idle `sleep` children, ended by their pids when this goes. Bounded: at most
// 5000 children, and each one ends by itself after ten minutes should this
// program die without cleaning up.
class IdleChildren
{
public:
    explicit IdleChildren(int count)
    {
        char program[] = "sleep";
        char duration[] = "600";
        char *argv[] = {program, duration, nullptr};
        m_children.reserve(size_t(count));
        for (int i = 0; i < std::min(count, 5000); ++i) {
            pid_t child = 0;
            if (::posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ) != 0)
                break;
            m_children.push_back(child);
        }
        ::usleep(200'000); // past exec: the children show as `sleep`, not as copies of this program
    }
    ~IdleChildren()
    {
        for (const pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (const pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    IdleChildren(const IdleChildren &) = delete;
    IdleChildren &operator=(const IdleChildren &) = delete;

private:
    std::vector<pid_t> m_children;
};

double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int processCount()
{
    std::vector<qint32> pids;
    ProcReader().listPids(pids);
    return int(pids.size());
}

// Runs `sample` once per iteration and reports the processor time per process.
template <typename Sample>
void measure(benchmark::State &state, Sample &&sample)
{
    const int processes = processCount();
    const double start = threadSeconds();
    for (auto _ : state)
        sample();
    const double seconds = threadSeconds() - start;
    state.counters["processes"] = processes;
    state.counters["cpu_us_per_process"] = seconds * 1e6 / double(state.iterations()) / std::max(1, processes);
}

void BM_ReadAllProcesses(benchmark::State &state)
{
    IdleChildren children(int(state.range(0)));
    ProcProcessSource source;
    std::vector<ProcSample> samples;
    source.sampleAll(samples); // the first pass reads everything; later ones what changed
    measure(state, [&] {
        source.sampleAll(samples);
        benchmark::DoNotOptimize(samples.data());
    });
}

// The floor under any sample: one read of each process's stat through a
// descriptor kept open, nothing parsed, nothing else read. What the kernel
// charges for generating the file bounds how cheap a sample can get.
void BM_StatReadsAlone(benchmark::State &state)
{
    IdleChildren children(int(state.range(0)));
    std::vector<qint32> pids;
    ProcReader().listPids(pids);
    const UniqueFd proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<UniqueFd> files;
    files.reserve(pids.size());
    for (const qint32 pid : pids) {
        const std::string path = std::to_string(pid) + "/stat";
        if (UniqueFd fd(::openat(proc.get(), path.c_str(), O_RDONLY | O_CLOEXEC)); fd.isValid())
            files.push_back(std::move(fd));
    }
    char buffer[4096];
    measure(state, [&] {
        for (const UniqueFd &fd : files)
            benchmark::DoNotOptimize(::pread(fd.get(), buffer, sizeof buffer, 0));
    });
}

// A new reader's first pass: every file of every process opened and read.
void BM_FirstPass(benchmark::State &state)
{
    IdleChildren children(int(state.range(0)));
    std::vector<ProcSample> samples;
    measure(state, [&] {
        ProcProcessSource source;
        source.sampleAll(samples);
        benchmark::DoNotOptimize(samples.data());
    });
}

void BM_FullSample(benchmark::State &state)
{
    IdleChildren children(int(state.range(0)));
    ProcessMonitor::Dependencies deps;
    deps.apps = std::make_shared<NoApps>();
    deps.networkRead = [] { return std::optional<NetworkUsage::Sample>(NetworkUsage::Sample{}); };
    ProcessMonitor monitor(std::move(deps));
    monitor.refresh(); // warm caches: owners and identities are worked out once per process
    monitor.refresh();
    measure(state, [&] { monitor.refresh(); });
}

// The running applications, which the monitor reads again once a minute.
void BM_RunningApplications(benchmark::State &state)
{
    IdleChildren children(int(state.range(0)));
    LinuxAppRegistry apps;
    apps.runningApplications(); // the desktop entries are read once
    measure(state, [&] { benchmark::DoNotOptimize(apps.runningApplications()); });
}

// As the program does at start: room for one kept descriptor per process.
const bool openFileLimitRaised = [] {
    raiseOpenFileLimit();
    return true;
}();

} // namespace

BENCHMARK(BM_ReadAllProcesses)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatReadsAlone)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPass)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSample)->Arg(0)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningApplications)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
