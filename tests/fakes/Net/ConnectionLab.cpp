/*
 * Builds a small routed network out of Linux network namespaces, runs a name server and a TCP
 * listener at its far end, and takes it all down again. setUp() picks the tools, clears leftovers
 * of dead processes, then lays out links, routes and kernel settings before the servers start,
 * because they bind addresses which that layout creates. Configuration goes through the `ip`
 * program, while sockets and kernel settings are handled on short-lived threads that enter a
 * namespace. Failures travel as an optional text, where empty means success, and a failed setUp()
 * ends in the same tearDown() as the destructor.
 */
#include "fakes/Net/ConnectionLab.h"

#include "Monitors/Network/SocketAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <tuple>

namespace Orlicat::TestNet {

namespace {

const QString netnsFolder = QStringLiteral("/run/netns");
const QString etcNetns = QStringLiteral("/etc/netns");
const QString namePrefix = QStringLiteral("connection-lab-");
// The administrative tools often live in the sbin folders, which a PATH may lack, so setUp() looks
// in this list instead.
const QStringList systemFolders = { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                                    QStringLiteral("/bin") };

// Call it straight after the failing system call, since a later call may overwrite errno.
QString errnoText(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(::strerror(errno)));
}

// Tells whether the process whose id is in the name has ended. From
// "connection-lab-4321-0-computer" the prefix is cut, the part before the next hyphen is "4321",
// and that is the pid asked about. A name without a number there counts as not gone and is left
// alone.
bool ownerIsGone(const QString &name)
{
    bool ok = false;
    const pid_t pid = name.mid(namePrefix.size()).section(QLatin1Char('-'), 0, 0).toInt(&ok);
    // Signal 0 delivers nothing and only tests for existence. Only ESRCH means that there is no
    // such process: EPERM would mean a live one of another user. The pid must be positive because
    // kill() takes 0 and negative numbers as process groups.
    return ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Namespaces and resolver files left by a test process that died before it could remove them.
void removeStale(const QString &ipProgram)
{
    for (const QString &name : QDir(netnsFolder).entryList({ namePrefix + QLatin1Char('*') }, QDir::Files)) {
        if (ownerIsGone(name))
            QProcess::execute(ipProgram, { QStringLiteral("netns"), QStringLiteral("delete"), name });
    }
    // The resolver folders are searched on their own, since one can remain after its namespace is
    // gone, for example when namespaces vanished in a reboot.
    for (const QString &name : QDir(etcNetns).entryList({ namePrefix + QLatin1Char('*') }, QDir::Dirs)) {
        if (ownerIsGone(name))
            QDir(etcNetns + QLatin1Char('/') + name).removeRecursively();
    }
}

} // namespace

ConnectionLab::~ConnectionLab()
{
    tearDown();
}

std::optional<QString> ConnectionLab::setUp()
{
    if (::geteuid() != 0)
        return QStringLiteral("network namespaces need root");
    m_ipProgram = QStandardPaths::findExecutable(QStringLiteral("ip"), systemFolders);
    // Faults of an IPv6 lab are rules of IPv6's tables.
    m_iptablesProgram = QStandardPaths::findExecutable(
        m_addressing == Addressing::ipv6Only ? QStringLiteral("ip6tables") : QStringLiteral("iptables"), systemFolders);
    if (m_ipProgram.isEmpty())
        return QStringLiteral("iproute2's ip is not installed");
    if (m_iptablesProgram.isEmpty())
        return QStringLiteral("iptables is not installed");
    // Labs of test processes still running are kept, this process's own included, because their
    // pids exist.
    removeStale(m_ipProgram);

    // The pid keeps labs of different processes apart and the serial keeps those within one
    // process apart. The first lab of process 4321 gets the prefix "connection-lab-4321-0-".
    static std::atomic<int> serial { 0 };
    m_prefix = QStringLiteral("%1%2-%3-").arg(namePrefix).arg(::getpid()).arg(serial.fetch_add(1));
    std::optional<QString> failure = build();
    if (!failure)
        failure = startServers();
    // build() and startServers() return at the first failure and leave what they made so far, so
    // the cleanup happens here for both.
    if (failure)
        tearDown();
    return failure;
}

// The name of the place's namespace. It is meaningful only once setUp() has chosen the prefix.
QString ConnectionLab::name(Place place) const
{
    switch (place) {
    case Place::computer:
        return m_prefix + QStringLiteral("computer");
    case Place::router:
        return m_prefix + QStringLiteral("router");
    case Place::provider:
        return m_prefix + QStringLiteral("provider");
    case Place::internet:
        return m_prefix + QStringLiteral("internet");
    }
    return {};
}

std::optional<QString> ConnectionLab::build()
{
    const QString computer = name(Place::computer);
    const QString router = name(Place::router);
    const QString provider = name(Place::provider);
    const QString internet = name(Place::internet);

    for (const QString &netns : { computer, router, provider, internet }) {
        if (auto failure = ip({ "netns", "add", netns }))
            return failure;
        // Recorded as soon as it exists, so that a failure in any later step still gets it deleted
        // by tearDown().
        m_made.append(netns);
        // Loopback starts down in a new namespace, and the internet's target and name server
        // addresses are put on it.
        if (auto failure = ip({ "-n", netns, "link", "set", "lo", "up" }))
            return failure;
    }

    if (auto failure = m_addressing == Addressing::ipv6Only ? buildIPv6Only(computer, router, provider, internet)
                                                            : buildIPv4(computer, router, provider, internet))
        return failure;

    // The computer may open echo sockets; the routers forward and answer without rate limits.
    const QList<std::tuple<Place, const char *, QByteArray>> settings = {
        { Place::computer, "ipv4/ping_group_range", "0 2147483647" },
        { Place::router, "ipv4/ip_forward", "1" },
        { Place::router, "ipv4/icmp_ratelimit", "0" },
        { Place::provider, "ipv4/ip_forward", "1" },
        { Place::provider, "ipv4/icmp_ratelimit", "0" },
        { Place::router, "ipv6/conf/all/forwarding", "1" },
        { Place::router, "ipv6/icmp/ratelimit", "0" },
        { Place::provider, "ipv6/conf/all/forwarding", "1" },
        { Place::provider, "ipv6/icmp/ratelimit", "0" },
        { Place::internet, "ipv6/icmp/ratelimit", "0" },
    };
    for (const auto &setting : settings) {
        const QString key = QLatin1String(std::get<1>(setting));
        const QByteArray value = std::get<2>(setting);
        std::optional<QString> failure;
        // /proc/sys/net shows the settings of the namespace of the thread that opens the file, so
        // the write has to happen inside the place.
        const auto entered = inside(std::get<0>(setting), [&] {
            QFile file(QStringLiteral("/proc/sys/net/") + key);
            // Writes to a QFile are buffered, so a value the kernel rejects may show up only at
            // the flush.
            if (!file.open(QIODevice::WriteOnly) || file.write(value) != value.size() || !file.flush())
                failure = QStringLiteral("cannot set %1: %2").arg(key, file.errorString());
        });
        // `entered` is set when the namespace could not be entered, in which case the write was
        // never tried; `failure` is set when the write itself went wrong.
        if (entered || failure)
            return entered ? entered : failure;
    }

    // `ip netns exec` puts this file in place of /etc/resolv.conf.
    m_etcFolder = etcNetns + QLatin1Char('/') + computer;
    // m_etcFolder is set before the folder is made, so tearDown() also removes a folder left half
    // done by a failure below.
    if (!QDir().mkpath(m_etcFolder))
        return QStringLiteral("cannot make %1").arg(m_etcFolder);
    QFile resolver(m_etcFolder + QStringLiteral("/resolv.conf"));
    const QByteArray server = m_addressing == Addressing::ipv6Only ? nameServerIPv6 : nameServer;
    if (!resolver.open(QIODevice::WriteOnly) || resolver.write("nameserver " + server + '\n') < 0 || !resolver.flush())
        return QStringLiteral("cannot write the lab's resolv.conf: %1").arg(resolver.errorString());
    return std::nullopt;
}

// Links come first and commands second, because the kernel accepts a route through a gateway only
// when the gateway is already reachable over a configured link that is up.
std::optional<QString> ConnectionLab::join(const QList<Link> &links, const QList<QStringList> &commands) const
{
    for (const Link &link : links) {
        // Each end is created directly in its own namespace, so names such as "eth0" cannot clash
        // with the devices of the host.
        if (auto failure = ip({ "-n", link.left, "link", "add", link.leftDevice, "type", "veth", "peer", "name",
                                link.rightDevice, "netns", link.right }))
            return failure;
        for (const auto &[netns, device, address] : { std::tuple(link.left, link.leftDevice, link.leftAddress),
                                                      std::tuple(link.right, link.rightDevice, link.rightAddress) }) {
            // No duplicate detection on IPv6: the address is usable at once.
            const QStringList noDuplicateCheck = address.contains(u':') ? QStringList { "nodad" } : QStringList();
            if (auto failure = ip(QStringList { "-n", netns, "address", "add", address, "dev", device } + noDuplicateCheck))
                return failure;
            if (auto failure = ip({ "-n", netns, "link", "set", device, "up" }))
                return failure;
        }
    }
    for (const QStringList &command : commands) {
        if (auto failure = ip(command))
            return failure;
    }
    return std::nullopt;
}

std::optional<QString> ConnectionLab::buildIPv4(const QString &computer, const QString &router,
                                               const QString &provider, const QString &internet)
{
    const QList<Link> links = {
        { computer, "eth0", "192.168.77.2/24", router, "lan", "192.168.77.1/24" },
        { router, "wan", "100.64.7.1/24", provider, "cpe", "100.64.7.2/24" },
        { provider, "core", "10.77.0.1/24", internet, "edge", "10.77.0.2/24" },
    };
    const QList<QStringList> commands = {
        { "-n", internet, "address", "add", "1.1.1.1/32", "dev", "lo" },
        { "-n", internet, "address", "add", "10.77.53.53/32", "dev", "lo" },
        { "-n", computer, "route", "add", "default", "via", "192.168.77.1" },
        { "-n", router, "route", "add", "default", "via", "100.64.7.2" },
        { "-n", provider, "route", "add", "default", "via", "10.77.0.2" },
        { "-n", provider, "route", "add", "192.168.77.0/24", "via", "100.64.7.1" },
        { "-n", internet, "route", "add", "192.168.77.0/24", "via", "10.77.0.1" },
        { "-n", internet, "route", "add", "100.64.7.0/24", "via", "10.77.0.1" },
    };
    return join(links, commands);
}

std::optional<QString> ConnectionLab::buildIPv6Only(const QString &computer, const QString &router,
                                                   const QString &provider, const QString &internet)
{
    const QList<Link> links = {
        { computer, "eth0", "fd77:77::2/64", router, "lan", "fd77:77::1/64" },
        { router, "wan", "fd64:7::1/64", provider, "cpe", "fd64:7::2/64" },
        { provider, "core", "fd77::1/64", internet, "edge", "fd77::2/64" },
    };
    // The same routes as in the IPv4 lab, with the device named for each. The /128 addresses on
    // loopback belong to the internet alone and are reached through the default routes of the
    // other three places.
    const QList<QStringList> commands = {
        { "-n", internet, "address", "add", QString::fromLatin1(targetIPv6) + "/128", "dev", "lo" },
        { "-n", internet, "address", "add", QString::fromLatin1(nameServerIPv6) + "/128", "dev", "lo" },
        { "-n", computer, "-6", "route", "add", "default", "via", "fd77:77::1", "dev", "eth0" },
        { "-n", router, "-6", "route", "add", "default", "via", "fd64:7::2", "dev", "wan" },
        { "-n", provider, "-6", "route", "add", "default", "via", "fd77::2", "dev", "core" },
        { "-n", provider, "-6", "route", "add", "fd77:77::/64", "via", "fd64:7::1", "dev", "cpe" },
        { "-n", internet, "-6", "route", "add", "fd77:77::/64", "via", "fd77::1", "dev", "edge" },
        { "-n", internet, "-6", "route", "add", "fd64:7::/64", "via", "fd77::1", "dev", "edge" },
    };
    return join(links, commands);
}

// Opens the servers' sockets inside the internet, then accepts connections on a thread started
// from outside it. That works because a socket stays in the namespace it was created in, whichever
// thread uses it later.
std::optional<QString> ConnectionLab::startServers()
{
    std::optional<QString> failure;
    const bool v6 = m_addressing == Addressing::ipv6Only;
    const auto entered = inside(Place::internet, [&] {
        m_names = std::make_unique<FakeNameServer>(
            FakeNameServer::Behaviour::nameError,
            SocketAddress::fromLiteral(QString::fromLatin1(v6 ? nameServerIPv6 : nameServer))->withPort(53));
        const SocketAddress address =
            SocketAddress::fromLiteral(QString::fromLatin1(v6 ? targetIPv6 : target))->withPort(443);
        // Non-blocking, so that the acceptor's inner loop ends with an error when no connection is
        // waiting, instead of hanging in accept4() where it could not notice the stop event.
        m_listener = UniqueFd(::socket(address.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!m_listener || ::bind(m_listener.get(), address.data(), address.size()) != 0
            || ::listen(m_listener.get(), 64) != 0)
            failure = errnoText(QStringLiteral("listening at the target's port 443"));
    });
    if (entered)
        return entered;
    if (failure)
        return failure;
    // Looked at only after `entered`, since the name server does not exist if the namespace could
    // not be entered.
    if (!m_names->address())
        return QStringLiteral("cannot bind the lab's name server");
    m_stop = UniqueFd(::eventfd(0, EFD_CLOEXEC));
    if (!m_stop)
        return errnoText(QStringLiteral("eventfd"));
    // Accepts and closes at once, so that the backlog never fills.
    m_acceptor = std::thread([listener = m_listener.get(), stop = m_stop.get()] {
        for (;;) {
            // The thread holds plain descriptor numbers, not ownership, so m_listener and m_stop
            // must stay open until it has been joined.
            pollfd fds[2] = { { listener, POLLIN, 0 }, { stop, POLLIN, 0 } };
            // After an interrupted poll both revents are still 0, so the loop goes on, finds
            // nothing to accept and polls again.
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents & POLLIN)
                return;
            // Takes everything that is waiting before polling again; an empty queue makes
            // accept4() fail and ends this loop.
            while (true) {
                const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    break;
                ::close(connection);
            }
        }
    });
    return std::nullopt;
}

std::optional<QString> ConnectionLab::iptables(Place place, const QStringList &arguments) const
{
    // `-w` makes iptables wait for the lock on its tables rather than fail when another iptables
    // call holds it.
    return run(m_ipProgram, QStringList { "netns", "exec", name(place), m_iptablesProgram, "-w" } + arguments);
}

std::optional<QString> ConnectionLab::setHomeLink(bool up) const
{
    if (auto failure = ip({ "-n", name(Place::router), "link", "set", "lan", up ? "up" : "down" }))
        return failure;
    // Down takes effect at once: the router's side drops what reaches it. Up takes
    // effect once the computer's link runs again: the kernel handles a carrier in
    // deferred work, late on a loaded machine, and sends nothing before.
    if (!up)
        return std::nullopt;
    std::optional<QString> failure;
    const auto entered = inside(Place::computer, [&] {
        // The socket is only a handle for the ioctl, which looks up the device in the socket's
        // namespace. An IPv4 socket serves for an IPv6-only lab as well, since device flags do not
        // depend on the address family.
        const UniqueFd probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (!probe) {
            failure = errnoText(QStringLiteral("socket"));
            return;
        }
        ifreq request {};
        // The request starts zeroed and one byte is left over, so the name stays terminated. The
        // ioctl writes the flags beside the name, so the same request can be used on each pass.
        std::strncpy(request.ifr_name, "eth0", IFNAMSIZ - 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            if (::ioctl(probe.get(), SIOCGIFFLAGS, &request) != 0) {
                failure = errnoText(QStringLiteral("reading the computer's link"));
                return;
            }
            if (request.ifr_flags & IFF_RUNNING)
                return;
            // Checked after the flags, so a link that is running at the last look still counts as
            // success.
            if (std::chrono::steady_clock::now() > deadline) {
                failure = QStringLiteral("the computer's link did not run again within 30 s");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    return entered ? entered : failure;
}

void ConnectionLab::clearFaults() const
{
    // Faults belong in the filter and raw tables, the two flushed here. Results are ignored, so
    // one failing call does not keep the other places from being cleared.
    for (const Place place : { Place::computer, Place::router, Place::provider, Place::internet }) {
        for (const char *table : { "filter", "raw" })
            iptables(place, { "-t", table, "-F" });
    }
}

// Only fills in the program and arguments; the caller starts the process. build() writes a
// resolv.conf for the computer alone.
void ConnectionLab::startIn(Place place, QProcess &process, const QString &program, const QStringList &arguments) const
{
    process.setProgram(m_ipProgram);
    process.setArguments(QStringList { "netns", "exec", name(place), program } + arguments);
}

// Returns why the namespace could not be entered, in which case `work` did not run. Errors within
// `work` are for the caller to carry out through its captures, which is safe by reference because
// the thread is joined before this returns.
std::optional<QString> ConnectionLab::inside(Place place, const std::function<void()> &work) const
{
    std::optional<QString> failure;
    std::thread thread([&] {
        const UniqueFd handle(::open(QFile::encodeName(netnsFolder + QLatin1Char('/') + name(place)).constData(),
                                     O_RDONLY | O_CLOEXEC));
        // setns() moves only the calling thread. Using a fresh thread leaves the caller in its own
        // namespace and makes moving back unnecessary.
        if (!handle || ::setns(handle.get(), CLONE_NEWNET) != 0) {
            failure = errnoText(QStringLiteral("entering %1").arg(name(place)));
            return;
        }
        work();
    });
    thread.join();
    return failure;
}

// Works on a lab built in part and may run twice, as it does when setUp() fails and the destructor
// follows: each step checks for, or tolerates, having nothing to do.
void ConnectionLab::tearDown()
{
    if (m_acceptor.joinable()) {
        const std::uint64_t one = 1;
        // An eventfd takes exactly eight bytes, and a non-zero value makes it readable, which
        // wakes the acceptor from its endless poll.
        [[maybe_unused]] const auto written = ::write(m_stop.get(), &one, sizeof one);
        m_acceptor.join();
    }
    // The servers close before the namespaces are deleted, because `ip netns delete` removes only
    // the name while an open socket keeps the namespace itself alive.
    m_names.reset();
    m_listener = UniqueFd();
    // Deleting a namespace takes its veth ends along, and with each end its peer, so links need no
    // step of their own. A failed delete is ignored and the rest still go.
    while (!m_made.isEmpty())
        ip({ QStringLiteral("netns"), QStringLiteral("delete"), m_made.takeLast() });
    if (!m_etcFolder.isEmpty())
        QDir(m_etcFolder).removeRecursively();
    m_etcFolder.clear();
}

std::optional<QString> ConnectionLab::ip(const QStringList &arguments) const
{
    return run(m_ipProgram, arguments);
}

// Runs a program to its end and gives nothing on success, otherwise a text with the command and
// the reason. It blocks the caller for up to 20 s, plus up to 5 s for a killed process to end.
std::optional<QString> ConnectionLab::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    // Error output is merged in, so that the tool's own complaint ends up in the returned text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False both when the time runs out and when the program could not be started.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 %2: %3").arg(program, arguments.join(QLatin1Char(' ')), process.errorString());
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2 failed: %3")
            .arg(QFileInfo(program).fileName(), arguments.join(QLatin1Char(' ')),
                 QString::fromLocal8Bit(process.readAll()).trimmed());
    return std::nullopt;
}

} // namespace Orlicat::TestNet
