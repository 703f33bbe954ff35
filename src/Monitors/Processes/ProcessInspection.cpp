#include "Monitors/Processes/ProcessInspection.h"

#include "Core/SamplingTimer.h"
#include "Monitors/Processes/BackgroundItemIndex.h"
#include "Monitors/Processes/ProcessInspector.h"
#include "Platform/Proc/ProcessInfoSource.h"

#include <QTimer>

namespace Orlicat {

namespace {

// Descriptor facts cost a walk over every descriptor: every fifth refresh is enough.
constexpr int descriptorEvery = 5;

} // namespace

ProcessInspection::ProcessInspection(QObject *parent)
    : ProcessInspection(Dependencies{}, parent)
{
}

ProcessInspection::ProcessInspection(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_source(dependencies.source ? std::move(dependencies.source) : std::make_shared<LinuxProcessInfoSource>())
    , m_index(dependencies.index ? *dependencies.index : BackgroundItemIndex::shared())
    , m_queue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.inspection"), SerialQueue::Priority::UserInitiated))
{
}

// The timer is a child: it goes with the inspection. A read still running ends by itself.
ProcessInspection::~ProcessInspection()
{
    m_queue->abandon();
}

void ProcessInspection::stopTimer()
{
    // Also called from the timer's own timeout: it goes once that returns.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer.clear();
    }
}

void ProcessInspection::start(qint32 pid, double interval)
{
    stopTimer();
    m_pid = pid;
    m_details.reset();
    m_refreshes = 0;
    ++m_generation;
    m_timer = startSamplingTimer(this, interval, [this] { refresh(); });
    refresh();
}

void ProcessInspection::refresh()
{
    if (!m_timer)
        return; // the process ended: nothing more until the next start
    if (m_readInFlight)
        return; // the next tick reads again
    m_readInFlight = true;
    const bool withDescriptors = m_refreshes % descriptorEvery == 0;
    m_queue->async(
        this, m_source,
        [](ProcessInfoSource &source, qint32 pid, const std::optional<ProcessDetails> &previous,
           bool withDescriptors, int generation) {
            std::optional<ProcessDetails> next = ProcessInspector::inspect(pid, previous, source);
            if (next && withDescriptors) {
                if (const auto facts = ProcessInspector::descriptors(pid, source)) {
                    next->openFileCount = facts->openFiles;
                    next->listeningPorts = facts->listeningPorts;
                }
            }
            return std::make_pair(generation, std::move(next));
        },
        [this](std::pair<int, std::optional<ProcessDetails>> result) {
            apply(result.first, std::move(result.second));
        },
        m_pid, m_details, withDescriptors, m_generation);
}

void ProcessInspection::apply(int generation, std::optional<ProcessDetails> next)
{
    m_readInFlight = false;
    if (generation != m_generation) {
        refresh(); // started anew meanwhile: read the process now in view
        return;
    }
    if (!m_timer)
        return; // stopped meanwhile
    if (!next) {
        stopTimer(); // the last details stay visible
        return;
    }
    ++m_refreshes;
    m_details = std::move(next);
    Q_EMIT detailsChanged();
    if (m_refreshes == 1)
        lookUpAutostartEntry(*m_details);
}

void ProcessInspection::lookUpAutostartEntry(const ProcessDetails &details)
{
    if (!details.desktopId && !details.path)
        return;
    const qint32 pid = details.pid;
    m_index.find(
        this,
        BackgroundItemIndex::Find::bind(
            [](const std::shared_ptr<ProcessInfoSource> &source, qint32 pid, const std::optional<QString> &desktopId,
               const std::optional<QString> &path, const QList<BackgroundItem> &items) {
                return BackgroundItemIndex::match(items, source->cgroupUnit(pid), desktopId, path);
            },
            m_source, pid, details.desktopId, details.path),
        [this, pid](const std::optional<BackgroundItem> &item) {
            // A start for another pid meanwhile makes the answer stale.
            if (!item || !m_details || m_details->pid != pid)
                return;
            m_details->autostartEntryPath = item->entryPath;
            Q_EMIT detailsChanged();
        });
}

} // namespace Orlicat
