#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

#include <unistd.h>

// Who holds a well-known name on a bus, judged by the uid the bus gives for
// the holder: a bus that lets other users in lets them take any name, and only
// a holder that runs as this user is told anything or listened to. Header
// only, so that the visual kit's portal readers use it as the platform does.
namespace Orlicat::BusNameHolder {

inline constexpr int askTimeoutMs = 5000;

enum class Kind { nobody, ownUser, otherUser };

struct Verdict
{
    Kind kind = Kind::nobody;
    // The holder's unique name; calls go there, so that a name that changes
    // hands meanwhile gets none, and only its signals count.
    QString uniqueName;

    bool isOwn() const { return kind == Kind::ownUser; }
};

inline QDBusMessage busCall(const QString &method, const QString &argument)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call << argument;
    return call;
}

// Under which uid `uniqueName` runs: `done` on `context`'s thread, never
// waited for. A holder the bus will not tell the uid of is another user's.
inline void judge(QDBusConnection bus, const QString &uniqueName, QObject *context, std::function<void(Verdict)> done)
{
    auto *pending = new QDBusPendingCallWatcher(
        bus.asyncCall(busCall(QStringLiteral("GetConnectionUnixUser"), uniqueName), askTimeoutMs), context);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context,
                     [pending, uniqueName, done = std::move(done)] {
                         pending->deleteLater();
                         const QDBusPendingReply<uint> reply = *pending;
                         if (reply.isValid())
                             done({reply.value() == ::getuid() ? Kind::ownUser : Kind::otherUser, uniqueName});
                         else if (reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
                             done({Kind::nobody, {}}); // it left between the questions
                         else
                             done({Kind::otherUser, uniqueName});
                     });
}

// Who holds `name` now: the bus is asked for the holder, then for its uid.
inline void find(QDBusConnection bus, const QString &name, QObject *context, std::function<void(Verdict)> done)
{
    auto *pending = new QDBusPendingCallWatcher(
        bus.asyncCall(busCall(QStringLiteral("GetNameOwner"), name), askTimeoutMs), context);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context,
                     [pending, bus, context, done = std::move(done)]() mutable {
                         pending->deleteLater();
                         const QDBusPendingReply<QString> reply = *pending;
                         if (reply.isValid())
                             judge(bus, reply.value(), context, std::move(done));
                         else
                             done({Kind::nobody, {}});
                     });
}

// Follows one name: asks once at the start, judges each new holder as the bus
// announces it, and calls `changed` on the reader's thread after each verdict.
// Made a child of its reader, it lives as long as the reader does.
class Follower final : public QObject
{
public:
    Follower(QDBusConnection bus, const QString &name, QObject *reader, std::function<void()> changed)
        : QObject(reader)
        , m_bus(std::move(bus))
        , m_changed(std::move(changed))
    {
        auto *watcher = new QDBusServiceWatcher(name, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &newOwner) {
                    const quint64 asked = ++m_asked;
                    m_settled = false;
                    m_verdict = {};
                    if (newOwner.isEmpty()) {
                        settle(asked, {});
                        return;
                    }
                    judge(m_bus, newOwner, this, [this, asked](Verdict verdict) { settle(asked, std::move(verdict)); });
                });
        const quint64 asked = ++m_asked;
        find(m_bus, name, this, [this, asked](Verdict verdict) { settle(asked, std::move(verdict)); });
    }

    // Whether the bus has told who holds the name.
    bool isSettled() const { return m_settled; }
    // Nobody while the bus has not told.
    const Verdict &verdict() const { return m_verdict; }
    // The unique name of a holder of this user's; empty otherwise.
    QString ownHolder() const { return m_verdict.isOwn() ? m_verdict.uniqueName : QString(); }
    // Whether `signal` comes from the holder, and it is this user's.
    bool fromOwnHolder(const QDBusMessage &signal) const
    {
        return m_verdict.isOwn() && signal.service() == m_verdict.uniqueName;
    }

private:
    void settle(quint64 asked, Verdict verdict)
    {
        // A change seen meanwhile is newer than this answer.
        if (asked != m_asked)
            return;
        m_verdict = std::move(verdict);
        m_settled = true;
        m_changed();
    }

    QDBusConnection m_bus;
    std::function<void()> m_changed;
    Verdict m_verdict;
    bool m_settled = false;
    // Counts questions: an answer to an earlier one is stale.
    quint64 m_asked = 0;
};

} // namespace Orlicat::BusNameHolder
