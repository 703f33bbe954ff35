#pragma once

#include <QMutex>
#include <QObject>

namespace Orlicat {

class SettingsSaver;

// Tells the program that settings changed: `settingsChanged()` once per
// event-loop turn of the store's thread, after the last write of that turn
// (the save is asked for at the same moment), and the reset to the defaults.
// A child of the store, so it lives in the store's thread; safe from any thread.
class SettingsAnnouncer : public QObject
{
    Q_OBJECT

public:
    SettingsAnnouncer(QObject &store, SettingsSaver &saver);

    // Saves at the end of this turn, and announces the change then when `notify`.
    void scheduleFlush(bool notify);
    // Announces that the settings were reset to their defaults, so that open
    // settings forms reload their controls.
    void postPreferencesDidReset();

Q_SIGNALS:
    void settingsChanged();
    void preferencesDidReset();

private:
    void flush();

    SettingsSaver &m_saver;
    QMutex m_mutex;
    bool m_flushScheduled = false;
    bool m_notifyPending = false;
};

} // namespace Orlicat
