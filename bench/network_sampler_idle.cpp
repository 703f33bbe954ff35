// Processor time of per-process network bytes while nothing moves: the sampler
// driven as the program drives it (a sample every 10 s) over a window of
// ORLICAT_BENCH_SECONDS (default 60), with the looks it takes between samples
// on its own. Reported as percent of one core for the whole process, which
// does nothing else; compare with BM_IdleProcess (no sampler) and
// BM_IdleSamplesAlone (the samples without the looks between them, as the
// sampler ran before it looked). One look is timed on its own: while no TCP
// segment goes by in the namespace it only reads the segment count, else it
// dumps the sockets (BM_SockDiagDump in process_network_bytes.cpp).
// The *Trickle cases run the same with 40 local connections trickling
// 10 kB/s each, moved by a child process (its time is not counted), the way
// a browser, a chat client and a music stream keep a desktop's sockets busy
// (over 127.0.0.2: counted as a remote host's are, where 127.0.0.1's are
// not followed between samples); they report context switches a second of
// the whole process too.
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/TcpFlowTracker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace Orlicat;

namespace {

double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Of every thread of the process, those that ended included.
double contextSwitches()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw + usage.ru_nivcsw);
}

// A child process holding `count` connections to itself over 127.0.0.2, each
// sending 1 kB every 100 ms (10 kB/s) that the other end reads.
class Trickle
{
public:
    explicit Trickle(int count)
    {
        // Allocated before the fork: the child makes only system calls.
        std::vector<int> senders;
        std::vector<pollfd> readers;
        senders.reserve(size_t(count));
        readers.reserve(size_t(count));
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
        ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(server, count);
        socklen_t length = sizeof address;
        ::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length);
        for (int i = 0; i < count; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(1);
            senders.push_back(client);
            readers.push_back(pollfd{::accept4(server, nullptr, nullptr, SOCK_CLOEXEC), POLLIN, 0});
        }
        static char buffer[65536];
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            for (const int sender : senders)
                ::send(sender, buffer, 1000, MSG_NOSIGNAL);
            next += std::chrono::milliseconds(100);
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    next - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    break;
                if (::poll(readers.data(), readers.size(), int(left.count())) > 0) {
                    for (const pollfd &reader : readers)
                        if (reader.revents & POLLIN)
                            ::recv(reader.fd, buffer, sizeof buffer, 0);
                }
            }
        }
    }
    ~Trickle()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Trickle(const Trickle &) = delete;
    Trickle &operator=(const Trickle &) = delete;

private:
    pid_t m_pid = -1;
};

int windowSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("ORLICAT_BENCH_SECONDS");
    return seconds > 0 ? seconds : 60;
}

double lastSwitchesPerSecond = 0;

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
    const double switchesBefore = contextSwitches();
    QTimer::singleShot(windowSeconds() * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    lastSwitchesPerSecond = (contextSwitches() - switchesBefore) / windowSeconds();
    return (processorSeconds() - before) / windowSeconds() * 100.0;
}

void BM_IdleProcess(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state)
        percent = corePercentOver(nullptr);
    state.counters["core_percent"] = percent;
    state.counters["switches_per_s"] = lastSwitchesPerSecond;
}

void BM_IdleSampler(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state) {
        NetworkUsageSampler sampler;
        percent = corePercentOver(&sampler);
    }
    state.counters["core_percent"] = percent;
    state.counters["switches_per_s"] = lastSwitchesPerSecond;
}

void BM_IdleSamplesAlone(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state) {
        NetworkUsageSampler sampler(NetworkUsageSampler::ReadFunction([] { return NetworkUsage::read(); }));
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

void BM_IdleProcessTrickle(benchmark::State &state)
{
    const Trickle trickle(40);
    double percent = 0;
    for (auto _ : state)
        percent = corePercentOver(nullptr);
    state.counters["core_percent"] = percent;
    state.counters["switches_per_s"] = lastSwitchesPerSecond;
}

void BM_SamplerTrickle(benchmark::State &state)
{
    const Trickle trickle(40);
    double percent = 0;
    for (auto _ : state) {
        NetworkUsageSampler sampler;
        percent = corePercentOver(&sampler);
    }
    state.counters["core_percent"] = percent;
    state.counters["switches_per_s"] = lastSwitchesPerSecond;
}

// One look while the 40 connections trickle: mostly their counters moved since the last.
void BM_TrackerLookTrickle(benchmark::State &state)
{
    const Trickle trickle(40);
    TcpFlowTracker tracker;
    tracker.poll();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.poll());
        state.PauseTiming();
        ::usleep(20'000); // let segments go by, as between two looks
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_IdleProcess)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSamplesAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleSampler)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TrackerLook)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleProcessTrickle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SamplerTrickle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TrackerLookTrickle)->Iterations(200)->Unit(benchmark::kMicrosecond);
