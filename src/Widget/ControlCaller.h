#pragma once

#include "Shared/AppBus.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>

namespace Orlicat {

// The widget's controls calling the running Orlicat over the session bus,
// without blocking: while Orlicat is not there (or not ready) the call is
// made again every 100 ms for up to 5 s.
class ControlCaller final : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        bool ok = false;
        // The sentence to show, or what went wrong.
        QString text;
    };
    using Done = std::function<void(const Answer &)>;

    // No bus: every call answers at once that Orlicat is not open.
    explicit ControlCaller(std::optional<QDBusConnection> bus, QObject *parent = nullptr,
                           int hostTimeoutMs = AppBus::hostTimeoutMs);

    // `done` runs once, on this thread, unless the caller is deleted first.
    void setNotificationsMuted(bool muted, Done done);
    void testLatency(Done done);

private:
    void call(const QString &method, const QVariantList &arguments, int timeoutMs, const QDeadlineTimer &deadline,
              Done done);

    std::optional<QDBusConnection> m_bus;
    int m_hostTimeoutMs;
};

} // namespace Orlicat
