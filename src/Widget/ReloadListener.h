#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace Orlicat {

// Hears the running Orlicat ask the widget to read the snapshot again. Only
// the owner of Orlicat's bus name is listened to.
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
    void reloadTimelines(const QString &kind);
    void reloadControls(const QString &kind);

private:
    bool m_listening = false;
};

} // namespace Orlicat
