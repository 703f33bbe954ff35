// Per-process bytes against a host in a network namespace of its own: a small
// server there sends paced downloads over a veth pair to client processes in a
// second namespace, where the sampler runs as the program runs it.
#include "Core/UniqueFd.h"
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/TcpFlowTracker.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

using namespace Orlicat;

// Named: the suite's files are compiled in batches, where unnamed namespaces meet.
namespace NetworkUsageLabTest {

const QString netnsFolder = QStringLiteral("/run/netns");
const QString namePrefix = QStringLiteral("perappbytes-");
constexpr const char *hostAddress = "192.0.2.1";
constexpr std::uint16_t serverPort = 8073;

QString errnoText(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(::strerror(errno)));
}

// Two namespaces, "client" and "host", joined by a veth pair (192.0.2.2 and
// 192.0.2.1); both go away with the object.
class HostPair
{
public:
    HostPair() = default;
    ~HostPair()
    {
        while (!m_made.isEmpty())
            ip({QStringLiteral("netns"), QStringLiteral("delete"), m_made.takeLast()});
    }
    HostPair(const HostPair &) = delete;
    HostPair &operator=(const HostPair &) = delete;

    // Why the pair could not be made, if it could not.
    std::optional<QString> setUp()
    {
        if (::geteuid() != 0)
            return QStringLiteral("network namespaces need root");
        m_ip = QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                     QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        if (m_ip.isEmpty())
            return QStringLiteral("iproute2's ip is not installed");
        removeStale();
        const QString prefix = namePrefix + QString::number(::getpid()) + QLatin1Char('-');
        const QString client = prefix + QStringLiteral("client");
        const QString host = prefix + QStringLiteral("host");
        for (const QString &name : {client, host}) {
            if (auto failure = ip({"netns", "add", name}))
                return failure;
            m_made.append(name);
            if (auto failure = ip({"-n", name, "link", "set", "lo", "up"}))
                return failure;
        }
        const QList<QStringList> commands = {
            {"-n", client, "link", "add", "to-host", "type", "veth", "peer", "name", "to-client", "netns", host},
            {"-n", client, "address", "add", "192.0.2.2/24", "dev", "to-host"},
            {"-n", host, "address", "add", "192.0.2.1/24", "dev", "to-client"},
            {"-n", client, "link", "set", "to-host", "up"},
            {"-n", host, "link", "set", "to-client", "up"},
        };
        for (const QStringList &command : commands) {
            if (auto failure = ip(command))
                return failure;
        }
        return std::nullopt;
    }

    QString clientPath() const { return netnsFolder + QLatin1Char('/') + m_made.value(0); }
    QString hostPath() const { return netnsFolder + QLatin1Char('/') + m_made.value(1); }

private:
    std::optional<QString> ip(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(m_ip, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("ip %1 failed: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
        return std::nullopt;
    }

    // Namespaces of a test process that died before it could remove them.
    void removeStale() const
    {
        for (const QString &name : QDir(netnsFolder).entryList({namePrefix + QLatin1Char('*')}, QDir::Files)) {
            bool ok = false;
            const pid_t pid = name.mid(namePrefix.size()).section(QLatin1Char('-'), 0, 0).toInt(&ok);
            if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                ip({QStringLiteral("netns"), QStringLiteral("delete"), name});
        }
    }

    QString m_ip;
    QStringList m_made;
};

// Moves the calling thread into a namespace while it lives.
class InNamespace
{
public:
    explicit InNamespace(const QString &path)
        : m_original(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
    {
        const UniqueFd target(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        if (!m_original || !target || ::setns(target.get(), CLONE_NEWNET) != 0)
            m_failure = errnoText(QStringLiteral("entering %1").arg(path));
    }
    ~InNamespace()
    {
        if (m_original)
            ::setns(m_original.get(), CLONE_NEWNET);
    }
    InNamespace(const InNamespace &) = delete;
    InNamespace &operator=(const InNamespace &) = delete;

    std::optional<QString> failure() const { return m_failure; }

private:
    UniqueFd m_original;
    std::optional<QString> m_failure;
};

// What a client asks for: `bytes`, sent at `bytesPerSecond`.
struct Request
{
    std::uint32_t bytes = 0;
    std::uint32_t bytesPerSecond = 0;
};

// Serves paced downloads in the host namespace: each connection sends one
// Request and gets that many bytes, in a write every 10 ms, then the end.
class PacedServer
{
public:
    ~PacedServer()
    {
        m_stopping = true;
        if (m_listener)
            ::shutdown(m_listener.get(), SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        const std::lock_guard lock(m_mutex);
        for (std::thread &connection : m_connections)
            connection.join();
    }

    std::optional<QString> start(const QString &netnsPath)
    {
        std::optional<QString> failure;
        std::thread listening([&] {
            const InNamespace inside(netnsPath);
            if (inside.failure()) {
                failure = inside.failure();
                return;
            }
            m_listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(serverPort);
            ::inet_pton(AF_INET, hostAddress, &address.sin_addr);
            if (!m_listener || ::bind(m_listener.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || ::listen(m_listener.get(), 64) != 0)
                failure = errnoText(QStringLiteral("listening in the host namespace"));
        });
        listening.join();
        if (!failure)
            m_acceptor = std::thread([this] { acceptAll(); });
        return failure;
    }

    // The most bytes one connection has sent so far.
    std::uint64_t mostSentByOne() const { return m_mostSentByOne; }

private:
    void acceptAll()
    {
        while (!m_stopping) {
            const int fd = ::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            const std::lock_guard lock(m_mutex);
            m_connections.emplace_back([this, fd] { serve(UniqueFd(fd)); });
        }
    }

    void serve(UniqueFd connection)
    {
        Request request;
        if (::recv(connection.get(), &request, sizeof request, MSG_WAITALL) != ssize_t(sizeof request))
            return;
        const std::uint32_t chunk = std::max<std::uint32_t>(request.bytesPerSecond / 100, 1);
        const std::vector<char> data(chunk, 'x');
        std::uint64_t sent = 0;
        auto next = std::chrono::steady_clock::now();
        while (sent < request.bytes && !m_stopping) {
            const size_t size = size_t(std::min<std::uint64_t>(chunk, request.bytes - sent));
            const ssize_t n = ::send(connection.get(), data.data(), size, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += std::uint64_t(n);
            std::uint64_t most = m_mostSentByOne;
            while (sent > most && !m_mostSentByOne.compare_exchange_weak(most, sent)) {
            }
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next); // the pace of the download, not a wait for a result
        }
        // The end goes out even while a forked client still holds a copy of this descriptor.
        ::shutdown(connection.get(), SHUT_RDWR);
    }

    UniqueFd m_listener;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::atomic_bool m_stopping{false};
    std::atomic<std::uint64_t> m_mostSentByOne{0};
};

// Client processes forked from the calling thread (so in its namespace); those
// still running when it goes are killed. Each downloads its requests one after
// the other and exits 0 when every one came whole.
class Clients
{
public:
    ~Clients()
    {
        for (const pid_t pid : m_running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    pid_t start(const std::vector<Request> &requests)
    {
        const sockaddr_in address = server();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only system calls from here: the parent has threads.
            ::close_range(3, ~0u, 0);
            ::_exit(download(address, requests));
        }
        if (pid > 0)
            m_running.push_back(pid);
        return pid;
    }

    // The requests one after the other, each by a process of its own that
    // ends as soon as its download has: as a script runs one program after another.
    pid_t startEachByItsOwn(const std::vector<Request> &requests)
    {
        const sockaddr_in address = server();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close_range(3, ~0u, 0);
            for (const Request &request : requests) {
                const pid_t one = ::fork();
                if (one == 0)
                    ::_exit(download(address, {&request, 1}));
                int status = 0;
                if (one < 0 || ::waitpid(one, &status, 0) != one || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    ::_exit(5);
            }
            ::_exit(0);
        }
        if (pid > 0)
            m_running.push_back(pid);
        return pid;
    }

    // Reaps the clients that have ended; whether all have (but `still`, when
    // given), and all exited 0.
    bool allEnded(bool &allWhole, pid_t still = 0)
    {
        std::erase_if(m_running, [&](pid_t pid) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) != pid)
                return false;
            allWhole = allWhole && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return true;
        });
        return m_running.empty() || (still > 0 && m_running == std::vector<pid_t>{still});
    }

private:
    static sockaddr_in server()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(serverPort);
        ::inet_pton(AF_INET, hostAddress, &address.sin_addr);
        return address;
    }

    // In a forked child: system calls only. The exit status: 0 when every download came whole.
    static int download(const sockaddr_in &address, std::span<const Request> requests)
    {
        static char buffer[65536];
        for (const Request &request : requests) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
                || ::send(fd, &request, sizeof request, 0) != ssize_t(sizeof request))
                return 2;
            std::uint64_t got = 0;
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) != 0;) {
                if (n < 0 && errno != EINTR)
                    return 3;
                got += n > 0 ? std::uint64_t(n) : 0;
            }
            ::close(fd);
            if (got != request.bytes)
                return 4;
        }
        return 0;
    }

    std::vector<pid_t> m_running;
};

// One sample from each sampler; waits until all have been stored.
bool sampleAll(const std::vector<std::unique_ptr<NetworkUsageSampler>> &samplers)
{
    const auto stored = std::make_shared<int>(0);
    for (const auto &sampler : samplers)
        sampler->sample([stored] { ++*stored; });
    return TestSupport::spinUntil([&] { return *stored == int(samplers.size()); });
}

} // namespace NetworkUsageLabTest

// Downloads paced by the server, long, short and several in a row, each by a
// process of its own: what the sampler counts for each process is what came
// in, though every connection closes between two of the program's samples,
// and the short ones open and close between the same two. With the kernel's
// close announcements heard (root) every byte counts; without them the looks
// between samples must still catch nearly all.
TEST(NetworkUsageLab, CountsEveryDownloadOfAProcessAgainstAHostInItsOwnNamespace)
{
    using namespace NetworkUsageLabTest;
    HostPair pair;
    if (const auto failure = pair.setUp())
        GTEST_SKIP() << "no network namespaces: " << failure->toStdString();
    PacedServer server;
    if (const auto failure = server.start(pair.hostPath()))
        GTEST_SKIP() << "no server in the host namespace: " << failure->toStdString();
    const InNamespace inClient(pair.clientPath());
    ASSERT_FALSE(inClient.failure()) << inClient.failure()->toStdString();

    // Made inside the client namespace: their queues and sockets stay there.
    const auto heard = std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::heard);
    const bool closesHeard = heard->hearsCloses();
    std::vector<std::unique_ptr<NetworkUsageSampler>> samplers;
    samplers.push_back(std::make_unique<NetworkUsageSampler>(heard));
    samplers.push_back(
        std::make_unique<NetworkUsageSampler>(std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::notHeard)));
    const char *samplerNames[] = {"as the program makes it", "without close announcements"};
    ASSERT_TRUE(sampleAll(samplers));

    constexpr std::uint32_t rate = 1'000'000; // bytes per second
    struct Client
    {
        const char *what;
        std::vector<Request> requests;
        double atLeast; // of the bytes that came in
        pid_t pid = 0;
    } clients[] = {
        {"a 10-s download", {{10 * rate, rate}}, 0.98},
        {"a 3-s download", {{3 * rate, rate}}, 0.90},
        {"three 3-s downloads in a row", {{3 * rate, rate}, {3 * rate, rate}, {3 * rate, rate}}, 0.90},
    };
    Clients running;
    for (Client &client : clients) {
        client.pid = running.start(client.requests);
        ASSERT_GT(client.pid, 0) << errnoText(QStringLiteral("fork")).toStdString();
    }

    // The program samples every few seconds: once here, half-way through the long download.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return server.mostSentByOne() >= 5 * rate; }, 30'000));
    ASSERT_TRUE(sampleAll(samplers));
    bool allWhole = true;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return running.allEnded(allWhole); }, 30'000));
    ASSERT_TRUE(allWhole) << "a client did not get all its bytes";
    ASSERT_TRUE(sampleAll(samplers));

    for (size_t s = 0; s < samplers.size(); ++s) {
        const QHash<qint32, NetworkUsage::Delta> counted = samplers[s]->takeDeltas();
        for (const Client &client : clients) {
            std::uint64_t moved = 0;
            for (const Request &request : client.requests)
                moved += request.bytes;
            const std::uint64_t in = counted.value(client.pid).bytesIn;
            std::cout << samplerNames[s] << ", " << client.what << ": " << in << " of " << moved << " bytes counted ("
                      << 100.0 * double(in) / double(moved) << " %)" << std::endl;
            EXPECT_GE(double(in), client.atLeast * double(moved)) << samplerNames[s] << ", " << client.what;
            EXPECT_LE(in, moved) << samplerNames[s] << ", " << client.what;
            if (s == 0 && closesHeard) {
                EXPECT_EQ(in, moved) << "closes heard, " << client.what;
            }
        }
    }
}

// Short downloads while another download, started a moment before, runs:
// its follow-ups bring a look at least every tenth of a second, at which
// TCP's opens counter shows each new connection; each is then looked at
// within a fiftieth of its age, so that downloads of a quarter to half a
// second are counted at 95 % and more of their bytes even where no close is
// heard.
// Bursts of 50-KB connections live about as long as the time between two
// walks of the table, or two descriptor scans: without close announcements
// a connection counts what the looks found while it was open and its owner
// known (the kernel frees a closed socket, or keeps it in time-wait without
// counters). One process's connections in a row are counted in good part;
// twenty processes of one connection each depend on the scheduler (a busy
// machine delays the looks), so only their upper bound is checked.
TEST(NetworkUsageLab, CountsShortDownloadsAndBurstsOfShortConnections)
{
    using namespace NetworkUsageLabTest;
    HostPair pair;
    if (const auto failure = pair.setUp())
        GTEST_SKIP() << "no network namespaces: " << failure->toStdString();
    PacedServer server;
    if (const auto failure = server.start(pair.hostPath()))
        GTEST_SKIP() << "no server in the host namespace: " << failure->toStdString();
    const InNamespace inClient(pair.clientPath());
    ASSERT_FALSE(inClient.failure()) << inClient.failure()->toStdString();

    const auto heard = std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::heard);
    std::vector<std::unique_ptr<NetworkUsageSampler>> samplers;
    samplers.push_back(std::make_unique<NetworkUsageSampler>(heard));
    samplers.push_back(
        std::make_unique<NetworkUsageSampler>(std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::notHeard)));
    const char *samplerNames[] = {"as the program makes it", "without close announcements"};
    ASSERT_TRUE(sampleAll(samplers));

    constexpr std::uint32_t rate = 1'000'000; // bytes per second
    constexpr std::uint32_t small = 50'000;
    Clients running;
    const pid_t background = running.start({{8 * rate, rate}});
    ASSERT_GT(background, 0) << errnoText(QStringLiteral("fork")).toStdString();
    // Long enough for the samplers to have seen it: the line is busy.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return server.mostSentByOne() >= 2 * rate; }, 30'000));

    struct Client
    {
        const char *what;
        std::vector<Request> requests;
        double atLeast; // of the bytes that came in
        pid_t pid = 0;
    };
    std::vector<Client> clients = {
        {"a 0.25-s download", {{rate / 4, rate}}, 0},
        {"a 0.5-s download", {{rate / 2, rate}}, 0},
        {"five 0.3-s downloads in a row", std::vector<Request>(5, {3 * rate / 10, rate}), 0},
        // Sanitized code scans owners too slowly to tie back-to-back connections to their process.
        {"20 connections of 50 KB in a row", std::vector<Request>(20, {small, rate}),
         TestSupport::slowdown == 1 ? 0.3 : 0},
    };
    constexpr size_t shortOnes = 3; // counted at 95 % together
    for (Client &client : clients) {
        client.pid = running.start(client.requests);
        ASSERT_GT(client.pid, 0) << errnoText(QStringLiteral("fork")).toStdString();
    }
    bool allWhole = true;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return running.allEnded(allWhole, background); }, 30'000));
    ASSERT_TRUE(allWhole) << "a client did not get all its bytes";
    // Then twenty processes of one connection each, all at once: on a loaded
    // machine finding that many new owners takes longer than they live, so
    // they come after the downloads whose figures are promised, not beside them.
    std::vector<pid_t> many;
    for (int i = 0; i < 20; ++i) {
        many.push_back(running.start({{small, rate}}));
        ASSERT_GT(many.back(), 0) << errnoText(QStringLiteral("fork")).toStdString();
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return running.allEnded(allWhole); }, 30'000));
    ASSERT_TRUE(allWhole) << "a client did not get all its bytes";
    ASSERT_TRUE(sampleAll(samplers));

    for (size_t s = 0; s < samplers.size(); ++s) {
        const QHash<qint32, NetworkUsage::Delta> counted = samplers[s]->takeDeltas();
        std::uint64_t shortMoved = 0;
        std::uint64_t shortIn = 0;
        for (size_t c = 0; c < clients.size(); ++c) {
            const Client &client = clients[c];
            std::uint64_t moved = 0;
            for (const Request &request : client.requests)
                moved += request.bytes;
            const std::uint64_t in = counted.value(client.pid).bytesIn;
            std::cout << samplerNames[s] << ", " << client.what << ": " << in << " of " << moved << " bytes counted ("
                      << 100.0 * double(in) / double(moved) << " %)" << std::endl;
            EXPECT_GE(double(in), client.atLeast * double(moved)) << samplerNames[s] << ", " << client.what;
            EXPECT_LE(in, moved) << samplerNames[s] << ", " << client.what;
            if (c < shortOnes) {
                shortMoved += moved;
                shortIn += in;
            }
        }
        // Heard closes count every byte; without them the count rests on the looks'
        // timing, which a loaded machine delays (94.9 % seen there, 18 % before the
        // looks followed new connections), so that bound leaves room for the load.
        const double shortAtLeast = s == 0 ? 0.95 : 0.8;
        EXPECT_GE(double(shortIn), shortAtLeast * double(shortMoved)) << samplerNames[s] << ", the short downloads";
        std::uint64_t manyIn = 0;
        for (const pid_t pid : many)
            manyIn += counted.value(pid).bytesIn;
        std::cout << samplerNames[s] << ", 20 processes of one 50-KB connection: " << manyIn << " of " << 20 * small
                  << " bytes counted (" << 100.0 * double(manyIn) / double(20 * small) << " %)" << std::endl;
        EXPECT_LE(manyIn, std::uint64_t(20) * small);
    }
}

// Programs that end as soon as their download has, paced at 4 MB/s: one
// alone, twenty one after another (as a script runs them), the same twenty
// made by one process, and twenty at once; first on a quiet line, then beside
// another download. What a program moved counts only if a look finds its
// connection open and its owner while the program still runs.
TEST(NetworkUsageLab, CountsProgramsThatEndRightAfterTheirDownload)
{
    using namespace NetworkUsageLabTest;
    HostPair pair;
    if (const auto failure = pair.setUp())
        GTEST_SKIP() << "no network namespaces: " << failure->toStdString();
    PacedServer server;
    if (const auto failure = server.start(pair.hostPath()))
        GTEST_SKIP() << "no server in the host namespace: " << failure->toStdString();
    const InNamespace inClient(pair.clientPath());
    ASSERT_FALSE(inClient.failure()) << inClient.failure()->toStdString();

    // As a desktop user runs it: no close announcements.
    std::vector<std::unique_ptr<NetworkUsageSampler>> samplers;
    samplers.push_back(
        std::make_unique<NetworkUsageSampler>(std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::notHeard)));
    ASSERT_TRUE(sampleAll(samplers));

    constexpr std::uint32_t rate = 4'000'000; // bytes per second
    constexpr std::uint32_t megabyte = 1'000'000;
    struct Phase
    {
        const char *what;
        std::function<void(Clients &)> start;
        std::uint64_t moved;
        // Of the bytes that came in, on a quiet line and beside another
        // download: bounds that hold at load 35 (the figures vary with it;
        // beside another download a scan slowed by the load loses most, so
        // there only the upper bound is checked).
        double atLeastQuiet;
        double atLeastBeside;
        std::uint64_t connections;
    };
    // On a quiet line what opens before the first look (up to a second) is
    // lost: a lone program is counted only when that look falls within its
    // life, twenty at once only when it falls within theirs. After that
    // first look the looks keep a quick pace while programs come and go.
    const std::vector<Phase> phases = {
        {"one program, 1 MB in 0.25 s", [&](Clients &c) { c.start({{megabyte, rate}}); }, megabyte, 0, 0, 1},
        {"20 programs one after another, 1 MB each",
         [&](Clients &c) { c.startEachByItsOwn(std::vector<Request>(20, {megabyte, rate})); }, 20 * megabyte, 0.6, 0, 20},
        {"one process, 20 x 1 MB one after another",
         [&](Clients &c) { c.start(std::vector<Request>(20, {megabyte, rate})); }, 20 * megabyte, 0.5, 0, 20},
        {"20 programs at once, 2 MB each",
         [&](Clients &c) {
             for (int i = 0; i < 20; ++i)
                 c.start({{2 * megabyte, rate}});
         },
         40 * megabyte, 0, 0, 20},
    };

    Clients running;
    pid_t background = 0;
    for (const bool beside : {false, true}) {
        if (beside) {
            background = running.start({{60 * megabyte, megabyte}});
            ASSERT_GT(background, 0) << errnoText(QStringLiteral("fork")).toStdString();
            ASSERT_TRUE(TestSupport::spinUntil([&] { return server.mostSentByOne() >= 2 * megabyte; }, 30'000));
        }
        for (const Phase &phase : phases) {
            // On a quiet line each phase starts with the looks at rest, as after a quiet while.
            ASSERT_TRUE(TestSupport::spinUntil([&] { return beside || !samplers[0]->isLookingQuickly(); }, 30'000));
            ASSERT_TRUE(sampleAll(samplers));
            samplers[0]->takeDeltas();
            phase.start(running);
            bool allWhole = true;
            ASSERT_TRUE(TestSupport::spinUntil([&] { return running.allEnded(allWhole, background); }, 60'000));
            ASSERT_TRUE(allWhole) << "a client did not get all its bytes";
            ASSERT_TRUE(sampleAll(samplers));
            const QHash<qint32, NetworkUsage::Delta> counted = samplers[0]->takeDeltas();
            std::uint64_t in = 0;
            for (auto it = counted.cbegin(); it != counted.cend(); ++it)
                in += it.key() == background ? 0 : it->bytesIn;
            const char *line = beside ? "beside another download" : "on a quiet line";
            std::cout << phase.what << ", " << line << ": " << in << " of " << phase.moved << " bytes counted ("
                      << 100.0 * double(in) / double(phase.moved) << " %)" << std::endl;
            EXPECT_GE(double(in), (beside ? phase.atLeastBeside : phase.atLeastQuiet) * double(phase.moved))
                << phase.what << ", " << line;
            // The kernel counts a FIN as a byte and reads a socket's state a
            // moment before its counters: a FIN landing in between (seen under
            // load) counts as one byte of data, at most one a connection.
            EXPECT_LE(in, phase.moved + phase.connections) << phase.what << ", " << line;
        }
    }
}
