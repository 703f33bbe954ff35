#include "Monitors/Network/HostResolver.h"

#include "Core/Clock.h"

#include <QThread>

#include <netdb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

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
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *raw = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &raw) != 0)
        return std::nullopt;
    const std::unique_ptr<addrinfo, AddrInfoDeleter> results(raw);
    if (!results || !results->ai_addr)
        return std::nullopt;
    if (family == AF_INET && results->ai_family == AF_INET && results->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in address;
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

} // namespace

HostResolver::HostResolver(const Clock &clock, Lookup lookup)
    : m_clock(clock)
    , m_lookup(std::move(lookup))
{
    m_queue.setObjectName(QStringLiteral("me.orlicat.resolve"));
    m_queue.setThreadPriority(QThread::LowPriority);
}

HostResolver::~HostResolver()
{
    m_queue.waitForDone();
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

    std::shared_ptr<Group> group;
    std::optional<SocketAddress> stale;
    {
        const std::lock_guard locker(m_lock);
        const auto cached = m_cache.constFind(host);
        if (cached != m_cache.cend()) {
            if (m_clock.monotonicSeconds() - cached->finishedAt < freshSeconds)
                return cached->address;
            stale = cached->address;
        }
        group = m_pending.value(host);
        if (!group) {
            group = std::make_shared<Group>();
            m_pending.insert(host, group);
            m_queue.start([this, host, group] { runLookup(host, group); });
        }
    }

    if (stale)
        return stale;

    std::unique_lock locker(m_lock);
    m_finished.wait_until(locker, deadlineAfter(timeout), [&] { return group->done; });
    const auto cached = m_cache.constFind(host);
    if (cached == m_cache.cend())
        return std::nullopt;
    return cached->address;
}

void HostResolver::runLookup(const QString &host, const std::shared_ptr<Group> &group)
{
    const std::optional<SocketAddress> address = m_lookup(host);
    {
        const std::lock_guard locker(m_lock);
        if (address) {
            if (m_cache.size() > cacheLimit)
                m_cache.clear();
            m_cache.insert(host, Entry { *address, m_clock.monotonicSeconds() });
        }
        m_pending.remove(host);
        group->done = true;
    }
    m_finished.notify_all();
}

void HostResolver::waitUntilIdle()
{
    m_queue.waitForDone();
}

std::optional<SocketAddress> HostResolver::lookup(const QString &host)
{
    if (host.isEmpty() || host.contains(QChar(u'\0')))
        return std::nullopt;
    const QByteArray name = host.toUtf8();
    if (auto address = firstAddress(name, AF_INET))
        return address;
    return firstAddress(name, AF_INET6);
}

} // namespace Orlicat
