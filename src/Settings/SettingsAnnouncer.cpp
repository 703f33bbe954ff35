/*
 * Folds write notices from several threads into one queued flush that saves and then signals; a
 * mutex guards the two flags that scheduleFlush() sets and flush() clears.
 */
#include "Settings/SettingsAnnouncer.h"

#include "Settings/SettingsSaver.h"

#include <QMutexLocker>

#include <utility>

namespace Orlicat {

SettingsAnnouncer::SettingsAnnouncer(QObject &store, SettingsSaver &saver)
    : QObject(&store)
    , m_saver(saver)
{
}

void SettingsAnnouncer::scheduleFlush(bool notify)
{
    {
        QMutexLocker lock(&m_mutex);
        m_notifyPending = m_notifyPending || notify;
        if (m_flushScheduled)
            return;
        m_flushScheduled = true;
    }
    QMetaObject::invokeMethod(this, &SettingsAnnouncer::flush, Qt::QueuedConnection);
}

void SettingsAnnouncer::flush()
{
    bool notify = false;
    {
        QMutexLocker lock(&m_mutex);
        // Cleared before the save, so a write that arrives while save() runs queues another flush.
        m_flushScheduled = false;
        notify = std::exchange(m_notifyPending, false);
    }
    m_saver.save();
    if (notify)
        Q_EMIT settingsChanged();
}

void SettingsAnnouncer::postPreferencesDidReset()
{
    Q_EMIT preferencesDidReset();
}

} // namespace Orlicat
