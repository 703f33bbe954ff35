/*
 * Works out the silence in force from the stored notification policy and keeps it, so that each
 * refresh can be compared with the one before. A refresh signals only a difference and marks an
 * end in a flag, which takeEnded() consumes after refreshing once more. The label functions only
 * turn a silence into text and touch none of this state.
 */
#include "Alerts/SilenceCenter.h"

#include <QLocale>
#include <QTimeZone>

namespace Orlicat {

namespace {

QString shortTime(const QDateTime &date)
{
    return QLocale().toString(date.toTimeZone(QTimeZone::systemTimeZone()).time(), QLocale::ShortFormat);
}

} // namespace

SilenceCenter::SilenceCenter(const UserDefaults &defaults, const QDateTime &now, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // m_active is still empty here, so this first pass can find a silence but not an end.
    refresh(now);
}

bool SilenceCenter::refresh(const QDateTime &now)
{
    const NotificationPolicy policy = NotificationPolicy::current(m_defaults);
    // The system's zone costs a look at the time-zone files: only quiet hours need the local time.
    const QTimeZone zone = policy.quietHours.isEnabled ? QTimeZone::systemTimeZone() : QTimeZone::utc();
    const std::optional<Silence> silence = NotificationGate::silence(policy, now, zone);
    if (silence == m_active)
        return false;
    const bool ended = m_active && !silence;
    // The flag outlasts this call: an end noticed by any other refresh still reaches the next
    // takeEnded().
    if (ended)
        m_endUnreported = true;
    m_active = silence;
    // Emitted after the assignment, so slots that call active() see the new silence.
    Q_EMIT activeChanged();
    return ended;
}

bool SilenceCenter::takeEnded(const QDateTime &now)
{
    refresh(now);
    const bool ended = m_endUnreported && !m_active;
    m_endUnreported = false;
    return ended;
}

QString SilenceCenter::label(const Silence &silence)
{
    switch (silence.kind) {
    case Silence::Kind::snooze:
        return tr("Notifications muted until %1").arg(shortTime(silence.until));
    case Silence::Kind::quietHours:
        return tr("Quiet hours until %1").arg(shortTime(silence.until));
    case Silence::Kind::focus:
        return tr("Notifications muted by Do Not Disturb");
    }
    return {};
}

QString SilenceCenter::shortLabel(const Silence &silence)
{
    if (silence.kind == Silence::Kind::focus) {
        //: The desktop's Do Not Disturb muted notifications (toolbar)
        return tr("Do Not Disturb");
    }
    return tr("until %1").arg(shortTime(silence.until));
}

} // namespace Orlicat
