#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

namespace Orlicat {

// What the desktop allows Orlicat's notifications to do.
enum class NotificationAuthorization { notDetermined, denied, authorized, provisional, ephemeral };

// The notification permission as Linux has it: no per-application consent,
// so notifications are allowed while a notification server of this user holds
// its name on the session bus; unknown (none) while none does, another user's
// does, or the bus does not answer.
namespace NotificationPermission {

inline const QString serverName = QStringLiteral("org.freedesktop.Notifications");

using Answer = std::function<void(std::optional<NotificationAuthorization>)>;

// Asks the bus without waiting; `done` runs later on `context`'s thread,
// never when `context` is gone.
void read(const QDBusConnection &bus, QObject *context, Answer done);

} // namespace NotificationPermission

} // namespace Orlicat
