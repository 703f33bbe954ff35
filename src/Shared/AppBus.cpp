#include "Shared/AppBus.h"

#include <QCoreApplication>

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

} // namespace Orlicat
