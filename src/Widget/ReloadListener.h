#pragma once

#include "Platform/BusNameHolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

namespace Orlicat {

// Hears the running Orlicat ask the widget to read the snapshot again. Only
// the owner of Orlicat's bus name is listened to, and only while it runs as
// this user: on a bus others reach, another user may hold the name.
class ReloadListener final : public QObject
{
    Q_OBJECT

public:
    // No bus: nothing is heard, and the timeline alone brings new readings.
    explicit ReloadListener(std::optional<QDBusConnection> bus, QObject *parent = nullptr);

    bool isListening() const { return m_listening; }

Q_SIGNALS:
    // The status widget's timeline is to be read anew.
    void timelinesReloaded();
    // The mute control is to read its state anew.
    void controlsReloaded();

private Q_SLOTS:
    void reloadTimelines(const QString &kind, const QDBusMessage &signal);
    void reloadControls(const QString &kind, const QDBusMessage &signal);

private:
    bool m_listening = false;
    BusNameHolder::Follower *m_holder = nullptr;
};

} // namespace Orlicat
