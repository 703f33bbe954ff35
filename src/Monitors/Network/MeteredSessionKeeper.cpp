/*
 * Keeps a running byte count for a metered link. Both follow and count pass through
 * resumedOrStarted, which either continues the stored session or builds a new one, and store then
 * replaces the old one. Being seen refreshes the session's time, so the resume window counts from
 * the last sighting, not from the start.
 */
#include "Monitors/Network/MeteredSessionKeeper.h"

#include "Monitors/Network/NetworkLink.h"

namespace Orlicat {
namespace {

// A metered session resumes when its link is seen again within this many seconds.
constexpr double sessionResumeSeconds = 900;

} // namespace

MeteredSessionKeeper::MeteredSessionKeeper(const NetworkLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
}

void MeteredSessionKeeper::follow(std::optional<MeteredKind> kind, const std::optional<QString> &interface,
                                  const QDateTime &now)
{
    store(kind ? resumedOrStarted(*kind, interface, now) : std::nullopt);
}

// Changes nothing itself; the caller stores what it returns. Resuming needs the same interface and
// a gap from 0 to 900,000 ms: last seen at 12:00:00, a session resumes at 12:15:00 but not a
// millisecond later.
std::optional<MeteredSession> MeteredSessionKeeper::resumedOrStarted(MeteredKind kind,
                                                                     const std::optional<QString> &interface,
                                                                     const QDateTime &now) const
{
    // A session last seen "in the future" (the clock was set back) is stale, not fresh.
    const qint64 sinceSeen = m_session ? m_session->lastSeenAt.msecsTo(now) : -1;
    if (m_session && m_session->interface == interface && sinceSeen >= 0
        && sinceSeen <= qint64(sessionResumeSeconds * 1000)) {
        MeteredSession resumed = *m_session;
        // The kind may change within a session without splitting it.
        resumed.kind = kind;
        resumed.lastSeenAt = now;
        return resumed;
    }
    MeteredSession started;
    started.kind = kind;
    started.interface = interface;
    started.startedAt = now;
    started.lastSeenAt = now;
    return started;
}

void MeteredSessionKeeper::store(std::optional<MeteredSession> session)
{
    m_session = std::move(session);
}

void MeteredSessionKeeper::count(std::uint64_t received, std::uint64_t sent, const QDateTime &at)
{
    const std::optional<MeteredKind> kind = m_link.meteredKind();
    if (!kind)
        return;
    // Kept to tell afterwards whether the session was resumed.
    const std::optional<QDateTime> startedBefore
        = m_session ? std::optional<QDateTime>(m_session->startedAt) : std::nullopt;
    std::optional<MeteredSession> session = resumedOrStarted(*kind, m_link.interfaceName(), at);
    // Bytes are added only to a resumed session, which keeps its start time. Traffic reported
    // together with a new session was measured before that session's start, so it is left out.
    if (session->startedAt == startedBefore) {
        session->downloadBytes += received;
        session->uploadBytes += sent;
    }
    store(std::move(session));
}

} // namespace Orlicat
