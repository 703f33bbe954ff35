/*
 * Decides for each incoming bus call whether its sender runs under this process's uid, and only
 * then lets the handler run. admit looks in the two lists of known callers first; an unknown
 * caller's calls are queued in m_waiting while one lookup asks for its uid. decided records the
 * verdict, then runs or refuses what was queued, in order of arrival.
 */
#include "Intents/SameUserCallers.h"

#include <QDBusContext>
#include <QDBusPendingCallWatcher>

#include <unistd.h>

namespace Orlicat {

SameUserCallers::SameUserCallers(QDBusConnection bus, QObject *parent, UidLookup lookup)
    : QObject(parent)
    , m_bus(bus)
    , m_lookup(std::move(lookup))
{
    if (!m_lookup) {
        // The lambda holds its own copy of the connection, and is mutable because asyncCall is not
        // a const method.
        m_lookup = [bus](const QString &name, QObject *context, std::function<void(std::optional<uint>)> done) mutable {
            QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                              QStringLiteral("/org/freedesktop/DBus"),
                                                              QStringLiteral("org.freedesktop.DBus"),
                                                              QStringLiteral("GetConnectionUnixUser"));
            ask << name;
            // With `context` as parent and as receiver, the watcher goes when the context does and
            // `done` is then not called, so the `this` captured in admit is not used after its
            // end.
            auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), context);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done] {
                watcher->deleteLater();
                const QDBusMessage reply = watcher->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    done(reply.arguments().constFirst().toUInt());
                else
                    done(std::nullopt);
            });
        };
    }
}

SameUserCallers::~SameUserCallers() = default;

void SameUserCallers::admit(QDBusContext &context, std::function<void(const QDBusMessage &)> handle)
{
    // Every verb answers through the bus itself, so that a caller whose user
    // is not known yet waits without holding the event loop.
    context.setDelayedReply(true);
    admit(context.message(), std::move(handle));
}

void SameUserCallers::admit(const QDBusMessage &call, std::function<void(const QDBusMessage &)> handle)
{
    // A connection's unique name is never given again: what was learnt of it
    // holds for good, and a name forgotten is only asked about again.
    const QString caller = call.service();
    if (m_allowed.touch(caller)) {
        handle(call);
        return;
    }
    if (m_refused.touch(caller)) {
        refuse(call, QString::fromLatin1(accessDeniedError), QStringLiteral("Orlicat answers its own user only."));
        return;
    }
    // The call is queued before the lookup starts: a lookup that answers at once must find it
    // there. Three calls from a new caller make one question and three entries.
    auto &waiting = m_waiting[caller];
    waiting.append({call, std::move(handle)});
    if (waiting.size() > 1)
        return; // already asked
    m_lookup(caller, this, [this, caller](std::optional<uint> uid) { decided(caller, uid && *uid == ::getuid()); });
}

QStringList SameUserCallers::admitted() const
{
    return m_allowed.names();
}

void SameUserCallers::decided(const QString &caller, bool allowed)
{
    (allowed ? m_allowed : m_refused).insert(caller);
    // The list is taken out of the hash before any handler runs, so a handler that leads to
    // another admit cannot change it during the loop.
    const auto calls = m_waiting.take(caller);
    for (const auto &[call, handle] : calls) {
        if (allowed)
            handle(call);
        else
            refuse(call, QString::fromLatin1(accessDeniedError), QStringLiteral("Orlicat answers its own user only."));
    }
}

bool SameUserCallers::RecentNames::touch(const QString &name)
{
    const auto found = m_index.constFind(name);
    if (found == m_index.constEnd())
        return false;
    // splice moves the node without copying it, so the iterators kept in m_index stay valid.
    m_order.splice(m_order.begin(), m_order, *found);
    return true;
}

void SameUserCallers::RecentNames::insert(const QString &name)
{
    if (touch(name))
        return;
    m_order.push_front(name);
    m_index.insert(name, m_order.begin());
    // The index entry goes first, because its key is read from the node that pop_back destroys.
    // With room for 64, the 65th name pushes out the one unused for longest.
    if (m_index.size() > m_capacity) {
        m_index.remove(m_order.back());
        m_order.pop_back();
    }
}

void SameUserCallers::answer(const QDBusMessage &call, const QVariantList &values)
{
    m_bus.send(call.createReply(values));
}

void SameUserCallers::refuse(const QDBusMessage &call, const QString &errorName, const QString &text)
{
    m_bus.send(call.createErrorReply(errorName, text));
}

} // namespace Orlicat
