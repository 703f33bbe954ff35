#pragma once

#include "Monitors/Network/SocketAddress.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;

// Turns a target's text into one socket address without making the ping cycle
// wait on slow name look-ups: literals are parsed, names come from a cache that
// is refreshed in the background, and only a name never seen before is waited for.
class HostResolver
{
public:
    // One blocking look-up of a name.
    using Lookup = std::function<std::optional<SocketAddress>(const QString &host)>;

    explicit HostResolver(const Clock &clock, Lookup lookup = &HostResolver::lookup);
    // Waits for nothing: a look-up under way (a name server that does not
    // answer) is left behind with its own share of the cache.
    ~HostResolver();

    HostResolver(const HostResolver &) = delete;
    HostResolver &operator=(const HostResolver &) = delete;

    // The process-wide resolver on the system clock and the system resolver.
    static HostResolver &shared();

    // May block for up to `timeout` seconds: call it from background queues only.
    std::optional<SocketAddress> resolve(const QString &host, double timeout);

    // Waits until no look-up is under way.
    void waitUntilIdle();

    struct State;

private:
    // The system resolver: the first IPv4 address, else the first IPv6 address.
    static std::optional<SocketAddress> lookup(const QString &host);

    // Shared with the look-ups, which run beside one another.
    const std::shared_ptr<State> m_state;
};

} // namespace Orlicat
