#pragma once

#include <QDBusConnection>
#include <QLatin1StringView>
#include <QObject>
#include <QString>

#include <functional>

namespace Orlicat {

// Where the running application answers on the session bus: the names both
// programs use, so that the widget needs none of the application's code.
namespace AppBus {

inline constexpr auto serviceName = "me.orlicat.Orlicat";

// The single-instance object; `Open(as links)` hands deep links over.
inline constexpr auto instancePath = "/me/orlicat/Orlicat";
inline constexpr auto instanceInterface = "me.orlicat.Orlicat.Instance";

// The control verbs of the widget and the command line.
inline constexpr auto controlPath = "/me/orlicat/Orlicat/Control";
inline constexpr auto controlInterface = "me.orlicat.Orlicat.Control";
inline constexpr auto notRunningError = "me.orlicat.Orlicat.Error.NotRunning";

// The reload signals `ReloadTimelines(s kind)` and `ReloadControls(s kind)`.
inline constexpr auto widgetPath = "/me/orlicat/Orlicat/Widget";
inline constexpr auto widgetInterface = "me.orlicat.Orlicat.Widget";

// How long a control waits for Orlicat to be there and ready, asking every 100 ms.
inline constexpr int hostTimeoutMs = 5000;
inline constexpr int pollIntervalMs = 100;
// One call's answer; the latency test itself may take 20 s once Orlicat has it,
// and the bus's own 25 s default would cut a slow answer short.
inline constexpr int callTimeoutMs = 2000;
// A verb that changes settings is answered once they are saved, or told they
// are not yet when the write is late (2 s): its caller waits longer.
inline constexpr int savingCallTimeoutMs = 5000;
inline constexpr int latencyTimeoutMs = 30000;

// Whether an error answer means Orlicat is not there yet, or has not finished
// launching, so that a caller may ask again.
bool isNotThereYet(const QString &errorName);

// "Open Orlicat first, then try again."
QString notRunningText();

// Who holds Orlicat's name on the bus, as far as a client may trust it.
struct Owner
{
    enum class Kind {
        // Nobody holds the name (yet).
        absent,
        // A connection of this user: `uniqueName` is where to send calls, so
        // that a name that changes hands meanwhile gets none.
        sameUser,
        // A connection of another user, or one whose user the bus did not tell.
        stranger,
    };
    Kind kind = Kind::absent;
    QString uniqueName;
};
// Asks the bus, waiting up to `timeoutMs` for each of its two answers.
// `name`: another well-known name to ask about (a desktop service).
Owner owner(const QDBusConnection &bus, int timeoutMs = callTimeoutMs,
            const QString &name = QString::fromLatin1(serviceName));
// The same without waiting: `done` runs on `context`'s thread, unless it went
// first. `name`: another well-known name to ask about (a desktop service).
void findOwner(const QDBusConnection &bus, QObject *context, std::function<void(const Owner &)> done,
               const QString &name = QString::fromLatin1(serviceName));
// "Another user's program holds Orlicat's name on this bus; nothing was sent to it."
QString strangerText();

} // namespace AppBus

} // namespace Orlicat
