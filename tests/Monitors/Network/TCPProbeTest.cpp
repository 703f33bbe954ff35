/*
 * Probes real kernel sockets and checks how each connect is reported: a listening loopback port, a
 * port that is bound but not listening, a listener whose accept queue is full, and an address
 * without a route inside a private network namespace. LoopbackPort takes a free port from the
 * kernel and reads its number back, and fillBacklog brings a listener to the point where
 * handshakes stay unanswered. The sockets have to stay open while the probe runs, because the
 * kernel state behind them produces the expected outcome. The last tests need no network: they
 * cover the conversion of seconds to a poll time-out and the raw names of the latency methods.
 */
#include "Monitors/Network/TCPProbe.h"

#include "Monitors/Network/SocketAddress.h"
#include "Core/UniqueFd.h"
#include "fakes/Net/Interrupter.h"
#include "fakes/Net/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

using namespace Orlicat;

namespace {

// A TCP socket of the test bound to a free loopback port; listening or not.
struct LoopbackPort
{
    UniqueFd socket;
    std::optional<SocketAddress> address; // with its port

    // Leaves `address` empty when the socket, the bind or the listen fails, so tests assert on it
    // before they read the port. A negative backlog skips listen(); a backlog of 0 still listens.
    // The literal has to be a valid address, as the parsed result is used unchecked.
    static LoopbackPort bound(const char *literal, int backlog = -1)
    {
        LoopbackPort port;
        const auto any = SocketAddress::fromLiteral(QString::fromLatin1(literal));
        port.socket = UniqueFd(::socket(any->family(), SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!port.socket || ::bind(port.socket.get(), any->data(), any->size()) != 0)
            return port;
        if (backlog >= 0 && ::listen(port.socket.get(), backlog) != 0)
            return port;
        // The kernel picked the port during bind, so its number is known only by asking for the
        // socket's local name. The storage type is large enough for both families.
        sockaddr_storage local {};
        socklen_t length = sizeof local;
        ::getsockname(port.socket.get(), reinterpret_cast<sockaddr *>(&local), &length);
        port.address = any->isIPv6() ? SocketAddress::v6(*reinterpret_cast<sockaddr_in6 *>(&local))
                                     : SocketAddress::v4(*reinterpret_cast<sockaddr_in *>(&local));
        return port;
    }
};

// Connects to `listener` until a connect stays pending: its accept queue is then full
// and further handshakes are not answered. The clients are kept open.
bool fillBacklog(const SocketAddress &listener, std::vector<UniqueFd> &clients)
{
    // The bound keeps a listener that goes on accepting from looping forever; the caller then gets
    // false and skips its test.
    for (int i = 0; i < 16; ++i) {
        UniqueFd client(::socket(listener.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (::connect(client.get(), listener.data(), listener.size()) == 0) {
            clients.push_back(std::move(client));
            continue;
        }
        // A non-blocking connect normally stops here with EINPROGRESS; another error says nothing
        // about the queue.
        if (errno != EINPROGRESS)
            return false;
        pollfd writable { client.get(), POLLOUT, 0 };
        // A completed or failed handshake makes the socket writable, so 0 after 500 ms means
        // nobody answered: the queue is full. Otherwise the next client tries.
        const int ready = ::poll(&writable, 1, 500);
        clients.push_back(std::move(client));
        if (ready == 0)
            return true;
    }
    return false;
}

std::uint16_t portOf(const LoopbackPort &port)
{
    return port.address->port();
}

} // namespace

TEST(TCPProbe, ConnectsToAListenerOnLoopback)
{
    for (const char *literal : { "127.0.0.1", "::1" }) {
        // A machine without IPv6 loopback still runs the IPv4 round.
        if (QByteArray(literal) == "::1" && !TestNet::hasIPv6Loopback())
            continue;
        const LoopbackPort listener = LoopbackPort::bound(literal, 8);
        ASSERT_TRUE(listener.address) << literal;
        // The port is passed apart from the address; the address's own is ignored.
        const auto target = *SocketAddress::fromLiteral(QString::fromLatin1(literal));
        const TCPProbe::Outcome outcome = TCPProbe::probe(target, portOf(listener), 2);
        EXPECT_EQ(outcome.kind, TCPProbe::Outcome::Kind::connected) << literal << " error " << outcome.error;
        EXPECT_GE(outcome.milliseconds, 0);
    }
}

TEST(TCPProbe, ReportsARefusedConnectionAsFailed)
{
    // Bound but not listening: the handshake is answered with a reset.
    const LoopbackPort closed = LoopbackPort::bound("127.0.0.1");
    ASSERT_TRUE(closed.address);
    // `closed` still holds its port during the probe, so no other process can start listening
    // there and turn the refusal into a connection.
    const auto outcome = TCPProbe::probe(*closed.address, portOf(closed), 2);
    EXPECT_EQ(outcome, TCPProbe::Outcome::failed(ECONNREFUSED));
}

TEST(TCPProbe, TimesOutWhileTheHandshakeIsUnanswered)
{
    // Even with a backlog of 0 Linux queues a connection, so the queue has to be filled before a
    // handshake goes unanswered.
    const LoopbackPort listener = LoopbackPort::bound("127.0.0.1", 0);
    ASSERT_TRUE(listener.address);
    std::vector<UniqueFd> clients;
    if (!fillBacklog(*listener.address, clients))
        GTEST_SKIP() << "the listener's accept queue never filled";

    EXPECT_EQ(TCPProbe::probe(*listener.address, portOf(listener), 0.3), TCPProbe::Outcome::timeout());
    // Under a millisecond gives a poll time-out of 0: a pending connect is a time-out at once.
    EXPECT_EQ(TCPProbe::probe(*listener.address, portOf(listener), 0.0004), TCPProbe::Outcome::timeout());

    // A signal during the wait is no failure of the connect.
    const TestNet::Interrupter interrupter;
    EXPECT_EQ(TCPProbe::probe(*listener.address, portOf(listener), 0.3), TCPProbe::Outcome::timeout());
    // Without a signal sent during the wait, the time-out above would prove nothing about
    // interruption.
    EXPECT_GT(interrupter.sent(), 0);
}

TEST(TCPProbe, ReportsAnUnroutableAddressAsFailedInsideAPrivateNetwork)
{
    TCPProbe::Outcome outcome;
    const auto failure = TestNet::runInPrivateNetwork({}, [&] {
        // The private network has no route to this address, so the connect is turned down at once
        // instead of using up its one second.
        outcome = TCPProbe::probe(*SocketAddress::fromLiteral(QStringLiteral("192.0.2.1")), 443, 1);
    });
    if (failure)
        GTEST_SKIP() << "no private network namespace: " << failure->toStdString();
    EXPECT_EQ(outcome, TCPProbe::Outcome::failed(ENETUNREACH));
}

TEST(TCPProbe, PollTimeoutIsTruncatedToWholeMilliseconds)
{
    const struct
    {
        // 0.0015 s is 1.5 ms and becomes 1, not 2. A negative time becomes 0, because poll() takes
        // a negative time-out as a wait without end.
        double seconds;
        int milliseconds;
    } cases[] = { { 2, 2000 }, { 0.0015, 1 }, { 0.0004, 0 }, { 0, 0 }, { -1, 0 } };
    for (const auto &c : cases)
        EXPECT_EQ(TCPProbe::pollMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

TEST(LatencyMethod, RoundTripsThroughItsRawValues)
{
    for (const LatencyMethod method : { LatencyMethod::icmp, LatencyMethod::tcp })
        EXPECT_EQ(latencyMethodFromRaw(rawValue(method)), method);
    EXPECT_EQ(rawValue(LatencyMethod::icmp), QStringLiteral("icmp"));
    EXPECT_EQ(rawValue(LatencyMethod::tcp), QStringLiteral("tcp"));
    // The match is exact: another case or a trailing space is enough for a raw value to be turned
    // down.
    for (const char *raw : { "", "ICMP", "udp", "tcp " })
        EXPECT_FALSE(latencyMethodFromRaw(QString::fromLatin1(raw))) << raw;
}
