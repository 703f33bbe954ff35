/*
 * Keeps a snapshot of the connection's details and refreshes it through a queue, with at most one
 * read under way. withFreshDetails runs its callback at once on a recent snapshot, or parks it in
 * a waiting list until a read has been applied. read starts the work and apply takes the answer
 * back, publishes it, tells the public address look-up about a changed connection and then
 * releases the waiting callbacks.
 */
#include "Monitors/Network/NetworkDetailsReader.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/NetworkLink.h"
#include "Monitors/Network/NetworkSeams.h"
#include "Platform/Network/NetworkDetailsSource.h"

#include <QStringList>

#include <utility>

namespace Orlicat {
namespace {

// A snapshot exactly 30 s old still counts as fresh.
constexpr qint64 detailsMaxAgeMilliseconds = 30'000;

} // namespace

NetworkDetailsReader::NetworkDetailsReader(const Clock &clock, const NetworkLink &link,
                                           std::shared_ptr<const NetworkDetailsSource> source,
                                           std::shared_ptr<PublicAddressLookup> publicIP, AbandonableQueue &pathQueue,
                                           QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_link(link)
    , m_source(std::move(source))
    , m_publicIP(std::move(publicIP))
    , m_pathQueue(pathQueue)
{
}

std::optional<QString> NetworkDetailsReader::publicIPConnectionKey() const
{
    if (!m_link.isConnected())
        return std::nullopt;
    QString metered = QStringLiteral("normal");
    if (m_link.meteredKind() == MeteredKind::hotspot)
        metered = QStringLiteral("hotspot");
    else if (m_link.meteredKind() == MeteredKind::lowData)
        metered = QStringLiteral("lowData");
    return QStringList{m_link.interfaceName().value_or(QString()), m_details.ipv4.value_or(QString()),
                       m_details.gateway.value_or(QString()), m_details.vpns.join(QLatin1Char(',')), metered}
        .join(QLatin1Char('|'));
}

void NetworkDetailsReader::refresh()
{
    read({});
}

void NetworkDetailsReader::withFreshDetails(bool reread, std::function<void()> then)
{
    const QDateTime now = m_clock.now();
    // A reading dated in the future (the clock was set back) counts as old.
    const bool fresh = m_readAt && m_readAt->msecsTo(now) >= 0 && m_readAt->msecsTo(now) <= detailsMaxAgeMilliseconds;
    if (reread || !fresh)
        read(std::move(then));
    else if (m_readInFlight)
        m_afterRead.append(std::move(then));
    else
        then();
}

void NetworkDetailsReader::read(std::function<void()> then)
{
    // Queued before the check below, so a callback that arrives during a read is not lost.
    if (then)
        m_afterRead.append(std::move(then));
    // One read at a time; requests meanwhile lead to one more read afterwards.
    if (m_readInFlight) {
        m_readAgain = true;
        return;
    }
    m_readInFlight = true;
    m_readAgain = false;
    // Remembered with the request, so that apply can tell whether the link has moved on since.
    // Without a connection the read gets no interface.
    const std::optional<QString> interface = m_link.isConnected() ? m_link.interfaceName() : std::nullopt;
    // The sources ask NetworkManager and resolved over the system bus, which may
    // stall for seconds: read on the path queue, never on the main thread.
    m_pathQueue.async(
        this, m_source,
        [](auto &source, const std::optional<QString> &interface) { return NetworkDetails::read(interface, source); },
        [this, interface](NetworkDetails details) { apply(interface, std::move(details)); }, interface);
}

void NetworkDetailsReader::apply(const std::optional<QString> &interface, NetworkDetails details)
{
    // Cleared first, because the calls to read below would otherwise only mark another read as
    // wanted and start nothing.
    m_readInFlight = false;
    // Read for an interface the path has left meanwhile: read the current one instead.
    if (interface != (m_link.isConnected() ? m_link.interfaceName() : std::nullopt)) {
        // The callbacks stay in the waiting list and run after this next read; the outdated
        // details are never stored.
        read({});
        return;
    }
    m_readAt = m_clock.now();
    assignIfChanged(m_details, std::move(details), [&] { Q_EMIT detailsChanged(); });

    // Computed after the new details are stored, since the key is made from them.
    const std::optional<QString> key = publicIPConnectionKey();
    if (!m_publicIPConnection || *m_publicIPConnection != key) {
        // Remembered so that a later read with the same key does not announce the connection
        // again.
        m_publicIPConnection = key;
        m_publicIP->connectionChanged(m_link.isConnected(), m_link.meteredKind());
    }

    // The list is emptied before the callbacks run, so one that calls withFreshDetails adds to a
    // new list rather than to the one being walked.
    const QList<std::function<void()>> waiting = std::exchange(m_afterRead, {});
    if (m_readAgain)
        read({});
    for (const std::function<void()> &next : waiting)
        next();
}

void NetworkDetailsReader::setShowsPublicIP(bool on)
{
    // Until an applied read has recorded a connection key, the look-up is told there is no
    // connection, even if the link is up.
    m_publicIP->setEnabled(on, m_publicIPConnection.has_value() && m_link.isConnected(), m_link.meteredKind());
}

} // namespace Orlicat
