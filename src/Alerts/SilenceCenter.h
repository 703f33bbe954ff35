#pragma once

#include "Alerts/NotificationPolicy.h"

#include <QObject>

#include <optional>

namespace Orlicat {

class UserDefaults;

// The silence in force, for the menus, the window, the preferences and the
// command-line verbs, and the heartbeat's question whether one has just
// ended so that held notifications go out. Lives in the main thread.
class SilenceCenter final : public QObject
{
    Q_OBJECT

public:
    // Computes the silence at `now` at once. Quiet hours follow the clocks
    // of the system's time zone, read at every refresh while they are on.
    SilenceCenter(const UserDefaults &defaults, const QDateTime &now, QObject *parent = nullptr);

    // None while notifications may speak.
    std::optional<Silence> active() const { return m_active; }

    // Recomputes the silence from the settings. Returns true when this call
    // ended a silence (one was in force and none is now); passing from one
    // silence straight to another is no end.
    bool refresh(const QDateTime &now);
    // Refreshes, then tells once whether a silence ended since the last call
    // and none is in force now. An end followed by a new silence is dropped:
    // the held notifications wait for that one to end.
    bool takeEnded(const QDateTime &now);

    // "Notifications muted until 10:30", "Quiet hours until 07:00", "Notifications muted by Do Not Disturb".
    static QString label(const Silence &silence);
    // "until 10:30", or "Do Not Disturb".
    static QString shortLabel(const Silence &silence);

Q_SIGNALS:
    void activeChanged();

private:
    const UserDefaults &m_defaults;
    std::optional<Silence> m_active;
    bool m_endUnreported = false;
};

} // namespace Orlicat
