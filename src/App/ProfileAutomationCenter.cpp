/*
 * Keeps the set of desktop ids of the running applications and runs the profile rules each time a
 * new set arrives. The watcher, the poll timer and changed rules all signal one coalesced action,
 * which starts a walk of the registry on a separate queue. The completion of the walk replaces the
 * set, evaluates the rules if the hotspot state is known, and starts another walk if one was asked
 * for meanwhile. start() creates the queue and the action; until then a signalled change has no
 * effect.
 */
#include "App/ProfileAutomationCenter.h"

#include "Alerts/ProfileAutomation.h"
#include "Platform/Proc/AppLaunchWatcher.h"
#include "Platform/Proc/AppRegistry.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"

#include <QTimer>

#include <algorithm>
#include <variant>

namespace Orlicat {

ProfileAutomationCenter::ProfileAutomationCenter(UserDefaults &defaults, std::shared_ptr<AppRegistry> registry,
                                                 AppLaunchWatcher *watcher, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_registry(std::move(registry))
    , m_watcher(watcher)
    , m_enqueue(CoalescedMainAction::queuedOn(this))
{
    if (m_watcher)
        m_watcher->setParent(this);
}

ProfileAutomationCenter::~ProfileAutomationCenter()
{
    // A walk of /proc ends by itself; its result has no one to go to.
    if (m_queue)
        m_queue->abandon();
}

void ProfileAutomationCenter::start()
{
    if (!m_queue)
        m_queue = std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.running-apps"), SerialQueue::Priority::Utility);
    // The guarded pointer turns a run that comes after the centre is destroyed into nothing.
    const QPointer<ProfileAutomationCenter> self(this);
    m_action = std::make_unique<CoalescedMainAction>(m_enqueue, [self] {
        if (self)
            self->refreshRunningApps();
    });
    // Fills the list without waiting for a first signal, which may be long in coming.
    refreshRunningApps();
    if (!m_poll) {
        m_poll = new QTimer(this);
        m_poll->setInterval(pollInterval);
        m_poll->setTimerType(Qt::CoarseTimer);
        connect(m_poll, &QTimer::timeout, this, &ProfileAutomationCenter::applicationsChanged);
    }
    // The unique connections let start() be called again without a change being handled twice.
    if (m_watcher) {
        connect(m_watcher, &AppLaunchWatcher::applicationsChanged, this,
                &ProfileAutomationCenter::applicationsChanged, Qt::UniqueConnection);
        connect(m_watcher, &AppLaunchWatcher::watchingChanged, this, &ProfileAutomationCenter::followWatcher,
                Qt::UniqueConnection);
    }
    connect(&m_defaults, &UserDefaults::changed, this, &ProfileAutomationCenter::settingChanged, Qt::UniqueConnection);
    // Comes after the timer is made, because followWatcher() starts it through the pointer without
    // a check.
    followWatcher();
}

bool ProfileAutomationCenter::rulesAskAboutApplications() const
{
    const QList<ProfileRule> rules = ProfileAutomationStore::rules(m_defaults);
    return std::ranges::any_of(rules, [](const ProfileRule &rule) {
        return rule.isEnabled && std::holds_alternative<ProfileRule::AppRunning>(rule.trigger);
    });
}

void ProfileAutomationCenter::settingChanged(const QString &key)
{
    if (key != SettingsKey::profileRules)
        return;
    const bool wasPolling = isPolling();
    followWatcher();
    // The list may be from long ago: the new rule is decided on a fresh one.
    if (!wasPolling && isPolling())
        applicationsChanged();
}

bool ProfileAutomationCenter::isPolling() const
{
    return m_poll && m_poll->isActive();
}

void ProfileAutomationCenter::followWatcher()
{
    // Without the systemd user manager's signals, look again now and then,
    // while a rule asks about applications: otherwise nothing needs the list.
    const bool watching = m_watcher && m_watcher->isWatching();
    const bool poll = !watching && rulesAskAboutApplications();
    // Starting an active timer again would put off its next look by a full interval, so an
    // unchanged answer leaves it alone.
    if (poll == isPolling())
        return;
    if (poll) {
        m_poll->start();
        return;
    }
    // Reached when the watcher has taken over or when no enabled rule asks about applications any
    // more; only the first case needs a fresh look.
    m_poll->stop();
    // Launches between the last look and the manager's arrival were not announced.
    if (watching)
        applicationsChanged();
}

void ProfileAutomationCenter::applicationsChanged()
{
    if (m_action)
        m_action->signal();
}

std::optional<QString> ProfileAutomationCenter::evaluate(const QSet<QString> &runningApps, bool hotspotActive)
{
    const std::optional<QUuid> activated = ProfileAutomationStore::evaluate(runningApps, hotspotActive, m_defaults);
    return activated ? std::optional<QString>(UuidText::canonical(*activated)) : std::nullopt;
}

void ProfileAutomationCenter::refreshRunningApps()
{
    // One walk at a time; changes announced meanwhile lead to one more walk afterwards.
    if (m_readInFlight) {
        m_readAgain = true;
        return;
    }
    m_readInFlight = true;
    // Whatever changed before this point is covered by the walk now starting. Three changes during
    // that walk set the flag three times, yet lead to one further walk.
    m_readAgain = false;
    m_queue->async(
        this, m_registry,
        [](auto &registry) {
            // This function captures nothing of the centre, so the walk can go on after the centre
            // is gone. Several instances with one desktop id become one entry.
            QSet<QString> apps;
            for (const RunningApplication &app : registry.runningApplications().applications) {
                if (!app.desktopId.isEmpty())
                    apps.insert(app.desktopId);
            }
            return apps;
        },
        [this](QSet<QString> apps) {
            // Cleared before the check below: otherwise refreshRunningApps() would only set the
            // other flag again and return without a walk.
            m_readInFlight = false;
            m_runningApps = std::move(apps);
            // An unknown hotspot state is not the same as an inactive one: until it is known the
            // list is kept, but no rule runs.
            if (m_hotspotActive)
                evaluate(m_runningApps, *m_hotspotActive);
            if (m_readAgain)
                refreshRunningApps();
        });
}

} // namespace Orlicat
