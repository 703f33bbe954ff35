#include "Intents/SameUserCallers.h"

#include <QDBusContext>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <unistd.h>

namespace Orlicat {

SameUserCallers::SameUserCallers(QDBusConnection bus, QObject *parent, UidLookup lookup)
    : QObject(parent)
    , m_bus(bus)
    , m_lookup(std::move(lookup))
    , m_leaving(new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this))
{
    if (!m_lookup) {
        m_lookup = [bus](const QString &name, QObject *context, std::function<void(std::optional<uint>)> done) mutable {
            QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                              QStringLiteral("/org/freedesktop/DBus"),
                                                              QStringLiteral("org.freedesktop.DBus"),
                                                              QStringLiteral("GetConnectionUnixUser"));
            ask << name;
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
    // A connection's unique name is never given again: what was learnt of it
    // holds until it leaves, and is forgotten then.
    connect(m_leaving, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &name) {
        m_known.remove(name);
        m_leaving->removeWatchedService(name);
    });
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
    const QString caller = call.service();
    if (const auto known = m_known.constFind(caller); known != m_known.constEnd()) {
        if (*known)
            handle(call);
        else
            refuse(call, QString::fromLatin1(accessDeniedError), QStringLiteral("Orlicat answers its own user only."));
        return;
    }
    auto &waiting = m_waiting[caller];
    waiting.append({call, std::move(handle)});
    if (waiting.size() > 1)
        return; // already asked
    m_leaving->addWatchedService(caller);
    m_lookup(caller, this, [this, caller](std::optional<uint> uid) { decided(caller, uid && *uid == ::getuid()); });
}

QStringList SameUserCallers::admitted() const
{
    QStringList callers;
    for (auto known = m_known.cbegin(); known != m_known.cend(); ++known) {
        if (known.value())
            callers.append(known.key());
    }
    return callers;
}

void SameUserCallers::decided(const QString &caller, bool allowed)
{
    m_known.insert(caller, allowed);
    const auto calls = m_waiting.take(caller);
    for (const auto &[call, handle] : calls) {
        if (allowed)
            handle(call);
        else
            refuse(call, QString::fromLatin1(accessDeniedError), QStringLiteral("Orlicat answers its own user only."));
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
