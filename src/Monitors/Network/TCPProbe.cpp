/*
 * Times a TCP handshake with a non-blocking connect and a poll that is bounded by the time-out. An
 * immediate connect goes straight to the timing; one in progress is waited for, and then the
 * socket's pending error tells success from failure. The socket is owned by the probe and closed
 * on every way out.
 */
#include "Monitors/Network/TCPProbe.h"

#include "Monitors/Network/ProbeClock.h"
#include "Monitors/Network/SocketAddress.h"
#include "Core/UniqueFd.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>

namespace Orlicat {

namespace TCPProbe {

namespace {

using ProbeClock::uptimeNanoseconds;

// Must directly follow the failed call, before another call can overwrite errno.
Outcome failedWithErrno()
{
    return Outcome::failed(errno);
}

// Whether the kernel resent a segment of the handshake.
bool retransmitted(int socket)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    // Without the kernel's figures the handshake counts as not resent, and the measured time still
    // stands.
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    return info.tcpi_total_retrans > 0 || info.tcpi_retransmits > 0;
}

} // namespace

int pollMilliseconds(double timeout)
{
    // Callers pass 2 s; a nonsense value waits not at all rather than overflowing.
    if (!std::isfinite(timeout) || timeout <= 0)
        return 0;
    // 2 s gives 2000 ms; 0.0005 s is cut to 0, which makes poll return at once.
    const double milliseconds = std::trunc(timeout * 1000.0);
    return milliseconds >= double(INT_MAX) ? INT_MAX : int(milliseconds);
}

Outcome probe(const SocketAddress &target, std::uint16_t port, double timeout)
{
    const UniqueFd socket(::socket(target.family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket)
        return failedWithErrno();

    const int flags = ::fcntl(socket.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return failedWithErrno();

    const std::int64_t start = uptimeNanoseconds();
    const SocketAddress address = target.withPort(port);

    if (::connect(socket.get(), address.data(), address.size()) != 0) {
        if (errno != EINPROGRESS)
            return failedWithErrno();

        const int waitMilliseconds = pollMilliseconds(timeout);
        // Counted from before the connect, so repeated signals cannot stretch the wait: with 2000
        // ms allowed and a signal after 500, the next poll gets about 1500.
        const std::int64_t deadline = start + std::int64_t(waitMilliseconds) * 1'000'000;
        int ready = 0;
        for (int wait = waitMilliseconds;;) {
            pollfd writable { socket.get(), POLLOUT, 0 };
            ready = ::poll(&writable, 1, wait);
            if (ready >= 0 || errno != EINTR)
                break;
            // A signal cut the wait short: wait for the rest only.
            wait = int(std::max<std::int64_t>(0, (deadline - uptimeNanoseconds()) / 1'000'000));
        }
        if (ready == 0)
            return Outcome::timeout();
        if (ready < 0)
            return failedWithErrno();

        // A socket turns writable when the handshake fails too, so poll's answer alone does not
        // mean connected; SO_ERROR holds the reason, or 0 for success.
        int pending = 0;
        socklen_t length = sizeof pending;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &pending, &length) != 0)
            return failedWithErrno();
        if (pending != 0)
            return Outcome::failed(pending);
    }

    const double milliseconds = double(uptimeNanoseconds() - start) / 1e6;
    return Outcome::connected(milliseconds, retransmitted(socket.get()));
}

} // namespace TCPProbe

} // namespace Orlicat
