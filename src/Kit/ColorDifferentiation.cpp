/*
 * Turns two desktop portal settings into one answer: whether states should be told apart by more
 * than colour. A follower of the portal's bus name decides whose values count; once the holder is
 * this user's own, both settings are read asynchronously, and later signals from that holder
 * update them. Replies and signals end in the same setter, which keeps one flag per setting and
 * announces a change when the combined answer flips. When the follower reports a holder that is
 * not the user's own, both flags are cleared.
 */
#include "Kit/ColorDifferentiation.h"

#include "Platform/BusNameHolder.h"
#include "Platform/DesktopPortal.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace Orlicat {

namespace {

using namespace DesktopPortal;

const QString contrastKey = QStringLiteral("contrast");
const QString gnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString highContrastKey = QStringLiteral("high-contrast");

} // namespace

PortalHighContrast::PortalHighContrast(QDBusConnection bus, QObject *parent)
    : ColorDifferentiationSource(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Signals of any sender arrive; only the judged holder's count.
    m_bus.connect(QString(), path, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QDBusMessage)));
    m_portal = new BusNameHolder::Follower(m_bus, service, this, [this] {
        if (m_portal->verdict().isOwn()) {
            read(appearance, contrastKey);
            read(gnomeA11y, highContrastKey);
            return;
        }
        // Another user's portal has no say in this user's contrast.
        const bool before = differentiateWithoutColor();
        m_contrast = m_highContrast = false;
        if (differentiateWithoutColor() != before)
            Q_EMIT changed();
    });
}

bool PortalHighContrast::asksForContrast(const QVariant &wrapped)
{
    const QVariant value = unwrap(wrapped);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    // A number has to be exactly 1: 0 and 2 give false, and a value that does not convert leaves
    // `ok` false, which also means no.
    const uint number = value.toUInt(&ok);
    return ok && number == 1;
}

void PortalHighContrast::read(const QString &group, const QString &key)
{
    const QString holder = m_portal->ownHolder();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(readCall(group, key, holder), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key, holder](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // The name can change hands while the call is under way, so a reply counts only if the
        // holder that was asked still holds it. An error reply leaves the flag as it was.
        if (reply.isValid() && m_portal->ownHolder() == holder)
            set(group, key, QVariant::fromValue(reply.value()));
    });
}

void PortalHighContrast::settingChanged(const QDBusMessage &message)
{
    if (!m_portal->fromOwnHolder(message))
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() == 3)
        set(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
}

void PortalHighContrast::set(const QString &group, const QString &key, const QVariant &value)
{
    bool *field = nullptr;
    if (group == appearance && key == contrastKey)
        field = &m_contrast;
    else if (group == gnomeA11y && key == highContrastKey)
        field = &m_highContrast;
    if (!field)
        return;
    // With the high-contrast flag already on, a contrast going from 0 to 1 changes its flag but
    // not the combined answer, so nothing is emitted.
    const bool before = differentiateWithoutColor();
    *field = asksForContrast(value);
    if (differentiateWithoutColor() != before)
        Q_EMIT changed();
}

} // namespace Orlicat
