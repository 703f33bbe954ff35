#pragma once

#include "Readings/MeteredSession.h"

#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <optional>

namespace Orlicat {

class NetworkLink;

// Counts the data of the current or last metered link in a session, resumed
// when the same link comes back soon. Lives on the main thread.
class MeteredSessionKeeper final : public QObject
{
    Q_OBJECT

public:
    explicit MeteredSessionKeeper(const NetworkLink &link, QObject *parent = nullptr);

    std::optional<MeteredSession> session() const { return m_session; }

    // A connected path of `kind` (none: not metered) through `interface`.
    void follow(std::optional<MeteredKind> kind, const std::optional<QString> &interface, const QDateTime &now);
    // Adds traffic measured on the current link, when it is metered.
    void count(std::uint64_t received, std::uint64_t sent, const QDateTime &at);

private:
    std::optional<MeteredSession> resumedOrStarted(MeteredKind kind, const std::optional<QString> &interface,
                                                   const QDateTime &now) const;
    void store(std::optional<MeteredSession> session);

    const NetworkLink &m_link;
    std::optional<MeteredSession> m_session;
};

} // namespace Orlicat
