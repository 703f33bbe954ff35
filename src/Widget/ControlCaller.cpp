/*
 * Sends control requests to the running Orlicat over D-Bus and reports each outcome through a
 * callback. Each request looks up the owner, calls it and, while the owner is absent or not ready,
 * tries again until a deadline.
 */
#include "Widget/ControlCaller.h"

#include "Core/DisplayText.h"
#include "Shared/AppBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

#include <algorithm>

namespace Orlicat {

// Without a bus, requests fail at once with the "not running" text.
ControlCaller::ControlCaller(std::optional<QDBusConnection> bus, QObject *parent, int hostTimeoutMs)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_hostTimeoutMs(hostTimeoutMs)
{
}

void ControlCaller::setNotificationsMuted(bool muted, Done done)
{
    call(QStringLiteral("SetNotificationsMuted"), {muted}, AppBus::callTimeoutMs, QDeadlineTimer(m_hostTimeoutMs),
         std::move(done));
}

void ControlCaller::testLatency(Done done)
{
    call(QStringLiteral("TestLatency"), {}, AppBus::latencyTimeoutMs, QDeadlineTimer(m_hostTimeoutMs), std::move(done));
}

// One attempt. The deadline is handed on unchanged, so all attempts share it, while `timeoutMs`
// applies to each D-Bus call anew. With no connection, `done` runs before this returns.
void ControlCaller::call(const QString &method, const QVariantList &arguments, int timeoutMs,
                         const QDeadlineTimer &deadline, Done done)
{
    if (!m_bus || !m_bus->isConnected()) {
        done({false, AppBus::notRunningText()});
        return;
    }
    const auto again = [this, method, arguments, timeoutMs, deadline, done] {
        if (deadline.hasExpired()) {
            done({false, AppBus::notRunningText()});
            return;
        }
        // Waits no longer than the time left, and at least 1 ms. The timer belongs to this object,
        // so destroying it ends the retries.
        const auto wait = std::clamp<qint64>(deadline.remainingTime(), 1, AppBus::pollIntervalMs);
        QTimer::singleShot(wait, this, [=, this] { call(method, arguments, timeoutMs, deadline, done); });
    };
    // Only an Orlicat of this user is called or believed.
    AppBus::findOwner(*m_bus, this, [this, method, arguments, timeoutMs, again, done](const AppBus::Owner &owner) {
        if (owner.kind == AppBus::Owner::Kind::stranger) {
            done({false, AppBus::strangerText()});
            return;
        }
        if (owner.kind == AppBus::Owner::Kind::absent) {
            again();
            return;
        }
        // Addressed to the unique name just checked, so the message can't reach another process
        // that has since taken the well-known name.
        QDBusMessage message = QDBusMessage::createMethodCall(owner.uniqueName, QString::fromLatin1(AppBus::controlPath),
                                                              QString::fromLatin1(AppBus::controlInterface), method);
        message.setArguments(arguments);
        auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(message, timeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, again, done] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            if (reply.type() == QDBusMessage::ReplyMessage) {
                done({true, reply.arguments().isEmpty() ? QString()
                                                        : displayText(reply.arguments().constFirst().toString())});
                return;
            }
            // Other errors are final; repeating the call wouldn't be a matter of waiting for
            // startup.
            if (!AppBus::isNotThereYet(reply.errorName())) {
                done({false, displayText(reply.errorMessage())});
                return;
            }
            again();
        });
    });
}

} // namespace Orlicat
