#include "App/ProfileAutomationCenter.h"

#include "Alerts/ProfileAutomation.h"
#include "Platform/Proc/AppLaunchWatcher.h"
#include "Platform/Proc/AppRegistry.h"
#include "Settings/UuidText.h"

#include <QTimer>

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

ProfileAutomationCenter::~ProfileAutomationCenter() = default;

void ProfileAutomationCenter::start()
{
    refreshRunningApps();
    const QPointer<ProfileAutomationCenter> self(this);
    m_action = std::make_unique<CoalescedMainAction>(m_enqueue, [self] {
        if (self)
            self->evaluationStep();
    });
    if (m_watcher)
        connect(m_watcher, &AppLaunchWatcher::applicationsChanged, this,
                &ProfileAutomationCenter::applicationsChanged, Qt::UniqueConnection);
    // Without the systemd user manager's signals, look again now and then.
    if (!m_watcher || !m_watcher->isWatching()) {
        delete m_poll;
        m_poll = new QTimer(this);
        m_poll->setInterval(pollInterval);
        m_poll->setTimerType(Qt::CoarseTimer);
        connect(m_poll, &QTimer::timeout, this, &ProfileAutomationCenter::applicationsChanged);
        m_poll->start();
    }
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
    QSet<QString> apps;
    for (const RunningApplication &app : m_registry->runningApplications().applications) {
        if (!app.desktopId.isEmpty())
            apps.insert(app.desktopId);
    }
    m_runningApps = apps;
}

void ProfileAutomationCenter::evaluationStep()
{
    refreshRunningApps();
    if (m_hotspotActive)
        evaluate(m_runningApps, *m_hotspotActive);
}

} // namespace Orlicat
