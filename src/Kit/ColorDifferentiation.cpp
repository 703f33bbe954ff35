#include "Kit/ColorDifferentiation.h"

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
    m_bus.connect(service, path, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QDBusMessage)));
    const auto readBoth = [this] {
        read(appearance, contrastKey);
        read(gnomeA11y, highContrastKey);
    };
    readWhenStarted(m_bus, this, readBoth);
    readBoth();
}

bool PortalHighContrast::asksForContrast(const QVariant &wrapped)
{
    const QVariant value = unwrap(wrapped);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    return ok && number == 1;
}

void PortalHighContrast::read(const QString &group, const QString &key)
{
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(readCall(group, key), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isValid())
            set(group, key, QVariant::fromValue(reply.value()));
    });
}

void PortalHighContrast::settingChanged(const QDBusMessage &message)
{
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
    const bool before = differentiateWithoutColor();
    *field = asksForContrast(value);
    if (differentiateWithoutColor() != before)
        Q_EMIT changed();
}

} // namespace Orlicat
