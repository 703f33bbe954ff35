/*
 * Answers DNS queries over UDP by sending each query back with a rewritten header. The
 * constructors open the socket and an eventfd, then listen() binds, stores the resulting address
 * and starts a thread in serve(). That thread takes one datagram at a time and replies as the
 * current behaviour says, so a slow reply also holds up the queries behind it. The destructor
 * signals the eventfd and joins the thread before the members it uses are destroyed.
 */
#include "fakes/Net/FakeNameServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace Orlicat::TestNet {

FakeNameServer::FakeNameServer(Behaviour behaviour, bool ipv6)
    : m_behaviour(behaviour)
    , m_socket(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    , m_stop(::eventfd(0, EFD_CLOEXEC))
{
    if (!m_socket || !m_stop)
        return;
    // The port stays zero from this initialisation, so bind() picks a free one and listen() reads
    // it back.
    sockaddr_storage local {};
    socklen_t length = 0;
    if (ipv6) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&local);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_loopback;
        length = sizeof(sockaddr_in6);
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(&local);
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(sockaddr_in);
    }
    listen(reinterpret_cast<sockaddr *>(&local), length);
}

FakeNameServer::FakeNameServer(Behaviour behaviour, const SocketAddress &at)
    : m_behaviour(behaviour)
    , m_socket(::socket(at.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0))
    , m_stop(::eventfd(0, EFD_CLOEXEC))
{
    if (m_socket && m_stop)
        listen(at.data(), at.size());
}

void FakeNameServer::listen(const sockaddr *local, socklen_t length)
{
    // Each early return leaves m_address empty and starts no thread.
    if (::bind(m_socket.get(), local, length) != 0)
        return;
    sockaddr_storage bound {};
    socklen_t boundLength = sizeof bound;
    if (::getsockname(m_socket.get(), reinterpret_cast<sockaddr *>(&bound), &boundLength) != 0)
        return;
    m_address = bound.ss_family == AF_INET6 ? SocketAddress::v6(*reinterpret_cast<sockaddr_in6 *>(&bound))
                                            : SocketAddress::v4(*reinterpret_cast<sockaddr_in *>(&bound));
    // Started last: serve() needs a bound socket, and the destructor has a thread to stop only if
    // this line was reached.
    m_thread = std::thread([this] { serve(); });
}

FakeNameServer::~FakeNameServer()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // An eventfd takes eight-byte writes. serve() does not read the value back, so the
        // descriptor stays readable and the stop request cannot be missed.
        [[maybe_unused]] const auto written = ::write(m_stop.get(), &one, sizeof one);
        m_thread.join();
    }
}

void FakeNameServer::serve()
{
    for (;;) {
        pollfd fds[2] = { { m_socket.get(), POLLIN, 0 }, { m_stop.get(), POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;

        unsigned char message[512];
        sockaddr_storage peer {};
        socklen_t peerLength = sizeof peer;
        const ssize_t received = ::recvfrom(m_socket.get(), message, sizeof message, 0,
                                            reinterpret_cast<sockaddr *>(&peer), &peerLength);
        // A DNS header takes 12 bytes. A failed receive returns -1 and is skipped here too, before
        // the value is used as a size.
        if (received < 12)
            continue;
        ++m_queries;
        // Read once, so that setBehaviour() on another thread cannot change the answer halfway
        // through a query.
        const Behaviour behaviour = m_behaviour;
        if (behaviour == Behaviour::silent)
            continue;

        const auto reply = [&](std::uint16_t id, int rcode) {
            unsigned char answer[512];
            std::memcpy(answer, message, size_t(received)); // header and question
            answer[0] = std::uint8_t(id >> 8);
            answer[1] = std::uint8_t(id & 0xFF);
            // A query with RD set gives 0x80 | 0x01 = 0x81; the opcode bits become zero.
            answer[2] = std::uint8_t(0x80 | (message[2] & 0x01)); // QR, RD copied
            answer[3] = std::uint8_t(0x80 | rcode);               // RA, rcode
            ::sendto(m_socket.get(), answer, size_t(received), 0, reinterpret_cast<sockaddr *>(&peer), peerLength);
        };
        const std::uint16_t id = std::uint16_t((message[0] << 8) | message[1]);
        // The question's name starts right after the header: an empty first label is the root.
        const int rcodeForName = received > 12 && message[12] == 0 ? 0 : 3;
        switch (behaviour) {
        case Behaviour::nameError:
            reply(id, rcodeForName);
            break;
        case Behaviour::slowNameError:
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            reply(id, rcodeForName);
            break;
        case Behaviour::slowEveryThird:
            // The count covers queries received under earlier behaviours too: numbers 3, 6 and 9
            // since the start are the slow ones.
            if (m_queries % 3 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            reply(id, rcodeForName);
            break;
        case Behaviour::deniesAll:
            reply(id, 3);
            break;
        case Behaviour::serverFailure:
            reply(id, 2);
            break;
        case Behaviour::refused:
            reply(id, 5);
            break;
        case Behaviour::strayFirst: {
            // Flipping fixed bits makes an id that always differs: 0x1234 becomes 0x486E.
            reply(std::uint16_t(id ^ 0x5A5A), 2);
            // The runt has the right id, so only its length, below that of a header, tells it from
            // an answer.
            const unsigned char runt[4] = { message[0], message[1], 0x80, 0x02 };
            ::sendto(m_socket.get(), runt, sizeof runt, 0, reinterpret_cast<sockaddr *>(&peer), peerLength);
            reply(id, rcodeForName);
            break;
        }
        case Behaviour::silent:
            break;
        }
    }
}

} // namespace Orlicat::TestNet
