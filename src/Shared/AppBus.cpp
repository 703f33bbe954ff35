/*
 * Finds out over D-Bus who holds a well-known name and whether that connection belongs to this
 * user. Both lookups, the blocking owner() and the asynchronous findOwner(), ask the bus two
 * questions in turn: the name's unique owner, then that owner's user id. judge() turns the second
 * answer into the result for both.
 */
#include "Shared/AppBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <unistd.h>

namespace Orlicat {

bool AppBus::isNotThereYet(const QString &errorName)
{
    static constexpr QLatin1StringView names[] = {
        QLatin1StringView("org.freedesktop.DBus.Error.ServiceUnknown"),
        QLatin1StringView("org.freedesktop.DBus.Error.UnknownObject"),
        QLatin1StringView("org.freedesktop.DBus.Error.UnknownInterface"),
        QLatin1StringView("org.freedesktop.DBus.Error.UnknownMethod"),
        QLatin1StringView("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QLatin1StringView(notRunningError),
    };
    for (const QLatin1StringView name : names) {
        if (errorName == name)
            return true;
    }
    return false;
}

QString AppBus::notRunningText()
{
    return QCoreApplication::translate("ControlClient", "Open Orlicat first, then try again.");
}

namespace {

QDBusMessage busCall(const QString &method, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), method);
    call << name;
    return call;
}

bool isNoOwner(const QDBusMessage &reply)
{
    return reply.errorName() == QLatin1StringView("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// Only a reply that carries this process's own user id gives sameUser. An error, a timeout or an
// empty reply ends as stranger, so a doubtful owner is not taken for the user's own.
AppBus::Owner judge(const QString &uniqueName, const QDBusMessage &uid)
{
    if (uid.type() == QDBusMessage::ReplyMessage && !uid.arguments().isEmpty()
        && uid.arguments().constFirst().toUInt() == ::getuid())
        return {AppBus::Owner::Kind::sameUser, uniqueName};
    // The owner left between the two questions: as if it had never been there.
    if (isNoOwner(uid))
        return {};
    return {AppBus::Owner::Kind::stranger, uniqueName};
}

} // namespace

AppBus::Owner AppBus::owner(const QDBusConnection &bus, int timeoutMs, const QString &wellKnownName)
{
    const QDBusMessage name = bus.call(busCall(QStringLiteral("GetNameOwner"), wellKnownName), QDBus::Block, timeoutMs);
    // Only the bus's own "no owner" error means absent; a timeout, for example, gives stranger.
    if (name.type() != QDBusMessage::ReplyMessage || name.arguments().isEmpty())
        return {isNoOwner(name) ? Owner::Kind::absent : Owner::Kind::stranger, {}};
    const QString unique = name.arguments().constFirst().toString();
    // Asks about the unique name, not the well-known one, so the user id belongs to the connection
    // that is returned even if the name changes hands in between.
    return judge(unique, bus.call(busCall(QStringLiteral("GetConnectionUnixUser"), unique), QDBus::Block, timeoutMs));
}

void AppBus::findOwner(const QDBusConnection &bus, QObject *context, std::function<void(const Owner &)> done,
                       const QString &wellKnownName)
{
    // A copy for the handlers to keep, since the caller's reference may be gone when the answers
    // arrive.
    QDBusConnection connection = bus;
    auto *name = new QDBusPendingCallWatcher(
        connection.asyncCall(busCall(QStringLiteral("GetNameOwner"), wellKnownName), callTimeoutMs), context);
    // `context` is both the watcher's parent and the connection's receiver, so destroying it at
    // either step ends the lookup without calling `done`.
    QObject::connect(name, &QDBusPendingCallWatcher::finished, context, [connection, context, name, done]() mutable {
        // Deferred because the watcher is still emitting this signal; its reply can still be read
        // below.
        name->deleteLater();
        const QDBusMessage reply = name->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            done({isNoOwner(reply) ? Owner::Kind::absent : Owner::Kind::stranger, {}});
            return;
        }
        const QString unique = reply.arguments().constFirst().toString();
        auto *uid = new QDBusPendingCallWatcher(
            connection.asyncCall(busCall(QStringLiteral("GetConnectionUnixUser"), unique), callTimeoutMs), context);
        QObject::connect(uid, &QDBusPendingCallWatcher::finished, context, [uid, unique, done] {
            uid->deleteLater();
            done(judge(unique, uid->reply()));
        });
    });
}

QString AppBus::strangerText()
{
    return QCoreApplication::translate(
        "ControlClient", "Another user's program holds Orlicat's name on this bus; nothing was sent to it.");
}

} // namespace Orlicat
