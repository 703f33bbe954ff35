#pragma once

#include "Monitors/Network/SocketAddress.h"
#include "Core/UniqueFd.h"

#include <atomic>
#include <optional>
#include <thread>

namespace Orlicat::TestNet {

// A tiny DNS server on a loopback UDP port, for pointing a probe at.
class FakeNameServer
{
public:
    enum class Behaviour {
        // The working ones answer the root's name servers, and NXDOMAIN for every other name.
        nameError,     // answers NXDOMAIN
        slowNameError, // answers NXDOMAIN after 100 ms
        deniesAll,     // answers NXDOMAIN for every name, the root too
        serverFailure, // answers SERVFAIL
        refused,       // answers REFUSED
        silent,        // reads queries and never answers
        strayFirst,    // sends a datagram with the wrong id and a runt before the answer
        slowEveryThird, // answers like nameError, every third query after 1.5 s
    };

    // On 127.0.0.1, or ::1 when `ipv6`, at a free port.
    explicit FakeNameServer(Behaviour behaviour, bool ipv6 = false);
    // At `at` (address and port), as a server of a private network.
    FakeNameServer(Behaviour behaviour, const SocketAddress &at);
    ~FakeNameServer();

    FakeNameServer(const FakeNameServer &) = delete;
    FakeNameServer &operator=(const FakeNameServer &) = delete;

    // No value when the port could not be bound.
    std::optional<SocketAddress> address() const { return m_address; }
    int queries() const { return m_queries.load(); }
    // Answers the next queries this way.
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }

private:
    void listen(const sockaddr *local, socklen_t length);
    void serve();

    std::atomic<Behaviour> m_behaviour;
    UniqueFd m_socket;
    UniqueFd m_stop; // eventfd that ends serve()
    std::optional<SocketAddress> m_address;
    std::atomic<int> m_queries { 0 };
    std::thread m_thread;
};

} // namespace Orlicat::TestNet
