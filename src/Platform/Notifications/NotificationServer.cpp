/*
 * Talks to the desktop's notification server over D-Bus, but only while this user holds the
 * server's name. The constructor starts two separate questions, who holds the name and whether the
 * bus could start a server; the answers land in m_holder and m_activatable. Callers of
 * checkAvailable() wait in m_waiting until both are known. capabilities() and notify() go through
 * reachServer(), wait in m_reaching for the holder alone, and may have the server started first.
 * Whenever the state becomes known, settleIfKnown() or settleReaching() empties these queues.
 */
#include "Platform/Notifications/NotificationServer.h"

#include "Core/Logging.h"
#include "Platform/BusNameHolder.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace Orlicat {

namespace {

const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
constexpr int callTimeoutMs = 5000;

using BusNameHolder::busCall;

} // namespace

NotificationServer::NotificationServer(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // The trailing QDBusMessage in the slot's signature hands over the signal itself, whose sender
    // fromHolder() compares with the judged holder.
    m_bus.connect(serviceName(), path, interfaceName, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(quint32, QString, QDBusMessage)));
    m_bus.connect(serviceName(), path, interfaceName, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(quint32, quint32, QDBusMessage)));
    if (!m_bus.isConnected() || !m_bus.interface()) {
        m_holder = Holder::nobody;
        // This sets a value of false rather than leaving the optional empty: hasAnswered() tests
        // only that a value is there, so checkAvailable() says no at once instead of queueing for
        // ever.
        m_activatable = false;
        return;
    }
    // The holder is followed, never asked for while a notification waits.
    auto *watcher = new QDBusServiceWatcher(serviceName(), m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // Raised before either branch, so that an answer still on its way is dropped. The
                // constructor's question carries number 1; a change of owner makes the count 2,
                // and the late answer to 1 no longer matches.
                ++m_holderAsked;
                if (!newOwner.isEmpty()) {
                    judgeHolder(newOwner);
                    return;
                }
                m_holder = Holder::nobody;
                m_holderName.clear();
                settleIfKnown();
            });
    // Asked only after the watcher is in place, so a change of owner between question and answer
    // is not missed.
    askHolder();
    askActivatable();
}

void NotificationServer::askHolder()
{
    // The lambda keeps this number and compares it with the counter when the answer arrives.
    const quint64 asked = ++m_holderAsked;
    m_holder = Holder::asking;
    m_holderName.clear();
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(busCall(QStringLiteral("GetNameOwner"), serviceName()),
                                                                callTimeoutMs),
                                                this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QString> reply = *w;
        w->deleteLater();
        if (asked != m_holderAsked)
            return; // a change seen meanwhile is newer than this answer
        if (reply.isValid()) {
            judgeHolder(reply.value());
            return;
        }
        // The bus answers GetNameOwner with an error when the name has no owner. A time-out ends
        // here too and also counts as nobody.
        m_holder = Holder::nobody;
        settleIfKnown();
    });
}

// Takes the current number without raising it, since whoever calls it has already done so. The
// verdict is dropped if the holder changed while it was being worked out.
void NotificationServer::judgeHolder(const QString &uniqueName)
{
    const quint64 asked = m_holderAsked;
    m_holder = Holder::asking;
    // Stored before the verdict but not used until then: close(), fromHolder() and
    // settleReaching() look at the name only under Holder::ownUser.
    m_holderName = uniqueName;
    BusNameHolder::judge(m_bus, uniqueName, this, [this, asked](const BusNameHolder::Verdict &verdict) {
        if (asked != m_holderAsked)
            return;
        switch (verdict.kind) {
        case BusNameHolder::Kind::ownUser:
            m_holder = Holder::ownUser;
            break;
        case BusNameHolder::Kind::nobody:
            // It left between the two questions; its leaving is on its way.
            m_holder = Holder::nobody;
            m_holderName.clear();
            break;
        case BusNameHolder::Kind::otherUser:
            // This counts as an answer: checkAvailable() reports false even if the bus could start
            // a server, because the name is taken.
            m_holder = Holder::otherUser;
            qCWarning(lcApp) << "Orlicat: another user holds the notification server's name on the bus; nothing is "
                                "sent to it";
            break;
        }
        settleIfKnown();
    });
}

void NotificationServer::askActivatable()
{
    // checkAvailable() may come here for every notification; one question in flight serves them
    // all.
    if (m_askingActivatable)
        return;
    m_askingActivatable = true;
    const QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        m_askingActivatable = false;
        // An error or time-out is stored as false, so the waiting callers are released either way.
        // During a repeated question the old value stays, and hasAnswered() remains true.
        m_activatable = reply.isValid() && reply.value().contains(serviceName());
        settleIfKnown();
    });
}

void NotificationServer::settleIfKnown()
{
    // Comes before the check because these callers need only the holder, not whether the bus can
    // start a server.
    settleReaching();
    if (!hasAnswered())
        return;
    // The list is emptied before the callbacks run, so one that calls back into this object cannot
    // change the list being walked.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[context, done] : waiting) {
        // A caller whose context was destroyed while it waited is skipped.
        if (context)
            done(isAvailable());
    }
}

void NotificationServer::checkAvailable(QObject *context, std::function<void(bool)> done)
{
    if (hasAnswered()) {
        // A server installed since the last answer counts from the next notification on.
        if (m_holder != Holder::ownUser && m_bus.isConnected())
            askActivatable();
        // Uses the value known so far; the question just sent can only serve a later call.
        done(isAvailable());
        return;
    }
    m_waiting.append({QPointer<QObject>(context), std::move(done)});
}

void NotificationServer::reachServer(std::function<void(std::optional<QString>)> done)
{
    // Queued first in every case. If the holder is being asked for or a start is under way,
    // settleReaching() leaves the entry for later; otherwise `done` runs before this method
    // returns.
    m_reaching.append(std::move(done));
    if (m_holder == Holder::nobody && !m_starting && m_bus.isConnected())
        startServer();
    else
        settleReaching();
}

void NotificationServer::startServer()
{
    // The server the bus starts is judged like any other holder before it gets a call.
    m_starting = true;
    QDBusMessage start = busCall(QStringLiteral("StartServiceByName"), serviceName());
    // StartServiceByName takes an unsigned flags argument after the name; a plain 0 would be sent
    // as a signed integer and not match.
    start << uint(0);
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(start, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_starting = false;
        // The start's own reply is not looked at. If the watcher has already reported the new
        // owner, m_holder is no longer nobody and judging goes on. If not, askHolder() sets it to
        // asking, which holds the queue until the bus answers; after a failed start that answer is
        // nobody, and the callers get none.
        if (m_holder == Holder::nobody)
            askHolder();
        settleReaching();
    });
}

void NotificationServer::settleReaching()
{
    if (m_holder == Holder::asking || m_starting)
        return;
    // Nobody and another user both come out as none.
    const std::optional<QString> server =
        m_holder == Holder::ownUser ? std::optional<QString>(m_holderName) : std::nullopt;
    const auto reaching = std::exchange(m_reaching, {});
    for (const auto &done : reaching)
        done(server);
}

bool NotificationServer::fromHolder(const QDBusMessage &signal) const
{
    // The sender is a unique name, as is m_holderName. Signals that arrive while the holder is
    // still being judged are dropped.
    return m_holder == Holder::ownUser && signal.service() == m_holderName;
}

QString NotificationServer::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

void NotificationServer::capabilities(std::function<void(std::optional<QStringList>)> done)
{
    reachServer([this, done = std::move(done)](const std::optional<QString> &server) {
        if (!server) {
            done(std::nullopt);
            return;
        }
        const QDBusMessage message =
            QDBusMessage::createMethodCall(*server, path, interfaceName, QStringLiteral("GetCapabilities"));
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher *w) {
            const QDBusPendingReply<QStringList> reply = *w;
            w->deleteLater();
            // None stands both for no server and for a failed call; an empty list is a real
            // answer.
            done(reply.isValid() ? std::optional<QStringList>(reply.value()) : std::nullopt);
        });
    });
}

void NotificationServer::notify(const DesktopNotification &notification,
                                std::function<void(std::optional<quint32>, const QString &)> done)
{
    reachServer([this, notification, done = std::move(done)](const std::optional<QString> &server) {
        if (!server) {
            done(std::nullopt, QStringLiteral("no notification server of this user"));
            return;
        }
        QDBusMessage message = QDBusMessage::createMethodCall(*server, path, interfaceName, QStringLiteral("Notify"));
        // The order and types are fixed by the Notify call: application, replaced id, icon,
        // summary, body, actions, hints, expiry. An expiry of -1 leaves the duration to the
        // server.
        message.setArguments({QStringLiteral("Orlicat"), notification.replacesId, QStringLiteral("orlicat"),
                              notification.summary, notification.body, notification.actions, notification.hints,
                              qint32(-1)});
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher *w) {
            const QDBusPendingReply<quint32> reply = *w;
            w->deleteLater();
            if (reply.isValid())
                done(reply.value(), {});
            else
                done(std::nullopt, reply.error().message());
        });
    });
}

void NotificationServer::close(quint32 id)
{
    // Only the server that showed it has it; a server started since has none.
    if (m_holder != Holder::ownUser)
        return;
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_holderName, path, interfaceName, QStringLiteral("CloseNotification"));
    message.setArguments({id});
    // Nothing waits for the answer: a notification already gone is no error worth telling.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
}

void NotificationServer::onActionInvoked(quint32 id, const QString &key, const QDBusMessage &signal)
{
    if (fromHolder(signal))
        Q_EMIT actionInvoked(id, key);
}

void NotificationServer::onClosed(quint32 id, quint32 reason, const QDBusMessage &signal)
{
    if (fromHolder(signal))
        Q_EMIT closed(id, reason);
}

} // namespace Orlicat
