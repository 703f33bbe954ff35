/*
 * Follows the power-profiles daemon's active profile over D-Bus and reduces it to one flag. Three
 * paths feed setPowerSaver(): the answer to readActiveProfile(), an announced property change, and
 * the daemon leaving the bus. They share m_generation, which keeps a slow answer from overwriting
 * newer news.
 */
#include "Platform/Power/PowerSaver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace Orlicat {

namespace {

const QString service = QStringLiteral("net.hadess.PowerProfiles");
const QString path = QStringLiteral("/net/hadess/PowerProfiles");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int callTimeoutMs = 2000;

bool isPowerSaverProfile(const QVariant &profile)
{
    return profile.toString() == QLatin1String("power-saver");
}

} // namespace

PowerProfilesPowerSaver::PowerProfilesPowerSaver(QDBusConnection bus, QObject *parent)
    : PowerSaverSource(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // A daemon that starts or stops later.
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), QStringList{service}, QString(), this,
                  SLOT(ownerChanged(QString, QString, QString)));
    // Sent after the subscriptions, so a change made while the answer is under way is heard.
    readActiveProfile();
}

void PowerProfilesPowerSaver::readActiveProfile()
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    get << service << QStringLiteral("ActiveProfile");
    const quint64 generation = ++m_generation;
    // The answer comes back to the event loop: a daemon that hangs must not freeze it.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // If read 1 is in flight and an announcement raises the count to 2, the answer to read 1
        // is dropped here.
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error or time-out counts as off.
        setPowerSaver(reply.isValid() && isPowerSaverProfile(reply.value().variant()));
    });
}

void PowerProfilesPowerSaver::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                                const QStringList &invalidated)
{
    // The daemon's interface has the same name as its service, so one constant serves for both.
    if (interface != service)
        return;
    if (const auto profile = changed.constFind(QStringLiteral("ActiveProfile")); profile != changed.constEnd()) {
        // The announcement carries the value itself, so reads in flight are outdated. A property
        // that is only listed as invalidated comes without a value and has to be read again.
        ++m_generation;
        setPowerSaver(isPowerSaverProfile(*profile));
    }
    else if (invalidated.contains(QStringLiteral("ActiveProfile")))
        readActiveProfile();
}

void PowerProfilesPowerSaver::ownerChanged(const QString &name, const QString &, const QString &newOwner)
{
    if (name != service)
        return;
    if (newOwner.isEmpty()) {
        // Without an owner there is no profile; an answer the daemon sent before it left must not
        // turn the flag on again.
        ++m_generation;
        setPowerSaver(false);
    } else
        readActiveProfile();
}

void PowerProfilesPowerSaver::setPowerSaver(bool on)
{
    // Reading the same state again stays silent, so changed() means a real change.
    if (m_isPowerSaver == on)
        return;
    m_isPowerSaver = on;
    Q_EMIT changed();
}

} // namespace Orlicat
