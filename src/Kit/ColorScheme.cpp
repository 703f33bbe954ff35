/*
 * Keeps the desktop's light or dark preference in step with the portal's setting. The bus name
 * follower starts a read when the holder is this user's own and drops the preference to none
 * otherwise; change signals from that holder arrive alongside. Replies and signals are translated
 * by the same function and stored through one setter, so listeners hear of a change in one way.
 */
#include "Kit/ColorScheme.h"

#include "Platform/BusNameHolder.h"
#include "Platform/DesktopPortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace Orlicat {

namespace {

using namespace DesktopPortal;

const QString colorSchemeKey = QStringLiteral("color-scheme");

} // namespace

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject *parent)
    : ColorSchemeSource(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Signals of any sender arrive; only the judged holder's count.
    m_bus.connect(QString(), path, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QDBusMessage)));
    m_portal = new BusNameHolder::Follower(m_bus, service, this, [this] {
        // Another user's portal has no say in this user's colours.
        if (m_portal->verdict().isOwn())
            read();
        else
            setPreferred(std::nullopt);
    });
}

std::optional<ColorScheme> PortalColorScheme::fromPortalValue(const QVariant &value)
{
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (scheme) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return std::nullopt;
    }
}

void PortalColorScheme::read()
{
    // Read() is what every portal version answers; ReadOne() came later.
    const QString holder = m_portal->ownHolder();
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(readCall(appearance, colorSchemeKey, holder), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, holder](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // A late reply from a former holder must not overwrite what the present one says, so the
        // holder remembered at the call is compared again. A failed call leaves the preference
        // untouched.
        if (reply.isValid() && m_portal->ownHolder() == holder)
            setPreferred(fromPortalValue(QVariant::fromValue(reply.value())));
    });
}

void PortalColorScheme::settingChanged(const QDBusMessage &message)
{
    if (!m_portal->fromOwnHolder(message))
        return;
    const QList<QVariant> arguments = message.arguments();
    // The signal carries group, key and value for other settings too, so both names must match
    // before the value is taken. The size is tested first because `at()` needs a valid index.
    if (arguments.size() == 3 && arguments.at(0).toString() == appearance && arguments.at(1).toString() == colorSchemeKey)
        setPreferred(fromPortalValue(arguments.at(2)));
}

void PortalColorScheme::setPreferred(std::optional<ColorScheme> scheme)
{
    // A read that repeats what a signal already brought ends here, so listeners do not redraw for
    // nothing.
    if (m_preferred == scheme)
        return;
    m_preferred = scheme;
    Q_EMIT changed();
}

} // namespace Orlicat
