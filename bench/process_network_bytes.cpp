// The socket scan behind per-process network bytes: the TCP diagnostics dump
// and its join to processes through their descriptors (steady state: owners of
// known sockets remembered; cold: every socket looked up). Run with 50 loopback
// connections of this process open, so the join has work to do.
#include "Monitors/Processes/NetworkUsage.h"
#include "Platform/Proc/ProcReader.h"
#include "Platform/Proc/SockDiag.h"


#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using namespace Orlicat;

namespace {

// Times the socket scan in three forms: the TCP dump alone, the full read with its join to
// processes, and the join with every owner looked up again. Each benchmark keeps 50 loopback
// connections open for its whole run, and as both ends belong to this process, that gives up to
// 100 descriptors to match. The socket and process counts are reported beside the times, because
// they show how much there was to scan.
class LoopbackConnections
{
public:
    explicit LoopbackConnections(int count)
    {
        m_server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_server, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_server, count);
        // The address was bound with port 0, so the kernel chose a free one; reading it back gives
        // the clients below a port to connect to.
        socklen_t length = sizeof address;
        ::getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &length);
        for (int i = 0; i < count; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // The kernel completes a connection once it is in the listening queue, so one thread
            // can connect first and accept afterwards.
            if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                m_fds.push_back(client);
                m_fds.push_back(::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC));
            } else {
                ::close(client);
            }
        }
    }
    ~LoopbackConnections()
    {
        // Holds both ends of each connection; the listening socket is not in the list and is
        // closed separately.
        for (const int fd : m_fds)
            ::close(fd);
        ::close(m_server);
    }

private:
    int m_server = -1;
    std::vector<int> m_fds;
};

void BM_SockDiagDump(benchmark::State &state)
{
    LoopbackConnections connections(50);
    size_t sockets = 0;
    for (auto _ : state) {
        const auto dump = SockDiag::dumpTcp();
        // A dump that failed counts as 0 sockets.
        sockets = dump ? dump->size() : 0;
        benchmark::DoNotOptimize(sockets);
    }
    state.counters["sockets"] = double(sockets);
}

void BM_SocketScan(benchmark::State &state)
{
    LoopbackConnections connections(50);
    for (auto _ : state) {
        const auto sample = NetworkUsage::read();
        benchmark::DoNotOptimize(sample);
    }
    // Counted after the loop, so listing the processes is not timed.
    std::vector<qint32> pids;
    ProcReader().listPids(pids);
    state.counters["processes"] = double(pids.size());
}

// Every socket new: the dump and a full descriptor scan.
void BM_SocketScanCold(benchmark::State &state)
{
    LoopbackConnections connections(50);
    const uid_t uid = ::geteuid();
    for (auto _ : state) {
        const auto sockets = SockDiag::dumpTcp();
        // Built anew in each pass, so no owner found earlier is reused; filling the set is part of
        // the measured time.
        QSet<std::uint64_t> inodes;
        // Only sockets of this process's effective user are looked up, the same user the owner
        // search is given.
        for (const TcpSocketInfo &socket : *sockets)
            if (socket.uid == uid)
                inodes.insert(socket.inode);
        const auto sample = NetworkUsage::countersFromSockets(*sockets, ProcSockets::owners(inodes, uid));
        benchmark::DoNotOptimize(sample);
    }
    std::vector<qint32> pids;
    ProcReader().listPids(pids);
    state.counters["processes"] = double(pids.size());
}

} // namespace

BENCHMARK(BM_SockDiagDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SocketScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SocketScanCold)->Unit(benchmark::kMicrosecond);
