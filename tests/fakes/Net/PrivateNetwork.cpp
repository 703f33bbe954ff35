/*
 * Runs a callback on a new thread inside a fresh network namespace, with ping permission and echo
 * replies set as the test asks. runInPrivateNetwork() starts the thread, prepare() detaches and
 * configures it, and the callback runs only if that worked; otherwise the reason is returned. A
 * separate check tells whether ::1 can be used.
 */
#include "fakes/Net/PrivateNetwork.h"

#include "Core/UniqueFd.h"

#include <QFile>

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace Orlicat::TestNet {

namespace {

QString errnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(::strerror(errno)));
}

// /proc/sys/net shows the namespace of the thread that opens it.
std::optional<QString> writeSysctl(const QString &path, const QByteArray &value)
{
    QFile file(path);
    // The flush makes the kernel judge the value now, while the error can still be returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(value) != value.size() || !file.flush())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> bringLoopbackUp()
{
    const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return errnoText("socket for lo");
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(socket.get(), SIOCGIFFLAGS, &request) != 0)
        return errnoText("SIOCGIFFLAGS lo");
    // Adds one bit to the flags just read, keeping the others.
    request.ifr_flags |= IFF_UP;
    if (::ioctl(socket.get(), SIOCSIFFLAGS, &request) != 0)
        return errnoText("SIOCSIFFLAGS lo");
    return std::nullopt;
}

std::optional<QString> prepare(const PrivateNetworkSetup &setup)
{
    // Has to come first: the steps below would otherwise change the settings of the test's own
    // namespace.
    if (::unshare(CLONE_NEWNET) != 0)
        return errnoText("unshare(CLONE_NEWNET)");
    if (auto error = bringLoopbackUp())
        return error;
    // "1 0" is an empty range, its low end above its high end, so no group may open ping sockets.
    if (auto error = writeSysctl(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"),
                                 setup.pingAllowed ? QByteArrayLiteral("0 2147483647") : QByteArrayLiteral("1 0")))
        return error;
    if (setup.echoIgnored) {
        if (auto error = writeSysctl(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"), QByteArrayLiteral("1")))
            return error;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> runInPrivateNetwork(const PrivateNetworkSetup &setup, const std::function<void()> &work)
{
    std::optional<QString> failure;
    // unshare() moves only the calling thread: the test's own thread stays where it was.
    std::thread inside([&] {
        failure = prepare(setup);
        // An exception that leaves the callback would end the process, as nothing on this thread
        // catches it.
        if (!failure)
            work();
    });
    inside.join();
    return failure;
}

bool hasIPv6Loopback()
{
    const UniqueFd socket(::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return false;
    sockaddr_in6 address {};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    // Port zero asks for a free port, so a busy one cannot make this fail.
    return ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

} // namespace Orlicat::TestNet
