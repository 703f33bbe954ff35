/*
 * Builds a routed line of network namespaces by running iproute2 commands and writing sysctls,
 * then lets threads work inside its first namespace. setUp() clears leftovers, calls build() and
 * waits until echoes cross the whole chain; if either step fails, tearDown() deletes what was
 * made. The list of made names ties the parts together: its order tells InSource and
 * delayBetweenRouters() which namespace to use, and tearDown() empties it. Most steps return an
 * empty optional on success and a readable reason on failure.
 */
#include "fakes/Net/NetnsChain.h"

#include "Monitors/Network/ICMPPing.h"
#include "Monitors/Network/SocketAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace Orlicat::TestNet {

namespace {

// The folder where ip netns keeps a file for each named namespace; opening one gives a handle for
// setns().
const QString netnsFolder = QStringLiteral("/run/netns");
// removeStale() parses the process id after this prefix, so the prefix and the name format in
// setUp() must change together.
const QString namePrefix = QStringLiteral("netnschain-");

// Reads errno, so it has to follow the failing call before anything else can overwrite it.
QString errnoText(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(::strerror(errno)));
}

// Namespaces left by a test process that died before it could remove them.
void removeStale(const QString &ipProgram)
{
    const QStringList names = QDir(netnsFolder).entryList({ namePrefix + QLatin1Char('*') }, QDir::Files);
    for (const QString &name : names) {
        // For netnschain-4242-0-source the rest splits into 4242, 0 and source, so the first part
        // is the process id.
        const QStringList parts = name.mid(namePrefix.size()).split(QLatin1Char('-'));
        bool ok = false;
        const pid_t pid = parts.value(0).toInt(&ok);
        // Signal 0 only tests whether the process exists. ESRCH alone proves it gone; EPERM means
        // it lives under another user. Zero and negative ids are ruled out first because kill()
        // takes them for process groups.
        if (!ok || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        QProcess::execute(ipProgram, { QStringLiteral("netns"), QStringLiteral("delete"), name });
    }
}

} // namespace

NetnsChain::~NetnsChain()
{
    tearDown();
}

std::optional<QString> NetnsChain::setUp()
{
    if (::geteuid() != 0)
        return QStringLiteral("network namespaces need root");
    // Searches just these folders, whatever PATH says.
    m_ipProgram = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                                 { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                   QStringLiteral("/usr/bin"), QStringLiteral("/bin") });
    if (m_ipProgram.isEmpty())
        return QStringLiteral("iproute2's ip is not installed");
    removeStale(m_ipProgram);

    // The process id separates test processes and the serial separates chains within one, as in
    // netnschain-4242-0-source and netnschain-4242-1-source.
    static std::atomic<int> serial { 0 };
    m_prefix = QStringLiteral("%1%2-%3-").arg(namePrefix).arg(::getpid()).arg(serial.fetch_add(1));
    if (auto failure = build()) {
        tearDown();
        return failure;
    }
    if (auto failure = waitUntilForwarding()) {
        tearDown();
        return failure;
    }
    return std::nullopt;
}

std::optional<QString> NetnsChain::waitUntilForwarding() const
{
    // Freshly made links take a moment before IPv6 forwards across them; a trace
    // started at once would find the first router silent. Echo the far end of
    // the chain until it answers on both families.
    const InSource inside(*this);
    if (inside.failure())
        return inside.failure();
    for (const char *literal : { "203.0.113.2", "2001:db8:3::2" }) {
        const auto target = SocketAddress::fromLiteral(QString::fromLatin1(literal));
        bool answered = false;
        // Up to 50 attempts for each address, with 100 ms of sleep after a miss: at most 5 s of
        // sleeping on top of the probes themselves.
        for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
            const auto outcome = ICMPPing::probe(*target, QString::fromLatin1(literal), std::uint16_t(attempt),
                                                 0.2, true);
            answered = outcome.kind == ICMPPing::Outcome::Kind::reply;
            if (!answered)
                ::usleep(100'000);
        }
        if (!answered)
            return QStringLiteral("the chain does not forward to %1").arg(QString::fromLatin1(literal));
    }
    return std::nullopt;
}

std::optional<QString> NetnsChain::build()
{
    const QString source = m_prefix + QStringLiteral("source");
    const QString router1 = m_prefix + QStringLiteral("router1");
    const QString router2 = m_prefix + QStringLiteral("router2");
    const QString target = m_prefix + QStringLiteral("target");

    // The order is relied on elsewhere: InSource enters the first name made and
    // delayBetweenRouters() uses the second.
    for (const QString &name : { source, router1, router2, target }) {
        if (auto failure = ip({ QStringLiteral("netns"), QStringLiteral("add"), name }))
            return failure;
        // Recorded as soon as it exists, so that tearDown() also removes it when a later step
        // fails.
        m_made.append(name);
        if (auto failure = ip({ QStringLiteral("-n"), name, QStringLiteral("link"), QStringLiteral("set"),
                                QStringLiteral("lo"), QStringLiteral("up") }))
            return failure;
        // Link-local addresses still under duplicate address detection cannot send
        // neighbour solicitations, so a router could not forward IPv6 for a second or two.
        for (const char *key : { "ipv6/conf/all/accept_dad", "ipv6/conf/default/accept_dad" }) {
            // Written before the veth devices exist, since a new device takes its setting from the
            // default key.
            if (auto failure = sysctl(name, QString::fromLatin1(key), "0"))
                return failure;
        }
    }

    // One veth pair: for each end its namespace, device name and addresses with prefix length.
    struct Link
    {
        QString left, leftDevice, leftV4, leftV6;
        QString right, rightDevice, rightV4, rightV6;
    };
    // Devices are named after the neighbour they lead to; delayBetweenRouters() depends on
    // to-router2 in router1.
    const Link links[] = {
        { source, "to-router1", "192.0.2.2/24", "2001:db8:1::2/64", router1, "to-source", "192.0.2.1/24",
          "2001:db8:1::1/64" },
        { router1, "to-router2", "198.51.100.1/24", "2001:db8:2::1/64", router2, "to-router1", "198.51.100.2/24",
          "2001:db8:2::2/64" },
        { router2, "to-target", "203.0.113.1/24", "2001:db8:3::1/64", target, "to-router2", "203.0.113.2/24",
          "2001:db8:3::2/64" },
    };
    for (const Link &link : links) {
        // One command makes both ends, each directly in its own namespace, so neither passes
        // through the namespace of the test.
        if (auto failure = ip({ "-n", link.left, "link", "add", link.leftDevice, "type", "veth", "peer", "name",
                                link.rightDevice, "netns", link.right }))
            return failure;
        const QList<std::pair<QString, QStringList>> ends = {
            { link.left, { link.leftDevice, link.leftV4, link.leftV6 } },
            { link.right, { link.rightDevice, link.rightV4, link.rightV6 } },
        };
        for (const auto &[netns, end] : ends) {
            if (auto failure = ip({ "-n", netns, "address", "add", end[1], "dev", end[0] }))
                return failure;
            if (auto failure = ip({ "-n", netns, "-6", "address", "add", end[2], "dev", end[0] }))
                return failure;
            if (auto failure = ip({ "-n", netns, "link", "set", end[0], "up" }))
                return failure;
        }
    }

    const QList<QStringList> routes = {
        { "-n", source, "route", "add", "198.51.100.0/24", "via", "192.0.2.1" },
        { "-n", source, "route", "add", "203.0.113.0/24", "via", "192.0.2.1" },
        { "-n", source, "route", "add", "198.18.0.0/15", "via", "192.0.2.1" },
        { "-n", source, "-6", "route", "add", "2001:db8:2::/64", "via", "2001:db8:1::1" },
        { "-n", source, "-6", "route", "add", "2001:db8:3::/64", "via", "2001:db8:1::1" },
        { "-n", router1, "route", "add", "203.0.113.0/24", "via", "198.51.100.2" },
        { "-n", router1, "route", "add", "198.18.0.0/15", "via", "198.51.100.2" },
        { "-n", router1, "-6", "route", "add", "2001:db8:3::/64", "via", "2001:db8:2::2" },
        { "-n", router2, "route", "add", "192.0.2.0/24", "via", "198.51.100.1" },
        { "-n", router2, "route", "add", "blackhole", "198.18.0.0/24" },
        { "-n", router2, "route", "add", "unreachable", "198.18.1.0/24" },
        { "-n", router2, "-6", "route", "add", "2001:db8:1::/64", "via", "2001:db8:2::1" },
        { "-n", target, "route", "add", "192.0.2.0/24", "via", "203.0.113.1" },
        { "-n", target, "-6", "route", "add", "2001:db8:1::/64", "via", "2001:db8:3::1" },
    };
    for (const QStringList &route : routes) {
        if (auto failure = ip(route))
            return failure;
    }

    // The range spans the group ids, so datagram ICMP sockets open without raw socket rights. It
    // governs ICMPv6 as well.
    if (auto failure = sysctl(source, "ipv4/ping_group_range", "0 2147483647"))
        return failure;
    for (const QString &router : { router1, router2 }) {
        // Zero turns the ICMP limits off. With them on, a router may withhold replies to probes
        // sent in quick succession, and a trace would show gaps that depend on timing.
        for (const auto &[key, value] : QList<std::pair<QString, QByteArray>> {
                 { "ipv4/ip_forward", "1" },
                 { "ipv6/conf/all/forwarding", "1" },
                 { "ipv4/icmp_ratelimit", "0" },
                 { "ipv6/icmp/ratelimit", "0" },
             }) {
            if (auto failure = sysctl(router, key, value))
                return failure;
        }
    }
    return std::nullopt;
}

void NetnsChain::tearDown()
{
    // Newest first. Failures are ignored so that one does not keep the rest from being deleted.
    // The veth pairs go with their namespaces, and since the list ends up empty, the destructor
    // can call this again after a failed setUp().
    while (!m_made.isEmpty())
        ip({ QStringLiteral("netns"), QStringLiteral("delete"), m_made.takeLast() });
}

std::optional<QString> NetnsChain::delayBetweenRouters(int milliseconds) const
{
    // Index 1, router1, has to exist.
    if (m_made.size() < 2)
        return QStringLiteral("the chain was not set up");
    const QString tc = QStandardPaths::findExecutable(QStringLiteral("tc"),
                                                      { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                        QStringLiteral("/usr/bin"), QStringLiteral("/bin") });
    if (tc.isEmpty())
        return QStringLiteral("iproute2's tc is not installed");
    // netem acts on what leaves the device, so only the outward way is delayed: 50 ms adds about
    // 50 ms to round trips from hop 2 on, not 100. A second call fails, as add does not replace a
    // root qdisc already there.
    return run(tc, { QStringLiteral("-n"), m_made.at(1), QStringLiteral("qdisc"), QStringLiteral("add"),
                     QStringLiteral("dev"), QStringLiteral("to-router2"), QStringLiteral("root"),
                     QStringLiteral("netem"), QStringLiteral("delay"), QStringLiteral("%1ms").arg(milliseconds) });
}

std::optional<QString> NetnsChain::ip(const QStringList &arguments) const
{
    return run(m_ipProgram, arguments);
}

std::optional<QString> NetnsChain::run(const QString &program, const QStringList &arguments) const
{
    const QString name = QFileInfo(program).fileName();
    QProcess process;
    // Puts error output into the same stream, so the failure message below can quote what the tool
    // complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False after 10 s without an end, and also when the program could not be started;
    // errorString() tells which.
    if (!process.waitForFinished(10000))
        return QStringLiteral("%1 %2: %3").arg(name, arguments.join(QLatin1Char(' ')), process.errorString());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("%1 %2 failed: %3")
            .arg(name, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
    }
    return std::nullopt;
}

// /proc/sys/net shows the namespace of the thread that opens it.
std::optional<QString> NetnsChain::sysctl(const QString &netns, const QString &key, const QByteArray &value) const
{
    std::optional<QString> failure;
    // setns() moves only the calling thread. A short-lived thread makes the move, so the caller's
    // namespace never changes and needs no restoring.
    std::thread inside([&] {
        const UniqueFd handle(::open(QFile::encodeName(netnsFolder + QLatin1Char('/') + netns).constData(),
                                     O_RDONLY | O_CLOEXEC));
        if (!handle || ::setns(handle.get(), CLONE_NEWNET) != 0) {
            failure = errnoText(QStringLiteral("entering %1").arg(netns));
            return;
        }
        QFile file(QStringLiteral("/proc/sys/net/") + key);
        // QFile buffers writes; flush() hands the value to the kernel here, where a refusal can
        // still be reported.
        if (!file.open(QIODevice::WriteOnly) || file.write(value) != value.size() || !file.flush())
            failure = QStringLiteral("cannot set %1 in %2: %3").arg(key, netns, file.errorString());
    });
    // The thread writes to failure by reference, so it must end before the value is read.
    inside.join();
    return failure;
}

// The path must be thread-self: /proc/self shows the main thread's namespace, which may differ
// from this thread's. The open descriptor is what the destructor returns to.
NetnsChain::InSource::InSource(const NetnsChain &chain)
    : m_original(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
{
    if (!m_original) {
        m_failure = errnoText(QStringLiteral("opening this thread's namespace"));
        return;
    }
    if (chain.m_made.isEmpty()) {
        m_failure = QStringLiteral("the chain was not set up");
        return;
    }
    const UniqueFd source(::open(QFile::encodeName(netnsFolder + QLatin1Char('/') + chain.m_made.first()).constData(),
                                 O_RDONLY | O_CLOEXEC));
    if (!source || ::setns(source.get(), CLONE_NEWNET) != 0)
        m_failure = errnoText(QStringLiteral("entering the source namespace"));
}

// Must run on the thread that built the object, since setns() acts on its caller. After a failed
// move it merely re-enters the namespace the thread is already in.
NetnsChain::InSource::~InSource()
{
    if (m_original)
        ::setns(m_original.get(), CLONE_NEWNET);
}

} // namespace Orlicat::TestNet
