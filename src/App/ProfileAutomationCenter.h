#pragma once

#include "App/Seams/ProfileAutomationSeam.h"
#include "Core/CoalescedMainAction.h"
#include "Core/AbandonableQueue.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QTimer;

namespace Orlicat {

class AppLaunchWatcher;
class AppRegistry;
class UserDefaults;

// Keeps the live inputs of profile automation, the running applications
// (desktop-file ids) and the hotspot state, and runs the rules once per
// burst of application changes.
class ProfileAutomationCenter final : public QObject, public AbstractProfileAutomation
{
    Q_OBJECT
public:
    // The centre owns `watcher`, which tells when applications may have
    // started or ended; without one that hears the systemd user manager, the
    // applications are looked at every `pollInterval` ms while an enabled
    // rule triggers on an application.
    ProfileAutomationCenter(UserDefaults &defaults, std::shared_ptr<AppRegistry> registry,
                            AppLaunchWatcher *watcher = nullptr, QObject *parent = nullptr);
    ~ProfileAutomationCenter() override;

    QSet<QString> runningApps() const override { return m_runningApps; }
    std::optional<bool> hotspotActive() const override { return m_hotspotActive; }
    void setHotspotActive(bool active) override { m_hotspotActive = active; }
    void start() override;
    std::optional<QString> evaluate(const QSet<QString> &runningApps, bool hotspotActive) override;
    // The intent host reads the profile list itself.
    void announceProfiles() override {}

    // Tests replace how a run is scheduled before start().
    void setEnqueue(CoalescedMainAction::Enqueue enqueue) { m_enqueue = std::move(enqueue); }
    // Whether the applications are looked at every `pollInterval` ms.
    bool isPolling() const;
    // Whether a look at the applications is running off the event loop.
    bool isReading() const { return m_readInFlight; }

    static constexpr int pollInterval = 10'000;

public Q_SLOTS:
    // Any thread: applications started or ended.
    void applicationsChanged();

private:
    void refreshRunningApps();
    void followWatcher();
    void settingChanged(const QString &key);
    bool rulesAskAboutApplications() const;

    UserDefaults &m_defaults;
    std::shared_ptr<AppRegistry> m_registry;
    AppLaunchWatcher *m_watcher;
    QSet<QString> m_runningApps;
    std::optional<bool> m_hotspotActive;
    CoalescedMainAction::Enqueue m_enqueue;
    std::unique_ptr<CoalescedMainAction> m_action;
    QTimer *m_poll = nullptr;
    // The registry walks /proc: it is asked on a queue of its own, one walk at a time.
    std::unique_ptr<AbandonableQueue> m_queue;
    bool m_readInFlight = false;
    bool m_readAgain = false;
};

} // namespace Orlicat
