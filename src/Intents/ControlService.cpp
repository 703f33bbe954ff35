/*
 * Receives the verbs from the bus and passes them to the host registered in the running
 * application. Each slot hands a lambda to SameUserCallers::admit and returns an empty value; the
 * real answer or error is sent from the lambda, for the call it is given. Verbs that change
 * settings answer through answerWhenSaved, the latency test answers when its callback runs, and
 * the others answer straight away. Arguments are checked before the host is looked up, so a
 * malformed one gets its own error even while no host is registered.
 */
#include "Intents/ControlService.h"

#include "Alerts/FocusFilterPlan.h"
#include "Intents/AppIntentHost.h"
#include "Intents/AppPage.h"
#include "Intents/ControlHost.h"
#include "Intents/IntentActions.h"
#include "Intents/SameUserCallers.h"
#include "Intents/WidgetBridge.h"
#include "Settings/UuidText.h"
#include "Shared/ActivationToken.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QPointer>

#include <unistd.h>

namespace Orlicat {

// The callers object is built from m_bus because the parameter has been moved from by then; this
// relies on m_bus being declared before m_callers. As a child of this object it is deleted with
// it.
ControlService::ControlService(QDBusConnection bus, QObject *parent, SameUserCallers::UidLookup lookup)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_callers(new SameUserCallers(m_bus, this, std::move(lookup)))
{
}

ControlService::~ControlService()
{
    // Only after a successful registration: otherwise the path may belong to another object on
    // this connection, which would be taken off the bus.
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

bool ControlService::registerObject()
{
    // Exports just the slots marked Q_SCRIPTABLE, so a new verb without that mark cannot be
    // reached from the bus.
    m_registered = m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportScriptableSlots);
    return m_registered;
}

QString ControlService::SetNotificationsMuted(bool muted)
{
    // The argument is captured by value, here and in the other verbs, so the lambda does not
    // depend on the slot's parameters still existing when it runs.
    m_callers->admit(*this, [this, muted](const QDBusMessage &call) {
        ControlHost *host = controlHost(call);
        if (!host)
            return;
        const QString answer = host->setNotificationsMuted(muted);
        // Answered once the change is on disk, never before.
        answerWhenSaved(call, *host, {answer});
    });
    return {};
}

QString ControlService::TestLatency()
{
    m_callers->admit(*this, [this](const QDBusMessage &call) {
        ControlHost *host = controlHost(call);
        if (!host)
            return;
        // The answer goes out when the test has finished; the event loop runs
        // meanwhile. A caller that leaves the bus first ends the wait.
        QDBusConnection bus = m_bus;
        // The watcher doubles as the context of the wait: when the caller's bus name goes away it
        // deletes itself, and that ends the test's wait. Being a child of the service, it also
        // goes when the service does.
        auto *context = new QDBusServiceWatcher(call.service(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(context, &QDBusServiceWatcher::serviceUnregistered, context, &QObject::deleteLater);
        const QPointer<QObject> guard(context);
        // Captures a copy of the connection and no pointer to the service. The guard turns null if
        // the watcher has gone; otherwise the watcher is released once the reply is sent, or one
        // would stay behind for every test.
        host->testLatency(context, [call, bus, guard](const QString &sentence) mutable {
            bus.send(call.createReply(sentence));
            if (guard)
                guard->deleteLater();
        });
    });
    return {};
}

ControlHost *ControlService::controlHost(const QDBusMessage &call)
{
    // Looked up anew for each call, since the registry holds the host weakly and gives null once
    // it is destroyed. Null means the refusal has already been sent, so callers must return
    // without answering again.
    ControlHost *host = ControlHostRegistry::host();
    if (!host)
        m_callers->refuse(call, QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
    return host;
}

IntentActions *ControlService::actions(const QDBusMessage &call)
{
    IntentActions *actions = IntentEnvironment::actions();
    if (!actions)
        m_callers->refuse(call, QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
    return actions;
}

void ControlService::refuseArgument(const QDBusMessage &call, const QString &why)
{
    m_callers->refuse(call, QString::fromLatin1(invalidArgsError), why);
}

QString ControlService::Status()
{
    m_callers->admit(*this, [this](const QDBusMessage &call) {
        if (IntentActions *host = actions(call))
            m_callers->answer(call, {IntentReport::status(host->statusReport())});
    });
    return {};
}

QStringList ControlService::Profiles()
{
    m_callers->admit(*this, [this](const QDBusMessage &call) {
        IntentActions *host = actions(call);
        if (!host)
            return;
        QStringList lines;
        // The id contains no space, so the first space on a line ends it even when the name has
        // spaces of its own.
        for (const AlertProfile &profile : host->profiles())
            lines.append(UuidText::canonical(profile.id) + QLatin1Char(' ') + profile.name);
        // The whole list is one reply argument, which ControlClient recognises by its type.
        m_callers->answer(call, {lines});
    });
    return {};
}

QString ControlService::ActivateProfile(const QString &id)
{
    m_callers->admit(*this, [this, id](const QDBusMessage &call) {
        const std::optional<QUuid> uuid = UuidText::parse(id);
        if (!uuid) {
            refuseArgument(call, QStringLiteral("Not a profile id."));
            return;
        }
        IntentActions *host = actions(call);
        if (!host)
            return;
        // The stored name, which a rename since the caller looked may have changed.
        if (const std::optional<AlertProfile> profile = host->activateProfile(*uuid)) {
            answerWhenSaved(call, *host, {IntentReport::profileActivated(profile->name)});
        } else {
            // An id that is well formed but matches no profile gets a different error from one
            // that does not parse, so a caller can tell them apart.
            m_callers->refuse(call, QString::fromLatin1(profileNotFoundError), IntentReport::profileNotFound());
        }
    });
    return {};
}

void ControlService::OpenPage(const QString &page)
{
    openPage(page, {});
}

void ControlService::OpenPageWithToken(const QString &page, const QString &token)
{
    openPage(page, token);
}

void ControlService::openPage(const QString &page, const QString &token)
{
    m_callers->admit(*this, [this, page, token](const QDBusMessage &call) {
        const std::optional<AppPage> known = appPage(page);
        if (!known) {
            refuseArgument(call, QStringLiteral("Not a page."));
            return;
        }
        IntentActions *host = actions(call);
        if (!host)
            return;
        const WindowSection target = section(*known);
        // Asked before the token is used or the window touched, so a refused page leaves both
        // alone.
        if (!host->canOpen(target)) {
            m_callers->refuse(call, QString::fromLatin1(pageUnavailableError), IntentReport::pageUnavailable(page));
            return;
        }
        // Must come before openSection, because the token has to be in place when the window is
        // shown.
        useToken(token);
        host->openSection(target);
        m_callers->answer(call);
    });
}

void ControlService::OpenPopover(const QString &token)
{
    m_callers->admit(*this, [this, token](const QDBusMessage &call) {
        IntentActions *host = actions(call);
        if (!host)
            return;
        useToken(token);
        host->openPopover();
        m_callers->answer(call);
    });
}

void ControlService::useToken(const QString &token) const
{
    // A malformed token, or one arriving while no handler is set, is dropped without an error; the
    // window or popover is still opened.
    if (m_useToken && ActivationToken::isWellFormed(token))
        m_useToken(token);
}

QString ControlService::ApplyFocus(const QString &profileID, bool mutesNotifications)
{
    m_callers->admit(*this, [this, profileID, mutesNotifications](const QDBusMessage &call) {
        FocusRequest request{std::nullopt, mutesNotifications};
        // An empty id leaves profileID unset and passes on just the muting choice. A non-empty id
        // that does not parse is refused instead of being taken for "keep the profile".
        if (!profileID.isEmpty()) {
            request.profileID = UuidText::parse(profileID);
            if (!request.profileID) {
                refuseArgument(call, QStringLiteral("Not a profile id."));
                return;
            }
        }
        IntentActions *host = actions(call);
        if (!host)
            return;
        const QString answer = host->applyFocus(request);
        answerWhenSaved(call, *host, {answer});
    });
    return {};
}

void ControlService::answerWhenSaved(const QDBusMessage &call, ControlHost &host, const QVariantList &values)
{
    // The host has already made the change when this runs, so a failure here reports the saving
    // and does not undo anything. The callback may run before saveSettings returns, as the default
    // in ControlHost does, or later; with this object as context it is dropped if the service goes
    // first.
    host.saveSettings(this, [this, call, values](const std::optional<QString> &failure) {
        if (failure)
            m_callers->refuse(call, QString::fromLatin1(notSavedError), *failure);
        else
            m_callers->answer(call, values);
    });
}

} // namespace Orlicat
