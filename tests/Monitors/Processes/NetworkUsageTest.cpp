#include "Monitors/Processes/NetworkUsage.h"
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/TcpFlowTracker.h"
#include "Core/Collector.h"
#include "Core/SamplingTimer.h"
#include "fakes/FakeClock.h"
#include "support/MainThreadPosts.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <span>
#include <thread>

using namespace Orlicat;
using namespace Orlicat::NetworkUsage;

namespace {

using TestSupport::spinUntil;

Counters counters(const QString &name, std::initializer_list<std::pair<const QString, Flow>> flows, quint64 start = 0)
{
    return Counters{name, std::map<QString, Flow>(flows), start};
}

} // namespace

TEST(NetworkUsage, IsLoopback)
{
    const struct {
        const char16_t *flow;
        bool loopback;
    } cases[] = {
        {u"tcp4 127.0.0.1:5000<->127.0.0.1:6000", true},
        {u"tcp6 ::1.631<->::1.50001", true},
        {u"tcp6 ::1%lo0.631<->::1.50001", true},
        {u"tcp4 localhost:1<->localhost:2", true},
        {u"tcp4 127.0.0.1:5000<->10.0.0.3:6000", false},
        {u"tcp4 10.0.0.3:6000<->127.0.0.1:5000", false},
        {u"tcp4127.0.0.1:5000<->127.0.0.1:6000", false},        // no blank
        {u"tcp4 127.0.0.1:5000", false},                       // one endpoint
        {u"tcp4 127.0.0.1:1<->127.0.0.1:2<->127.0.0.1:3", false}, // three
        {u"tcp4 LOCALHOST:1<->localhost:2", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLoopback(QStringView(c.flow)), c.loopback) << QString::fromUtf16(c.flow).toStdString();
}

TEST(NetworkUsage, DeltasRatesAndApps)
{
    const QString f1 = QStringLiteral("tcp4 10.0.0.2:1<->203.0.113.5:443");
    const QString f2 = QStringLiteral("tcp4 10.0.0.2:2<->203.0.113.5:443");
    const NetworkUsage::Sample before{{10, counters(QStringLiteral("a"), {{f1, {100, 100}}, {f2, {50, 50}}})},
                        {20, counters(QStringLiteral("b"), {{f1, {10, 10}}})},
                        {30, counters(QStringLiteral("c"), {{f1, {10, 10}}}, 5)},
                        {40, counters(QStringLiteral("d"), {{f1, {10, 10}}})}};
    const NetworkUsage::Sample after{
        // f1 grew; f2 grew in but shrank out (nothing from it); a new flow counts whole.
        {10, counters(QStringLiteral("a"), {{f1, {150, 110}}, {f2, {60, 40}},
                                            {QStringLiteral("tcp4 10.0.0.2:3<->203.0.113.5:443"), {1, 0}}})},
        {20, counters(QStringLiteral("other"), {{f1, {99, 99}}})},   // pid now another program
        {30, counters(QStringLiteral("c"), {{f1, {20, 20}}}, 6)},     // same name, new start time
        {40, counters(QStringLiteral("d"), {{f1, {10, 10}}})},        // no traffic: no entry
        {50, counters(QStringLiteral("e"), {{f1, {10, 10}}})}};       // new process
    const auto d = deltas(before, after);
    EXPECT_EQ(d, (QHash<qint32, Delta>{{10, {51, 10}}}));

    EXPECT_EQ(rates(d, 2.0), (QHash<qint32, Rate>{{10, {25.5, 5.0}}}));
    EXPECT_TRUE(rates(d, 0).isEmpty());
    EXPECT_TRUE(rates(d, -1).isEmpty());

    // Owners fold helpers into their application; empty keys are left out.
    const QHash<qint32, Delta> perPid{{812, {10, 1}}, {500, {5, 2}}, {7, {1, 1}}, {8, {1, 1}}};
    const auto apps = byApp(perPid, {{812, 500}}, [](qint32 pid) -> std::pair<QString, QString> {
        if (pid == 500)
            return {QStringLiteral("org.example.Browser"), QStringLiteral("Browser")};
        if (pid == 7 || pid == 8)
            return {QStringLiteral("tool"), QStringLiteral("tool")};
        return {};
    });
    EXPECT_EQ(apps.size(), 2);
    EXPECT_EQ(apps.value(QStringLiteral("org.example.Browser")),
              (AppNetworkTotals::Usage{QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), 15, 3}));
    EXPECT_EQ(apps.value(QStringLiteral("tool")).bytesIn, 2u);
}

// A process first seen in this sample: its connections opened since the last
// dump count whole, one it took over from another process only by its growth.
TEST(NetworkUsage, ANewProcessCountsItsNewConnectionsWhole)
{
    const QString held = QStringLiteral("tcp4 10.0.0.2:1<->203.0.113.5:443");
    const QString fresh = QStringLiteral("tcp4 10.0.0.2:2<->198.51.100.7:443");
    const NetworkUsage::Sample before{{10, counters(QStringLiteral("shell"), {{held, {1000, 100}}})},
                                      {30, counters(QStringLiteral("old"), {}, 5)}};
    const struct
    {
        const char *what;
        NetworkUsage::Sample after;
        QHash<qint32, Delta> expected;
    } cases[] = {
        {"a new process's new connection, whole",
         {{20, counters(QStringLiteral("curl"), {{fresh, {300'000, 2'000}}})}},
         {{20, {300'000, 2'000}}}},
        {"a connection handed to a new process, by its growth",
         {{20, counters(QStringLiteral("child"), {{held, {1500, 100}}})}},
         {{20, {500, 0}}}},
        {"a reused pid's new connection, whole",
         {{30, counters(QStringLiteral("old"), {{fresh, {70, 7}}}, 6)}},
         {{30, {70, 7}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(deltas(before, c.after), c.expected) << c.what;
}

TEST(NetworkUsage, CountersFromSocketsUseFlowKeysAndSkipLoopback)
{
    auto v4 = [](const char *text) {
        std::array<std::uint8_t, 16> a{};
        ::inet_pton(AF_INET, text, a.data());
        return a;
    };
    auto v6 = [](const char *text) {
        std::array<std::uint8_t, 16> a{};
        ::inet_pton(AF_INET6, text, a.data());
        return a;
    };
    const std::vector<TcpSocketInfo> sockets{
        {1, 1000, AF_INET, v4("10.0.0.2"), v4("203.0.113.5"), 50000, 443, 300, 40},
        {2, 1000, AF_INET6, v6("2001:db8::2"), v6("2001:db8::1"), 40000, 443, 7, 8},
        {3, 1000, AF_INET6, v6("::ffff:10.0.0.2"), v6("::ffff:198.51.100.1"), 1234, 80, 1, 2},
        {4, 1000, AF_INET, v4("127.0.0.1"), v4("127.0.0.1"), 1, 2, 100, 100},
        {5, 1000, AF_INET6, v6("::1"), v6("::1"), 1, 2, 100, 100},
        {6, 1000, AF_INET, v4("10.0.0.2"), v4("203.0.113.9"), 50001, 443, 9, 9}, // no owner found
    };
    const QHash<std::uint64_t, SocketOwner> owners{{1, {70, 7000, QStringLiteral("curl")}},
                                                   {2, {70, 7000, QStringLiteral("curl")}},
                                                   {3, {71, 7100, QStringLiteral("wget")}},
                                                   {4, {72, 7200, QStringLiteral("local")}},
                                                   {5, {72, 7200, QStringLiteral("local")}}};
    const NetworkUsage::Sample sample = countersFromSockets(sockets, owners);
    EXPECT_EQ(sample.value(70),
              counters(QStringLiteral("curl"),
                       {{QStringLiteral("tcp4 10.0.0.2:50000<->203.0.113.5:443"), {300, 40}},
                        {QStringLiteral("tcp6 2001:db8::2.40000<->2001:db8::1.443"), {7, 8}}},
                       7000));
    EXPECT_EQ(sample.value(71),
              counters(QStringLiteral("wget"), {{QStringLiteral("tcp4 10.0.0.2:1234<->198.51.100.1:80"), {1, 2}}}, 7100));
    // Only loopback traffic: the process is known, with no flows.
    EXPECT_EQ(sample.value(72), counters(QStringLiteral("local"), {}, 7200));
    EXPECT_EQ(sample.size(), 3);
}

// A TCP client on loopback: the diagnostics see its bytes, the descriptor scan
// finds this process as its owner, and the sample leaves the loopback flow out.
TEST(NetworkUsage, ReadsARealLoopbackConnection)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const int accepted = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);

    std::vector<char> data(5000, 'x');
    ASSERT_EQ(::send(client, data.data(), data.size(), 0), ssize_t(data.size()));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::recv(accepted, data.data(), data.size(), 0);
        ASSERT_GT(n, 0);
        got += size_t(n);
    }
    ASSERT_EQ(::send(accepted, data.data(), 123, 0), 123);
    ASSERT_EQ(::recv(client, data.data(), 123, MSG_WAITALL), 123);

    struct stat info;
    ASSERT_EQ(::fstat(client, &info), 0);
    std::optional<TcpSocketInfo> seen;
    for (int attempt = 0; attempt < 100 && !(seen && seen->bytesAcked >= 5000); ++attempt) {
        const auto sockets = SockDiag::dumpTcp();
        ASSERT_TRUE(sockets);
        seen.reset();
        for (const TcpSocketInfo &socket : *sockets)
            if (socket.inode == info.st_ino)
                seen = socket;
        if (!(seen && seen->bytesAcked >= 5000))
            ::usleep(10000);
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->bytesAcked, 5000u);
    EXPECT_EQ(seen->bytesReceived, 123u);
    EXPECT_EQ(seen->remotePort, ntohs(address.sin_port));
    EXPECT_EQ(fourTupleKey(*seen), QStringLiteral("tcp4 127.0.0.1:%1<->127.0.0.1:%2")
                                  .arg(seen->localPort).arg(ntohs(address.sin_port)));

    const auto owners = ProcSockets::owners({seen->inode}, ::geteuid());
    ASSERT_TRUE(owners.contains(seen->inode));
    EXPECT_EQ(owners.value(seen->inode).pid, ::getpid());
    SocketOwnerCache cache;
    EXPECT_EQ(cache.owners({seen->inode}, ::geteuid()), owners);
    EXPECT_EQ(cache.owners({seen->inode}, ::geteuid()), owners); // served from what it remembers

    const auto sample = NetworkUsage::read();
    ASSERT_TRUE(sample);
    ASSERT_TRUE(sample->contains(::getpid()));
    for (const auto &[key, flow] : sample->value(::getpid()).byFourTuple)
        EXPECT_FALSE(key.contains(QLatin1String("127.0.0.1:%1").arg(ntohs(address.sin_port)))) << key.toStdString();

    ::close(accepted);
    ::close(client);
    ::close(server);
}

namespace {

// Hands out prepared samples one per read, from any thread.
struct ScriptedReads
{
    std::mutex mutex;
    std::deque<std::optional<NetworkUsage::Sample>> samples;
    std::deque<double> uptimes;
    std::atomic<bool> hold{false};

    static NetworkUsageSampler::ReadFunction read(const std::shared_ptr<ScriptedReads> &script)
    {
        return NetworkUsageSampler::ReadFunction::bind([](const std::shared_ptr<ScriptedReads> &script) {
            while (script->hold)
                ::usleep(1000);
            std::lock_guard lock(script->mutex);
            auto next = script->samples.front();
            script->samples.pop_front();
            return next;
        }, script);
    }
    static NetworkUsageSampler::UptimeFunction uptime(const std::shared_ptr<ScriptedReads> &script)
    {
        return NetworkUsageSampler::UptimeFunction::bind([](const std::shared_ptr<ScriptedReads> &script) {
            std::lock_guard lock(script->mutex);
            const double next = script->uptimes.front();
            script->uptimes.pop_front();
            return next;
        }, script);
    }
};

} // namespace

TEST(NetworkUsageSampler, FirstSampleNamesThenRatesAndDeltas)
{
    const QString f = QStringLiteral("tcp4 10.0.0.2:1<->203.0.113.5:443");
    const auto script = std::make_shared<ScriptedReads>();
    script->samples = {NetworkUsage::Sample{{5, counters(QStringLiteral("curl"), {{f, {100, 10}}})}},
                      NetworkUsage::Sample{{5, counters(QStringLiteral("curl"), {{f, {300, 30}}})}},
                      NetworkUsage::Sample{{5, counters(QStringLiteral("curl"), {{f, {400, 40}}})}},
                      std::nullopt,
                      NetworkUsage::Sample{{5, counters(QStringLiteral("curl"), {{f, {500, 50}}})}}};
    script->uptimes = {10, 12, 12, 13, 14};
    NetworkUsageSampler sampler(ScriptedReads::read(script), ScriptedReads::uptime(script));

    int completions = 0;
    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions == 1; }));
    EXPECT_EQ(sampler.names(), (QHash<qint32, QString>{{5, QStringLiteral("curl")}}));
    EXPECT_TRUE(sampler.rates().isEmpty());
    EXPECT_TRUE(sampler.takeDeltas().isEmpty());

    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions == 2; }));
    EXPECT_EQ(sampler.rates(), (QHash<qint32, Rate>{{5, {100, 10}}}));

    // Same uptime: the interval is 0, so the rates go empty; the deltas still count.
    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions == 3; }));
    EXPECT_TRUE(sampler.rates().isEmpty());
    EXPECT_EQ(sampler.takeDeltas(), (QHash<qint32, Delta>{{5, {300, 30}}}));
    EXPECT_TRUE(sampler.takeDeltas().isEmpty());

    // A failed read: no completion; the old rates are cleared rather than shown as live.
    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return !sampler.isRunning(); }));
    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions == 4; }));
    // Measured against the last successful sample (uptime 12).
    EXPECT_EQ(sampler.rates(), (QHash<qint32, Rate>{{5, {50, 5}}}));

    sampler.reset();
    EXPECT_TRUE(sampler.rates().isEmpty());
    EXPECT_TRUE(sampler.names().isEmpty());
    EXPECT_TRUE(sampler.takeDeltas().isEmpty());
}

TEST(NetworkUsageSampler, FailureClearsRatesAndABusySamplerDropsRequests)
{
    const QString f = QStringLiteral("tcp4 10.0.0.2:1<->203.0.113.5:443");
    const auto script = std::make_shared<ScriptedReads>();
    script->samples = {NetworkUsage::Sample{{5, counters(QStringLiteral("curl"), {{f, {0, 0}}})}},
                      NetworkUsage::Sample{{5, counters(QStringLiteral("curl"), {{f, {10, 10}}})}}, std::nullopt};
    script->uptimes = {1, 2, 3};
    NetworkUsageSampler sampler(ScriptedReads::read(script), ScriptedReads::uptime(script));
    int completions = 0;
    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions == 1; }));

    script->hold = true;
    bool dropped = false;
    sampler.sample([&] { ++completions; });
    sampler.sample([&] { dropped = true; }); // one is in flight: dropped
    script->hold = false;
    ASSERT_TRUE(spinUntil([&] { return completions == 2; }));
    EXPECT_FALSE(sampler.rates().isEmpty());

    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return !sampler.isRunning(); }));
    EXPECT_TRUE(sampler.rates().isEmpty());
    EXPECT_EQ(sampler.names().value(5), QStringLiteral("curl"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dropped);
    EXPECT_EQ(completions, 2);
}

namespace {

// A /proc of one process whose descriptors a test sets; others may start.
class OneProcessProc
{
public:
    static constexpr qint32 pid = 4242;

    OneProcessProc() { start(pid, "curl"); }

    QString root() const { return m_dir.path(); }

    // Started 5000 ticks after boot (the 22nd field).
    void start(qint32 newPid, const QByteArray &name)
    {
        const QByteArray id = QByteArray::number(newPid);
        QDir(m_dir.path()).mkpath(QStringLiteral("proc/%1/fd").arg(newPid));
        write(QStringLiteral("proc/%1/stat").arg(newPid),
              id + " (" + name + ") S 1 " + id + ' ' + id
                  + " 0 -1 4194304 10 0 0 0 10 10 0 0 20 0 1 0 5000 1000 100 "
                    "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n");
        write(QStringLiteral("proc/%1/comm").arg(newPid), name + '\n');
    }

    void holdSocket(int fd, std::uint64_t inode, qint32 holder = pid)
    {
        ASSERT_TRUE(QFile::link(QStringLiteral("socket:[%1]").arg(inode),
                                m_dir.filePath(QStringLiteral("proc/%1/fd/%2").arg(holder).arg(fd))));
    }

private:
    void write(const QString &relative, const QByteArray &text)
    {
        QFile file(m_dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(SocketOwnerCache, RemembersSocketsNoProcessShowsForAWhile)
{
    OneProcessProc proc;
    proc.holdSocket(3, 1);
    FakeClock clock;
    SocketOwnerCache cache(SysRoot(proc.root()), clock);
    const uid_t uid = ::geteuid();
    const SocketOwner curl{OneProcessProc::pid, 5000, QStringLiteral("curl")};

    // Socket 2 belongs to a process whose descriptors cannot be read.
    EXPECT_EQ(cache.owners({1, 2}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}}));

    // It is not looked for again at every sample, even where it could now be found ...
    proc.holdSocket(4, 2);
    proc.holdSocket(5, 3);
    clock.advance(10);
    // ... while a socket never seen before is.
    EXPECT_EQ(cache.owners({1, 2, 3}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}, {3, curl}}));

    // Only for a while.
    clock.advance(60);
    EXPECT_EQ(cache.owners({1, 2, 3}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}, {2, curl}, {3, curl}}));
}

// Between two scans of every process only the latest owners and the new
// processes are looked at. A process is new for some time, not only at the
// first scan that lists it: on a busy machine it opens its first socket after
// that scan, and one that then makes only short connections, each gone before
// the next scan of every process, would never be found.
TEST(SocketOwnerCache, FindsTheFirstSocketsOfAProcessThatOpensThemAfterItAppeared)
{
    OneProcessProc proc;
    proc.holdSocket(3, 1);
    FakeClock clock;
    SocketOwnerCache cache(SysRoot(proc.root()), clock);
    const uid_t uid = ::geteuid();
    const SocketOwner curl{OneProcessProc::pid, 5000, QStringLiteral("curl")};
    const SocketOwner wget{4243, 5000, QStringLiteral("wget")};
    EXPECT_EQ(cache.owners({1}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}}));

    // It appears while another socket is looked up, holding none yet.
    proc.start(wget.pid, "wget");
    proc.holdSocket(4, 2);
    clock.advance(0.2);
    EXPECT_EQ(cache.owners({1, 2}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}, {2, curl}}));

    // Its sockets, one after the other, each gone before the next look.
    for (const std::uint64_t inode : {3, 4, 5}) {
        proc.holdSocket(int(inode) + 2, inode, wget.pid);
        clock.advance(0.2);
        EXPECT_EQ(cache.owners({1, inode}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}, {inode, wget}}))
            << "socket " << inode;
        ASSERT_TRUE(QFile::remove(proc.root() + QStringLiteral("/proc/4243/fd/%1").arg(inode + 2)));
    }
}

// On a busy machine many processes are new at once (a build's compilers): a
// program just started is looked at before the others, the newest first, so
// that its scan does not wait behind theirs, and a process that held a socket
// lately before every new one. Where several hold one socket (handed down over
// fork), the first looked at is named.
TEST(SocketOwnerCache, LooksAtTheLatestOwnersThenTheNewestProcessesFirst)
{
    OneProcessProc proc;
    proc.holdSocket(3, 1);
    FakeClock clock;
    SocketOwnerCache cache(SysRoot(proc.root()), clock);
    const uid_t uid = ::geteuid();
    const SocketOwner curl{OneProcessProc::pid, 5000, QStringLiteral("curl")};
    EXPECT_EQ(cache.owners({1}, uid), (QHash<std::uint64_t, SocketOwner>{{1, curl}}));

    // Ten processes start; the oldest of them and the newest hold socket 2.
    for (qint32 pid = 5000; pid < 5010; ++pid)
        proc.start(pid, "cc1plus");
    proc.holdSocket(3, 2, 5000);
    proc.holdSocket(3, 2, 5009);
    clock.advance(2); // between two scans of every process
    EXPECT_EQ(cache.owners({1, 2}, uid).value(2).pid, 5009);

    // A socket the latest owner shares with a new process is the latest owner's.
    proc.holdSocket(4, 3);
    proc.holdSocket(4, 3, 5008);
    clock.advance(0.2);
    EXPECT_EQ(cache.owners({1, 3}, uid).value(3).pid, OneProcessProc::pid);
}

// Between samples the sampler keeps looking at the sockets (a close it misses
// would lose that connection's last bytes): the looks go on after one sample,
// with no further sample asked for, at the quick pace while segments move,
// and on a timer of the sampler's own thread, so that a main thread too busy
// to turn its event loop (a loaded machine, a busy view) delays none of them.
TEST(NetworkUsageSampler, KeepsLookingBetweenSamplesWhileTheMainThreadIsBusy)
{
    auto looks = std::make_shared<std::atomic<int>>(0);
    auto tracker = std::make_shared<TcpFlowTracker>(
        [] { return std::optional(std::vector<TcpSocketInfo>{}); }, [] { return std::vector<TcpSocketInfo>{}; },
        [](const QSet<std::uint64_t> &) { return QHash<std::uint64_t, SocketOwner>{}; }, ::getuid(),
        Clock::system(), [looks]() -> std::optional<std::uint64_t> {
            // Segments go by at every look.
            return std::uint64_t(++*looks);
        });
    NetworkUsageSampler sampler(tracker);
    int completions = 0;
    sampler.sample([&] { ++completions; });
    ASSERT_TRUE(spinUntil([&] { return completions == 1; }));

    // The main thread turns no event loop meanwhile.
    const int afterSample = *looks;
    const QDeadlineTimer deadline(10'000);
    while (*looks < afterSample + 5 && !deadline.hasExpired())
        std::this_thread::yield();
    EXPECT_GE(*looks, afterSample + 5);
}

// While a connection that opened lately moves, the looks come at a quick
// pace: each is handed to the pool and nothing comes back to the main thread
// but a change of pace, and the socket's follow-ups, which every sample sets
// anew, fall in with the looks instead of breaking the pace.
TEST(NetworkUsageSampler, LooksUnderSteadyTrafficSendNothingBack)
{
    TcpSocketInfo socket;
    socket.inode = 7;
    socket.uid = ::geteuid();
    socket.family = AF_INET;
    socket.cookie = 1;
    auto looks = std::make_shared<std::atomic<int>>(0);
    auto follows = std::make_shared<std::atomic<int>>(0);
    auto walks = std::make_shared<std::atomic<int>>(0);
    auto tracker = std::make_shared<TcpFlowTracker>(
        TcpFlowTracker::Sources{
            // It opens after the first walk: a young socket, followed closely.
            [socket, walks] {
                return std::optional(++*walks == 1 ? std::vector<TcpSocketInfo>{} : std::vector<TcpSocketInfo>{socket});
            },
            [socket, follows](std::span<const TcpSocketInfo>) {
                ++*follows;
                return std::optional(std::vector<TcpSocketInfo>{socket});
            },
            {},
            [](const QSet<std::uint64_t> &) { return QHash<std::uint64_t, SocketOwner>{}; },
            [looks]() -> std::optional<TcpCounters> {
                // Segments move at every look; one connection opens after the first.
                const int look = ++*looks;
                return TcpCounters{std::uint64_t(look), look == 1 ? 1u : 2u};
            },
        },
        ::geteuid());
    NetworkUsageSampler sampler(tracker);
    bool sampled = false;
    sampler.sample([&] { sampled = true; });
    ASSERT_TRUE(spinUntil([&] { return sampled; }));

    // The first look after the sample finds the new socket and sets the quick pace.
    const int start = *looks;
    ASSERT_TRUE(spinUntil([&] { return *looks >= start + 2; }, 5'000));
    TestSupport::MainThreadPosts posts;
    const int quick = *looks;
    const int followed = *follows;
    // Samples come on a clock of their own, out of step with the looks; each
    // sends its result back, and sets the next follow-up of the sockets.
    int samples = 0;
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, [&] { sampler.sample([&] { ++samples; }); });
    sampling.start(1300);
    ASSERT_TRUE(spinUntil([&] { return *looks >= quick + 30 && samples >= 2 && *follows >= followed + samples + 2; }, 15'000));
    sampling.stop();
    ASSERT_TRUE(spinUntil([&] { return !sampler.isRunning(); }));
    EXPECT_LE(posts.count(), samples + 1) << *looks - quick << " looks, " << samples << " samples";
}

namespace {

// TCP's counters as a tracker reads them, and which thread read them each time.
struct CounterReads
{
    std::mutex mutex;
    std::vector<QString> threads;
    std::uint64_t opens = 1;
    std::atomic<bool> opening{false}; // a connection opens before every read

    TcpFlowTracker::CountersFunction function()
    {
        return [this]() -> std::optional<TcpCounters> {
            const std::lock_guard lock(mutex);
            threads.push_back(QThread::currentThread()->objectName());
            if (opening)
                ++opens;
            return TcpCounters{10 * opens, opens};
        };
    }
    std::vector<QString> since(size_t first)
    {
        const std::lock_guard lock(mutex);
        return {threads.begin() + std::ptrdiff_t(std::min(first, threads.size())), threads.end()};
    }
    size_t count()
    {
        const std::lock_guard lock(mutex);
        return threads.size();
    }
};

} // namespace

// While nothing opens, the samples and the looks between them ride in the
// collector's pass, a look a beat, and the sampler's own thread sleeps; a
// look that finds connections opening hands them to that thread's quick pace,
// which goes on without any beat, and hands them back once the opens stand still.
TEST(NetworkUsageSampler, LooksRideTheBeatAtRestAndGoQuickOnTheirOwnThreadWhileConnectionsOpen)
{
    Collector collector(Collector::Role::Shared);
    // The program's other sources beat every second.
    QObject other;
    CollectedReads everySecond(&other);
    everySecond.start(1, [] {});
    int passes = 0;
    QObject::connect(&collector, &Collector::passApplied, [&] { ++passes; });
    // One beat, and its pass when it posted one.
    const auto beat = [&] {
        const int before = passes;
        collector.beat();
        return !collector.isPassUnderWay() || spinUntil([&] { return passes > before; });
    };
    CounterReads reads;
    auto tracker = std::make_shared<TcpFlowTracker>(
        TcpFlowTracker::Sources{
            [] { return std::optional(std::vector<TcpSocketInfo>{}); },
            [](std::span<const TcpSocketInfo>) { return std::optional(std::vector<TcpSocketInfo>{}); },
            {},
            [](const QSet<std::uint64_t> &) { return QHash<std::uint64_t, SocketOwner>{}; },
            reads.function(),
        },
        ::geteuid());
    NetworkUsageSampler sampler(tracker);
    bool sampled = false;
    sampler.sample([&] { sampled = true; });
    ASSERT_TRUE(spinUntil([&] { return sampled; }));
    // The sample reads in a pass as well.
    const std::vector<QString> sampling = reads.since(0);
    ASSERT_FALSE(sampling.empty());
    EXPECT_EQ(std::count(sampling.begin(), sampling.end(), QStringLiteral("collector")), std::ptrdiff_t(sampling.size()));

    // At rest: each pass looks once, on the pass's thread.
    const size_t atRest = reads.count();
    const int passesAtRest = passes;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(beat());
    ASSERT_TRUE(spinUntil([&] { return !collector.isPassUnderWay(); }));
    const std::vector<QString> restful = reads.since(atRest);
    EXPECT_GE(restful.size(), 3u);
    EXPECT_EQ(restful.size(), size_t(passes - passesAtRest));
    EXPECT_EQ(std::count(restful.begin(), restful.end(), QStringLiteral("collector")), std::ptrdiff_t(restful.size()));

    // A sample asked for in a beat's turn (as the processes' readings ask for
    // it) goes in the next beat's pass, not in one of its own: a pass of its
    // own would wake the main thread once more, and the beat's pass wakes it
    // once, with its batch.
    {
        ASSERT_TRUE(spinUntil([&] { return !collector.isPassUnderWay(); }));
        bool again = false;
        QMetaObject::Connection asks;
        asks = QObject::connect(&collector, &Collector::passApplied, [&] {
            QObject::disconnect(asks);
            sampler.sample([&] { again = true; });
        });
        ASSERT_TRUE(beat());
        ASSERT_TRUE(spinUntil([&] { return !collector.isPassUnderWay(); }));
        ASSERT_FALSE(again);
        TestSupport::MainThreadPosts posts;
        const int before = passes;
        collector.beat();
        ASSERT_TRUE(spinUntil([&] { return again && !collector.isPassUnderWay(); }));
        ASSERT_TRUE(TestSupport::drainEvents());
        EXPECT_EQ(passes - before, 1);
        EXPECT_EQ(posts.count(), 1);
    }

    // Connections open: after the next pass, the looks go on with no beat at all.
    reads.opening = true;
    ASSERT_TRUE(beat());
    const size_t opened = reads.count();
    const auto onOwnThread = [&](size_t from) {
        const std::vector<QString> threads = reads.since(from);
        return std::count(threads.begin(), threads.end(), QStringLiteral("netusage"));
    };
    ASSERT_TRUE(spinUntil([&] { return onOwnThread(opened) >= 3; }));

    // They stand still: the passes have the looks again.
    reads.opening = false;
    const size_t still = reads.count();
    ASSERT_TRUE(spinUntil([&] { return onOwnThread(still) >= 1; }));
    const auto inThePass = [&] {
        const std::vector<QString> threads = reads.since(still);
        return std::count(threads.begin(), threads.end(), QStringLiteral("collector")) > 0;
    };
    EXPECT_TRUE(spinUntil([&] {
        if (!collector.isPassUnderWay())
            collector.beat();
        return inThePass();
    }));
}

// Where the program beats more slowly than once a second (a longer interval,
// power saving), a look a second in the pass would wake it more often: the
// looks at rest keep their own second on the sampler's thread instead.
TEST(NetworkUsageSampler, AtBeatsSlowerThanASecondTheLooksKeepASecondOfTheirOwn)
{
    Collector collector(Collector::Role::Shared);
    QObject other;
    CollectedReads everyTwoSeconds(&other);
    everyTwoSeconds.start(2, [] {});
    CounterReads reads;
    auto tracker = std::make_shared<TcpFlowTracker>(
        TcpFlowTracker::Sources{
            [] { return std::optional(std::vector<TcpSocketInfo>{}); },
            [](std::span<const TcpSocketInfo>) { return std::optional(std::vector<TcpSocketInfo>{}); },
            {},
            [](const QSet<std::uint64_t> &) { return QHash<std::uint64_t, SocketOwner>{}; },
            reads.function(),
        },
        ::geteuid());
    NetworkUsageSampler sampler(tracker);
    bool sampled = false;
    sampler.sample([&] { sampled = true; });
    ASSERT_TRUE(spinUntil([&] { return sampled; }));
    EXPECT_EQ(collector.beatMilliseconds(), 2000);
    const size_t sampledAt = reads.count();
    ASSERT_TRUE(spinUntil([&] {
        const std::vector<QString> threads = reads.since(sampledAt);
        return std::count(threads.begin(), threads.end(), QStringLiteral("netusage")) >= 1;
    }));
}

// The counters of a real snmp file: segments and opens of IPv4 and IPv6 alike.
TEST(SockDiag, ParsesTcpCounters)
{
    const char *snmp = "Ip: Forwarding DefaultTTL\nIp: 1 64\n"
                       "Tcp: RtoAlgorithm RtoMin RtoMax MaxConn ActiveOpens PassiveOpens AttemptFails EstabResets "
                       "CurrEstab InSegs OutSegs RetransSegs InErrs OutRsts InCsumErrors\n"
                       "Tcp: 1 200 120000 -1 4470 210 53 91 12 3806413 3797261 1022 0 392 0\n"
                       "Udp: InDatagrams\nUdp: 5\n";
    const auto counters = SockDiag::parseTcpCounters(snmp);
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->opens, 4470u + 210u);
    EXPECT_EQ(counters->segments, 3806413u + 3797261u);
    EXPECT_FALSE(SockDiag::parseTcpCounters("Tcp: ActiveOpens\nTcp: 1\n"));
    EXPECT_FALSE(SockDiag::parseTcpCounters("Ip: 1\n"));
    EXPECT_TRUE(SockDiag::tcpCounters());
}

// Exact requests on real loopback sockets: a known socket is found with its
// counters now; one asked for with another cookie (a new connection on the
// same ports) is not; once closed, it is gone.
TEST(SockDiag, FollowsARealLoopbackSocketByAnExactRequest)
{
    const int server = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(server);
        GTEST_SKIP() << "no IPv6 loopback";
    }
    ASSERT_EQ(::listen(server, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const auto opensBefore = SockDiag::tcpCounters();
    const SockDiag::TcpCountersFile kept;
    const auto keptBefore = kept.read();
    const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const int accepted = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    const auto opensAfter = SockDiag::tcpCounters();
    ASSERT_TRUE(opensBefore && opensAfter);
    EXPECT_GE(opensAfter->opens, opensBefore->opens + 2); // one active, one passive
    // A file kept open reads what is there now, not what it read first.
    const auto keptAfter = kept.read();
    ASSERT_TRUE(keptBefore && keptAfter);
    EXPECT_GE(keptAfter->opens, keptBefore->opens + 2);

    struct stat info;
    ASSERT_EQ(::fstat(accepted, &info), 0);
    SockDiag::TcpTable table;
    ASSERT_TRUE(table.isOpen());
    const auto dump = table.dump();
    ASSERT_TRUE(dump);
    const auto known = std::find_if(dump->cbegin(), dump->cend(),
                                    [&](const TcpSocketInfo &socket) { return socket.inode == info.st_ino; });
    ASSERT_NE(known, dump->cend());

    std::vector<char> data(7000, 'x');
    ASSERT_EQ(::send(client, data.data(), data.size(), 0), ssize_t(data.size()));
    ASSERT_EQ(::recv(accepted, data.data(), data.size(), MSG_WAITALL), ssize_t(data.size()));
    TcpSocketInfo stale = *known;
    stale.cookie += 1;
    const std::vector<TcpSocketInfo> asked{stale, *known};
    const auto found = table.lookUp(asked);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().cookie, known->cookie);
    EXPECT_EQ(found->front().inode, std::uint64_t(info.st_ino));
    EXPECT_EQ(found->front().bytesReceived, 7000u);

    // More requests than one message carries.
    const std::vector<TcpSocketInfo> many(SockDiag::TcpTable::requestsPerMessage * 2 + 3, *known);
    const auto foundMany = table.lookUp(many);
    ASSERT_TRUE(foundMany);
    EXPECT_EQ(foundMany->size(), many.size());

    ::close(accepted);
    ::close(client);
    ::close(server);
    // Closed first on this side, it passes through time-wait, where no counters are left.
    EXPECT_TRUE(spinUntil([&] {
        const auto after = table.lookUp(std::vector<TcpSocketInfo>{*known});
        return after && after->empty();
    }));
}

namespace {

// One socket of a dump as the kernel sends it: the message's state, read
// first, and the tcp_info read after it with its own state and counters.
std::vector<char> dumpedSocket(unsigned messageState, unsigned infoState, std::uint64_t received,
                               std::uint64_t acked)
{
    tcp_info info{};
    info.tcpi_state = std::uint8_t(infoState);
    info.tcpi_bytes_received = received;
    info.tcpi_bytes_acked = acked;
    const size_t attributeLength = RTA_LENGTH(sizeof info);
    const size_t length = NLMSG_LENGTH(sizeof(inet_diag_msg)) + RTA_ALIGN(attributeLength);
    std::vector<char> datagram(NLMSG_ALIGN(length), 0);
    auto *header = reinterpret_cast<nlmsghdr *>(datagram.data());
    header->nlmsg_len = std::uint32_t(length);
    header->nlmsg_type = SOCK_DIAG_BY_FAMILY;
    auto *diag = static_cast<inet_diag_msg *>(NLMSG_DATA(header));
    diag->idiag_family = AF_INET;
    diag->idiag_state = std::uint8_t(messageState);
    diag->idiag_inode = 4242;
    auto *attribute = reinterpret_cast<rtattr *>(reinterpret_cast<char *>(diag) + NLMSG_ALIGN(sizeof *diag));
    attribute->rta_type = INET_DIAG_INFO;
    attribute->rta_len = std::uint16_t(attributeLength);
    std::memcpy(RTA_DATA(attribute), &info, sizeof info);
    return datagram;
}

} // namespace

// The kernel counts the SYN and each FIN as a byte: a socket's data is its
// counters less those, by the state read with the counters. A FIN that lands
// between the message's state and the counters is no byte of data (one
// download beside another was counted a byte over what it moved).
TEST(SockDiag, ASocketsDataLeavesOutItsSynAndFinsByTheStateReadWithItsCounters)
{
    constexpr unsigned established = 1, finWait1 = 4, finWait2 = 5, timeWait = 6, closed = 7, closeWait = 8,
                       lastAck = 9, closing = 11;
    struct Case
    {
        const char *name;
        unsigned messageState;
        unsigned infoState;
        std::uint64_t received;
        std::uint64_t acked;
    };
    // 1000 bytes came in and 500 went out in every case.
    const Case cases[] = {
        {"open", established, established, 1000, 501},
        {"our FIN sent, not yet acknowledged", finWait1, finWait1, 1000, 501},
        {"our FIN acknowledged", finWait2, finWait2, 1000, 502},
        {"their FIN in", closeWait, closeWait, 1001, 501},
        {"both FINs, ours not yet acknowledged", lastAck, lastAck, 1001, 501},
        {"both FINs crossed", closing, closing, 1001, 501},
        {"both FINs, ours acknowledged", timeWait, timeWait, 1001, 502},
        {"closed after both FINs", closed, closed, 1001, 502},
        {"their FIN between the two reads", established, closeWait, 1001, 501},
        {"our FIN acknowledged between the two reads", finWait1, finWait2, 1000, 502},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<char> datagram = dumpedSocket(c.messageState, c.infoState, c.received, c.acked);
        std::vector<TcpSocketInfo> sockets;
        SockDiag::parseDatagram(datagram, sockets);
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_EQ(sockets[0].bytesReceived, 1000u);
        EXPECT_EQ(sockets[0].bytesAcked, 500u);
    }
}
