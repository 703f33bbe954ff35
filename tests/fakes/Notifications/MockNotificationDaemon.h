/*
 * Runs dbusmock's notification template on a private bus and turns its call log into plain structs
 * a test can compare. Notifications sent to that bus are logged by the mock; calls() fetches the
 * log afresh and unpacks it, and invoke() makes the mock send the signal of a clicked action.
 * start() must succeed first.
 */
#pragma once

#include "fakes/Network/DBusMock.h"

#include <QDBusArgument>
#include <QStringList>
#include <QVariantMap>

namespace Orlicat::Fakes {

// One Notify call as the server received it.
struct NotifyCall
{
    quint32 replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// python3-dbusmock's notification daemon on a bus of the test's own.
class MockNotificationDaemon : public DBusMock
{
public:
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

    QString start(const QString &capabilities)
    {
        // The value becomes one JSON string: start("body") passes {"capabilities": "body"}. It is
        // inserted unescaped, so it must hold no quotes or backslashes.
        return DBusMock::start(interfaceName, {"--template", "notification_daemon", "--parameters",
                                               QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities)});
    }
    QList<NotifyCall> calls()
    {
        QList<NotifyCall> calls;
        const QDBusArgument list = mock(path, QStringLiteral("GetMethodCalls"), {QStringLiteral("Notify")})
                                       .value<QDBusArgument>();
        list.beginArray();
        // An entry is a structure of a timestamp and the argument list. The time is read to move
        // past it and then dropped.
        while (!list.atEnd()) {
            quint64 time = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> time >> arguments;
            list.endStructure();
            NotifyCall call;
            // Positions follow the Notify signature: 0 is the application name and 2 the icon,
            // both left out here. Hints, at 6, arrive as a still packed map and need the cast.
            call.replacesId = arguments.value(1).toUInt();
            call.summary = arguments.value(3).toString();
            call.body = arguments.value(4).toString();
            call.actions = arguments.value(5).toStringList();
            call.hints = qdbus_cast<QVariantMap>(arguments.value(6).value<QDBusArgument>());
            calls.append(call);
        }
        list.endArray();
        return calls;
    }
    // A click on the action `key` of notification `id`, as the daemon reports it.
    void invoke(quint32 id, const QString &key)
    {
        mock(path, QStringLiteral("EmitSignal"),
             {interfaceName, "ActionInvoked", "us", QVariantList{variant(id), variant(key)}});
    }
};

} // namespace Orlicat::Fakes
