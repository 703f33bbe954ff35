#include "Platform/Power/SleepWatcher.h"

namespace Orlicat {

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection bus, QObject *parent)
    : SleepWatcher(parent)
{
    if (!bus.isConnected())
        return;
    // Only logind's own signal counts: on the system bus any client may send one
    // by the same path and name. The well-known name is followed to whichever
    // connection owns it, so a logind that starts after us is heard too.
    m_watching = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                             SLOT(prepareForSleep(bool)));
}

void LogindSleepWatcher::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        Q_EMIT didWake();
}

} // namespace Orlicat
