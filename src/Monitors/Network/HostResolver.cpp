/*
 * Turns host names into socket addresses, with a cache and at most one pending look-up for each
 * name. resolve() returns a literal or a fresh cached address at once; otherwise it joins or
 * starts a look-up on the queue. An older address is returned while the look-up renews it, so only
 * a name missing from the cache makes the caller wait. State::run() stores the result and wakes
 * the waiters. Look-ups share ownership of the state, which therefore outlives a resolver
 * destroyed before they end.
 */
#include "Monitors/Network/HostResolver.h"

#include "Core/Clock.h"
#include "Core/ConcurrentQueue.h"
#include "Core/LeftWork.h"

#include <QHash>

#include <netdb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace Orlicat {

namespace {

constexpr double freshSeconds = 60.0;
constexpr qsizetype cacheLimit = 64;

// A wait of `timeout` seconds from now; nonsense time-outs wait not at all,
// huge ones a day, so that the arithmetic cannot overflow.
std::chrono::steady_clock::time_point deadlineAfter(double timeout)
{
    const double seconds = std::isfinite(timeout) ? std::clamp(timeout, 0.0, 86400.0) : 0.0;
    return std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

struct AddrInfoDeleter
{
    void operator()(addrinfo *info) const { ::freeaddrinfo(info); }
};

std::optional<SocketAddress> firstAddress(const QByteArray &name, int family)
{
    addrinfo hints {};
    hints.ai_family = family;
    // Naming one socket type avoids a repeated entry for each type an address supports.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *raw = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &raw) != 0)
        return std::nullopt;
    const std::unique_ptr<addrinfo, AddrInfoDeleter> results(raw);
    if (!results || !results->ai_addr)
        return std::nullopt;
    if (family == AF_INET && results->ai_family == AF_INET && results->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in address;
        // Copied into the family's own type only after the length shows that a whole one is there.
        std::memcpy(&address, results->ai_addr, sizeof address);
        return SocketAddress::v4(address);
    }
    if (family == AF_INET6 && results->ai_family == AF_INET6 && results->ai_addrlen >= sizeof(sockaddr_in6)) {
        sockaddr_in6 address;
        std::memcpy(&address, results->ai_addr, sizeof address);
        return SocketAddress::v6(address);
    }
    return std::nullopt;
}

// Look-ups of different names run beside one another: a name server that does
// not answer holds only its own look-up, and the resolver never waits for it.
ConcurrentQueue &lookups()
{
    static ConcurrentQueue *const queue = new ConcurrentQueue(QStringLiteral("me.orlicat.resolve"));
    return *queue;
}

} // namespace

struct HostResolver::State
{
    struct Entry
    {
        SocketAddress address;
        double finishedAt; // monotonic seconds
    };
    // One look-up in progress, shared by every caller that waits for its name. Waiters hold their
    // own pointer, so they can still read done after the entry has left pending.
    struct Group
    {
        bool done = false;
        bool left = false; // counted as left work: its resolver went away first
    };

    State(const Clock &clock, Lookup lookup) : clock(&clock), lookup(std::move(lookup)) {}

    // Runs on the look-ups' queue.
    void run(const QString &host, const std::shared_ptr<Group> &group)
    {
        // Called without the lock, so a slow name server does not hold up callers asking for other
        // names.
        const std::optional<SocketAddress> address = lookup(host);
        {
            const std::lock_guard locker(lock);
            // Once the resolver is gone (its clock may be too), nobody reads the cache.
            if (address && clock) {
                if (cache.size() > cacheLimit)
                    cache.clear();
                cache.insert(host, Entry{*address, clock->monotonicSeconds()});
            }
            // Failures are not cached: an older entry stays as it was, and the next resolve()
            // without a fresh address starts another look-up.
            pending.remove(host);
            group->done = true;
            // Matches the begin() in the resolver's destructor. Both run under the lock, so a
            // look-up is either gone from pending by then or counted and ended once.
            if (group->left)
                LeftWork::end();
        }
        finished.notify_all();
    }

    const Clock *clock; // none once the resolver is gone
    // Never changes after construction, so run() can call it without the lock.
    const Lookup lookup;
    std::mutex lock; // guards everything here
    std::condition_variable finished;
    QHash<QString, Entry> cache;
    QHash<QString, std::shared_ptr<Group>> pending;
};

HostResolver::HostResolver(const Clock &clock, Lookup lookup)
    : m_state(std::make_shared<State>(clock, std::move(lookup)))
{
}

HostResolver::~HostResolver()
{
    // Under the lock, the clock cannot be taken away while run() is reading it.
    const std::lock_guard locker(m_state->lock);
    m_state->clock = nullptr;
    for (const std::shared_ptr<State::Group> &group : std::as_const(m_state->pending)) {
        group->left = true;
        LeftWork::begin();
    }
}

HostResolver &HostResolver::shared()
{
    // Never destroyed: leaving the program must not wait for a slow name server.
    static HostResolver *const instance = new HostResolver(Clock::system());
    return *instance;
}

std::optional<SocketAddress> HostResolver::resolve(const QString &host, double timeout)
{
    if (auto literal = SocketAddress::fromLiteral(host))
        return literal;

    State &state = *m_state;
    std::shared_ptr<State::Group> group;
    std::optional<SocketAddress> stale;
    {
        // The cache test and the entry in pending share one lock, so two callers cannot both start
        // a look-up for the same name.
        const std::lock_guard locker(state.lock);
        const auto cached = state.cache.constFind(host);
        if (cached != state.cache.cend()) {
            // An address stored at 100 s is returned as fresh at 150 s; from 160 s on it is stale,
            // and a look-up is started or joined to renew it.
            if (state.clock->monotonicSeconds() - cached->finishedAt < freshSeconds)
                return cached->address;
            stale = cached->address;
        }
        group = state.pending.value(host);
        if (!group) {
            group = std::make_shared<State::Group>();
            state.pending.insert(host, group);
            lookups().async([](const std::shared_ptr<State> &state, const QString &host,
                               const std::shared_ptr<State::Group> &group) { state->run(host, group); },
                            m_state, host, group);
        }
    }

    if (stale)
        return stale;

    std::unique_lock locker(state.lock);
    // notify_all() wakes the waiters of other names too, hence the test of this group's own flag.
    // A look-up that has already finished passes it without waiting.
    state.finished.wait_until(locker, deadlineAfter(timeout), [&] { return group->done; });
    const auto cached = state.cache.constFind(host);
    if (cached == state.cache.cend())
        return std::nullopt;
    return cached->address;
}

void HostResolver::waitUntilIdle()
{
    std::unique_lock locker(m_state->lock);
    // This wait has no time-out: it lasts until the slowest pending look-up returns.
    m_state->finished.wait(locker, [this] { return m_state->pending.isEmpty(); });
}

std::optional<SocketAddress> HostResolver::lookup(const QString &host)
{
    // An embedded null would end the name early for getaddrinfo(), which would then look up a
    // different host.
    if (host.isEmpty() || host.contains(QChar(u'\0')))
        return std::nullopt;
    const QByteArray name = host.toUtf8();
    // IPv4 is preferred; IPv6 is asked only when it gives nothing, so a failing name costs two
    // blocking calls.
    if (auto address = firstAddress(name, AF_INET))
        return address;
    return firstAddress(name, AF_INET6);
}

} // namespace Orlicat
