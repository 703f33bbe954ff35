#pragma once

#include "Readings/NetworkDetails.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class NetworkDetailsSource;
class NetworkLink;
class PublicAddressLookup;
class AbandonableQueue;

// Reads the connected interface's details (addresses, router, name servers)
// and keeps the public-address lookup pointed at the current connection.
// Lives on the main thread; reads on the path queue.
class NetworkDetailsReader final : public QObject
{
    Q_OBJECT

public:
    NetworkDetailsReader(const Clock &clock, const NetworkLink &link,
                         std::shared_ptr<const NetworkDetailsSource> source,
                         std::shared_ptr<PublicAddressLookup> publicIP, AbandonableQueue &pathQueue,
                         QObject *parent = nullptr);

    const NetworkDetails &details() const { return m_details; }
    // A reading is under way.
    bool isReading() const { return m_readInFlight; }
    void refresh();
    // Runs `then` once details no older than a moment are stored: at once, after
    // the reading under way, or after a new one (always when `reread`).
    void withFreshDetails(bool reread, std::function<void()> then);

    // The public-address lookup, pointed at the current connection.
    PublicAddressLookup &publicIP() const { return *m_publicIP; }
    void setShowsPublicIP(bool on);
    // The key of the connection the public address belongs to; none while disconnected.
    std::optional<QString> publicIPConnectionKey() const;

Q_SIGNALS:
    void detailsChanged();

private:
    void read(std::function<void()> then);
    void apply(const std::optional<QString> &interface, NetworkDetails details);

    const Clock &m_clock;
    const NetworkLink &m_link;
    std::shared_ptr<const NetworkDetailsSource> m_source;
    std::shared_ptr<PublicAddressLookup> m_publicIP;
    AbandonableQueue &m_pathQueue;
    NetworkDetails m_details;
    std::optional<QDateTime> m_readAt;
    bool m_readInFlight = false;
    bool m_readAgain = false;
    // Run once details of the current interface have been stored.
    QList<std::function<void()>> m_afterRead;
    // Never set, set to none, or a key.
    std::optional<std::optional<QString>> m_publicIPConnection;
};

} // namespace Orlicat
