/*
 * Subscribes to libdbus's local disconnect signal and forwards it to a one-shot callback.
 */
#include "Platform/BusLoss.h"

#include <utility>

namespace Orlicat {

BusLoss::BusLoss(QDBusConnection bus, std::function<void()> lost, QObject *parent)
    : QObject(parent)
    , m_lost(std::move(lost))
{
    if (!bus.isConnected())
        return;
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), this, SLOT(disconnected()));
}

void BusLoss::disconnected()
{
    // The member is emptied before the call, so a repeated signal finds nothing to run.
    if (const std::function<void()> lost = std::exchange(m_lost, {}))
        lost();
}

} // namespace Orlicat
