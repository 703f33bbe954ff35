#include "Intents/ControlService.h"

#include "Alerts/FocusFilterPlan.h"
#include "Intents/AppIntentHost.h"
#include "Intents/AppPage.h"
#include "Intents/ControlHost.h"
#include "Intents/IntentActions.h"
#include "Intents/WidgetBridge.h"
#include "Settings/UuidText.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QPointer>

#include <unistd.h>

namespace Orlicat {

ControlService::ControlService(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

ControlService::~ControlService()
{
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

bool ControlService::registerObject()
{
    m_registered = m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportScriptableSlots);
    return m_registered;
}

bool ControlService::callerAllowed()
{
    // A session bus may be reachable by others (a TCP address, a shared
    // socket); the verbs answer the user who runs Orlicat only.
    const QDBusReply<uint> uid = m_bus.interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    sendErrorReply(QString::fromLatin1(accessDeniedError), QStringLiteral("Orlicat answers its own user only."));
    return false;
}

QString ControlService::SetNotificationsMuted(bool muted)
{
    if (!callerAllowed())
        return {};
    ControlHost *host = ControlHostRegistry::host();
    if (!host) {
        sendErrorReply(QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
        return {};
    }
    return host->setNotificationsMuted(muted);
}

QString ControlService::TestLatency()
{
    if (!callerAllowed())
        return {};
    ControlHost *host = ControlHostRegistry::host();
    if (!host) {
        sendErrorReply(QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
        return {};
    }
    // The answer goes out when the test has finished; the event loop runs
    // meanwhile. A caller that leaves the bus first ends the wait.
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = m_bus;
    auto *context = new QDBusServiceWatcher(call.service(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(context, &QDBusServiceWatcher::serviceUnregistered, context, &QObject::deleteLater);
    const QPointer<QObject> guard(context);
    host->testLatency(context, [call, bus, guard](const QString &sentence) mutable {
        bus.send(call.createReply(sentence));
        if (guard)
            guard->deleteLater();
    });
    return {};
}

IntentActions *ControlService::actions()
{
    IntentActions *actions = IntentEnvironment::actions();
    if (!actions)
        sendErrorReply(QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
    return actions;
}

void ControlService::refuseArgument(const QString &why)
{
    sendErrorReply(QString::fromLatin1(invalidArgsError), why);
}

QString ControlService::Status()
{
    if (!callerAllowed())
        return {};
    IntentActions *host = actions();
    return host ? IntentReport::status(host->statusReport()) : QString();
}

QStringList ControlService::Profiles()
{
    if (!callerAllowed())
        return {};
    IntentActions *host = actions();
    if (!host)
        return {};
    QStringList lines;
    for (const AlertProfile &profile : host->profiles())
        lines.append(UuidText::canonical(profile.id) + QLatin1Char(' ') + profile.name);
    return lines;
}

QString ControlService::ActivateProfile(const QString &id)
{
    if (!callerAllowed())
        return {};
    const std::optional<QUuid> uuid = UuidText::parse(id);
    if (!uuid) {
        refuseArgument(QStringLiteral("Not a profile id."));
        return {};
    }
    IntentActions *host = actions();
    if (!host)
        return {};
    // The stored name, which a rename since the caller looked may have changed.
    if (const std::optional<AlertProfile> profile = host->activateProfile(*uuid))
        return IntentReport::profileActivated(profile->name);
    sendErrorReply(QString::fromLatin1(profileNotFoundError), IntentReport::profileNotFound());
    return {};
}

void ControlService::OpenPage(const QString &page)
{
    if (!callerAllowed())
        return;
    const std::optional<AppPage> known = appPage(page);
    if (!known) {
        refuseArgument(QStringLiteral("Not a page."));
        return;
    }
    IntentActions *host = actions();
    if (!host)
        return;
    const WindowSection target = section(*known);
    if (!host->canOpen(target)) {
        sendErrorReply(QString::fromLatin1(pageUnavailableError), IntentReport::pageUnavailable(page));
        return;
    }
    host->openSection(target);
}

QString ControlService::ApplyFocus(const QString &profileID, bool mutesNotifications)
{
    if (!callerAllowed())
        return {};
    FocusRequest request{std::nullopt, mutesNotifications};
    if (!profileID.isEmpty()) {
        request.profileID = UuidText::parse(profileID);
        if (!request.profileID) {
            refuseArgument(QStringLiteral("Not a profile id."));
            return {};
        }
    }
    IntentActions *host = actions();
    return host ? host->applyFocus(request) : QString();
}

} // namespace Orlicat
