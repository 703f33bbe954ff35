#include "App/DoNotDisturbFilter.h"

#include "Platform/Notifications/DoNotDisturb.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"

#include <QTimer>

namespace Orlicat {

DoNotDisturbFilter::DoNotDisturbFilter(DoNotDisturbSource *source, UserDefaults &defaults, Apply apply,
                                       QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_defaults(defaults)
    , m_apply(std::move(apply))
{
}

void DoNotDisturbFilter::start(int settleMs)
{
    if (m_source) {
        connect(m_source, &DoNotDisturbSource::changed, this, [this] {
            if (m_started || m_source->isSettled())
                scheduleUpdate();
        });
    }
    // The keys' own signal comes inside the write; the profile switch it may
    // cause waits for the next turn of the event loop.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (m_started && (key == SettingsKey::doNotDisturbProfileID || key == SettingsKey::doNotDisturbMutes))
            scheduleUpdate();
    });
    if (!m_source || m_source->isSettled())
        scheduleUpdate();
    else
        QTimer::singleShot(settleMs, this, &DoNotDisturbFilter::scheduleUpdate);
}

FocusRequest DoNotDisturbFilter::request(std::optional<bool> on, const UserDefaults &defaults)
{
    if (on != true)
        return FocusRequest::none();
    FocusRequest request;
    request.profileID = UuidText::parse(defaults.stringValue(SettingsKey::doNotDisturbProfileID).value_or(QString()));
    request.mutesNotifications = defaults.boolValue(SettingsKey::doNotDisturbMutes);
    return request;
}

void DoNotDisturbFilter::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QMetaObject::invokeMethod(this, &DoNotDisturbFilter::update, Qt::QueuedConnection);
}

void DoNotDisturbFilter::update()
{
    m_updateScheduled = false;
    const FocusRequest wanted = request(m_source ? m_source->isOn() : std::nullopt, m_defaults);
    // The first request always goes: it also settles what a filter left
    // behind when Orlicat last quit. Later ones only when they change.
    if (m_started && m_applied == wanted)
        return;
    m_started = true;
    m_applied = wanted;
    m_apply(wanted);
}

} // namespace Orlicat
