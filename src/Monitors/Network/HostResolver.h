#pragma once

#include "Monitors/Network/SocketAddress.h"

#include <QHash>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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
    // Waits for the look-ups under way.
    ~HostResolver();

    HostResolver(const HostResolver &) = delete;
    HostResolver &operator=(const HostResolver &) = delete;

    // The process-wide resolver on the system clock and the system resolver.
    static HostResolver &shared();

    // May block for up to `timeout` seconds: call it from background queues only.
    std::optional<SocketAddress> resolve(const QString &host, double timeout);

    // Waits until no look-up is under way.
    void waitUntilIdle();

private:
    struct Entry
    {
        SocketAddress address;
        double finishedAt; // monotonic seconds
    };
    struct Group
    {
        bool done = false;
    };

    // The system resolver: the first IPv4 address, else the first IPv6 address.
    static std::optional<SocketAddress> lookup(const QString &host);

    void runLookup(const QString &host, const std::shared_ptr<Group> &group);

    const Clock &m_clock;
    const Lookup m_lookup;

    std::mutex m_lock; // guards m_cache and m_pending
    std::condition_variable m_finished;
    QHash<QString, Entry> m_cache;
    QHash<QString, std::shared_ptr<Group>> m_pending;

    QThreadPool m_queue; // last: its destructor waits for the look-ups that use the members above
};

} // namespace Orlicat
