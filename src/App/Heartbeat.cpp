/*
 * Runs one beat of the program. tick() books network bytes, takes one set of readings, turns them
 * into a status for each pillar and gives these to the alert engine; notifications, events, digest
 * and samples follow, then the feed and the widget. The evaluate methods only fill the statuses
 * they are handed. Several steps read what an earlier one left behind, such as the alert slots,
 * the event store or the feed, so the order inside tick() is part of the logic. The typical drain
 * and the weekly summary may arrive after the beat that asked for them.
 */
#include "App/Heartbeat.h"

#include "App/Monitors.h"

#include "App/Seams/NotificationSeam.h"
#include "Alerts/SilenceCenter.h"
#include "Alerts/AlertCulprit.h"
#include "Alerts/PeripheralTips.h"
#include "Alerts/PillarSlot.h"
#include "Alerts/QuitActions.h"

#include "Readings/CPUReading.h"
#include "Readings/PeripheralReading.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Readings/MemoryReading.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// All in seconds. The first two are measured on the monotonic clock, so setting the wall clock
// neither skips nor stretches a wait; the third is passed to the history store.
constexpr double drainCheckSeconds = 600;
constexpr double digestCheckSeconds = 30;
constexpr double weeklySummaryLifetime = 3600;

} // namespace

// The clock, defaults, monitors and history are dereferenced here, and the notification manager
// and widget bridge at every beat without a test, so none of them may be null. Only the
// termination check may be left unset.
Heartbeat::Heartbeat(const AppParts &parts, QObject *parent)
    : QObject(parent)
    , m_clock(*parts.clock)
    , m_defaults(*parts.defaults)
    , m_monitors(*parts.monitors)
    , m_notificationManager(parts.notifications)
    , m_historyStore(parts.history)
    , m_widgetBridge(parts.widgetBridge)
    , m_processorCount(parts.processorCount)
    , m_canTerminate(parts.canTerminate)
    , m_samples(*parts.monitors, *parts.history, *parts.clock)
{
}

// The bytes are recorded before takeReadings() because that call is given the totals of the same
// network store.
void Heartbeat::tick()
{
    const std::optional<double> dataToday = dataTodayForLimit();
    recordAppNetworkDeltas();
    refreshTypicalDrain(m_clock.now());

    // One reading of every pillar, taken once: the engine and the views see the same beat.
    BeatReadings readings =
        takeReadings(m_monitors, m_historyStore->processes().network().totals(), m_processorCount, m_clock.now());
    PillarStatuses statuses = evaluatePillars(readings, dataToday);

    // The engine's problem and transition callbacks fire from inside.
    m_monitors.alerts->publish(statuses);
    // Both calls get the statuses just evaluated, whereas revise() is given the engine's own, so
    // it has to come after them.
    m_monitors.alerts->detectTransitions(statuses, m_clock.now());
    m_notificationManager->revise(m_monitors.alerts->statuses());

    // Must stay ahead of the feed, which takes the readings by move and leaves nothing usable
    // here.
    actOnStatuses(readings);
    // The tray redraws as the feed publishes; the widget's snapshot follows.
    m_feed.publish(std::move(readings));
    // Has to follow the publishing: widgetValues() reads the feed's current beat and would
    // otherwise show the previous one.
    updateWidget();
}

// A limit of 0 means none is set; the network evaluation then gets no total at all, which is
// different from a total of zero.
std::optional<double> Heartbeat::dataTodayForLimit() const
{
    // The store's total is read only when a daily limit asks for it.
    if (m_defaults.doubleValue(SettingsKey::dataLimit) > 0)
        return historyDataToday();
    return std::nullopt;
}

void Heartbeat::recordAppNetworkDeltas()
{
    // Per-application bytes since the last beat, counted into the metered session while one runs.
    std::optional<QDateTime> sessionStart;
    // Both are needed, a link that counts as metered and a running session. If either is missing
    // the bytes are still recorded, only without a session start.
    if (m_monitors.network->link().meteredKind() && m_monitors.network->meteredSessions().session())
        sessionStart = m_monitors.network->meteredSessions().session()->startedAt;
    recordNetworkTotals(m_monitors.processes->network().takeAppBytes(), sessionStart, m_clock.now());
}

// Changes nothing in the monitors or the engine; tick() publishes the result. The system disk is
// evaluated first because two pillars use it: memory takes its level, and disk builds on its full
// status.
PillarStatuses Heartbeat::evaluatePillars(const BeatReadings &readings, const std::optional<double> &dataToday) const
{
    const SystemDiskEvaluation systemDisk = evaluateSystemDisk(readings.disk);
    const CPUReading &cpu = readings.cpu;
    const ProcessesReading &processes = readings.processes;
    const std::optional<ProcessUsage> &heaviestCPU = processes.heaviestCPU;
    // When this holds, the thermal status further down is given no process to name.
    const bool systemDominated = CPUEvaluator::systemDominated(cpu, heaviestCPU);

    // The pillars, in their order; one whose first reading is not in yet is measuring, not a value.
    PillarStatuses statuses;
    if (readings.network.hasPath)
        evaluateNetwork(statuses, readings.network, processes, dataToday);
    else
        statuses.insert(Pillar::network, PillarStatus::measuringStatus(Pillar::network));
    // An alert names one process while it lasts, not whichever is heaviest at each beat.
    const auto culprit = [this, &processes](Pillar pillar, const std::optional<ProcessUsage> &heaviest) {
        // The slot still holds the status of the previous beat, as publish() runs only after this
        // evaluation. That is how the process already named can be carried over.
        return alertCulprit(m_monitors.alerts->slot(pillar)->status(), heaviest, processes.tracked);
    };
    const AlertEngine &alerts = *m_monitors.alerts;
    statuses.insert(Pillar::cpu, cpu.hasReading
                                     ? alerts.cpu().cpuStatus(cpu, culprit(Pillar::cpu, heaviestCPU), systemDominated)
                                     : PillarStatus::measuringStatus(Pillar::cpu));
    statuses.insert(Pillar::memory, readings.memory.hasReading
                                        ? alerts.memory().memoryStatus(readings.memory,
                                                                       culprit(Pillar::memory, processes.heaviestMemory),
                                                                       systemDisk.level)
                                        : PillarStatus::measuringStatus(Pillar::memory));
    evaluateDisk(statuses, systemDisk, readings.disk);
    // A graphics processor or battery that is absent gets no entry, not even a measuring one, so
    // code that reads the statuses must not expect every pillar. A graphics processor that is
    // there but not read yet is left out as well.
    if (readings.gpu.isAvailable && readings.gpu.hasReading)
        evaluateGPU(statuses, readings.gpu);
    if (readings.battery.hasBattery)
        evaluateBattery(statuses, readings.battery, processes.heaviestEnergy);
    evaluateThermal(statuses, readings.thermal, systemDominated ? std::nullopt : heaviestCPU);

    // Comes last because it rewrites entries made above; the processor's entry exists by now, with
    // a value or as measuring.
    addActionsAndTips(statuses, readings.peripherals, processes.unresponsive);
    return statuses;
}

void Heartbeat::addActionsAndTips(PillarStatuses &statuses, const PeripheralReading &peripherals,
                                  const QList<ProcessUsage> &unresponsive) const
{
    // A frozen application, or the processor's culprit, gets its quit action.
    const ProcessMonitor *processes = m_monitors.processes.get();
    // A check given with the parts wins; without one the process monitor decides.
    const TerminationCheck canTerminate =
        m_canTerminate ? m_canTerminate : [processes](qint32 pid) { return processes->canTerminate(pid); };
    statuses.insert(Pillar::cpu, QuitActions::withProcessAction(statuses.value(Pillar::cpu),
                                                                unresponsive, canTerminate));
    if (m_defaults.boolValue(SettingsKey::peripheralTips)) {
        // A setting that was never written counts as an empty list, so no drive is muted. The list
        // is kept in a variable because both ends of the range must come from the same list.
        const QStringList muted = m_defaults.stringListValue(SettingsKey::mutedUSBDrives).value_or(QStringList());
        PeripheralTips::addPeripheralTips(statuses, peripherals, QSet<QString>(muted.begin(), muted.end()));
    }
}

// Needs the engine's new statuses and readings that have not been moved yet, so it sits between
// revise() and the feed in tick().
void Heartbeat::actOnStatuses(const BeatReadings &readings)
{
    // What waited for the statuses: the notifications a silence held back, the
    // events, the digest and the samples, in this order.
    if (m_monitors.silence->takeEnded(m_clock.now()))
        m_notificationManager->deliverPending(m_monitors.alerts->statuses(), m_clock.now());
    // Also prepares the widget: lastEvent() reads this store later in the same beat.
    advanceEvents(m_clock.now());
    refreshDigest(false);
    m_samples.recordBeat(readings);
}

void Heartbeat::updateWidget()
{
    const QDateTime now = m_clock.now();
    // The time is taken once, so the mute's end and the update are judged at the same moment. The
    // values go as a function and are put together only if the bridge calls it.
    m_widgetBridge->update(*m_monitors.alerts, [this] { return widgetValues(); }, lastEvent(), widgetMuteEnd(now), now,
                           false);
}

// A snooze that ends exactly now has ended: until 10:00, read at 10:00, gives none.
std::optional<QDateTime> Heartbeat::widgetMuteEnd(const QDateTime &now) const
{
    std::optional<QDateTime> snoozedUntil = m_notificationManager->snoozedUntil();
    if (snoozedUntil && *snoozedUntil <= now)
        snoozedUntil.reset();
    return snoozedUntil;
}

// Returns without noting the time while there is no battery, so one that turns up later does not
// have to wait out the interval.
void Heartbeat::refreshTypicalDrain(const QDateTime &now)
{
    if (!m_monitors.battery->powerSource().hasBattery())
        return;
    const double uptime = m_clock.monotonicSeconds();
    // After a check at 1000 s, a beat at 1599 s returns and one at 1600 s reads again. With no
    // check yet, the first beat reads.
    if (m_lastDrainCheck && uptime - *m_lastDrainCheck < drainCheckSeconds)
        return;
    // Noted before the answer arrives, so that the beats in between do not ask again.
    m_lastDrainCheck = uptime;
    readTypicalDrain(now);
}

// `force` skips the 30-second wait but still restarts it. Until the summary has loaded, the digest
// is planned with a general text, and a single watch plans it again with the real one.
void Heartbeat::refreshDigest(bool force)
{
    const QDateTime now = m_clock.now();
    const double uptime = m_clock.monotonicSeconds();
    if (!force && m_lastDigestCheck && uptime - *m_lastDigestCheck < digestCheckSeconds)
        return;
    m_lastDigestCheck = uptime;
    if (m_notificationManager->digestEnabled()) {
        const std::optional<QString> summary = weeklySummaryBody();
        if (!summary && !m_digestSummaryWatch) {
            // Looked at again as soon as the summary has loaded, not at the next check.
            const auto entry = m_historyStore->reads().weeklySummary(weeklySummaryLifetime);
            // The connection belongs to the series, so a shared pointer captured in it would make
            // the series keep itself alive. The weak one lets it go, and lock() then gives null.
            const std::weak_ptr<StoredSeries<WeeklySummary>> watched = entry;
            m_digestSummaryWatch = connect(entry.get(), &StoredSeriesNotifier::isLoadedChanged, this, [this, watched] {
                const auto loaded = watched.lock();
                if (!loaded || !loaded->isLoaded())
                    return;
                // Cleared before the call below, which may find the summary not loaded again and
                // then has to be able to set a new watch.
                disconnect(m_digestSummaryWatch);
                m_digestSummaryWatch = {};
                refreshDigest(true);
            });
        }
        const QString body = summary.value_or(
            QCoreApplication::translate("Orlicat::Heartbeat",
                                        "Your summary of the last 7 days is ready. Open Orlicat to see it."));
        // The last argument tells the manager whether the body is the real summary or the general
        // text.
        m_notificationManager->planDigest(body, now, summary.has_value());
    } else {
        m_notificationManager->cancelDigest();
    }
}

// The network's figure is left out when there is none, while processor and memory always have an
// entry, with the measuring text until their first reading.
QList<WidgetValue> Heartbeat::widgetValues() const
{
    // The published beat's figures, as the tray and the windows show them.
    const BeatReadings &beat = m_feed.current();
    QList<WidgetValue> values;
    const QList<PingTarget> &targets = beat.network.targets;
    // The empty test has to precede first(), which needs an element. Only the first target's
    // latency is shown.
    if (beat.network.isConnected && !targets.isEmpty() && targets.first().latencyMs) {
        values.append({QStringLiteral("network"), QCoreApplication::translate("Orlicat::Heartbeat", "Internet"),
                       Format::number(*targets.first().latencyMs, 0) + QStringLiteral(" ms")});
    }
    // The usage is a fraction: 0.374 becomes 37.4 and is shown as 37%.
    values.append({QStringLiteral("cpu"), QCoreApplication::translate("Orlicat::Heartbeat", "Processor"),
                   beat.cpu.hasReading ? Format::number(beat.cpu.totalUsage * 100, 0) + QStringLiteral("%")
                                       : PillarStatus::measuringText()});
    if (!beat.memory.hasReading) {
        values.append({QStringLiteral("memory"), QCoreApplication::translate("Orlicat::Heartbeat", "Memory"),
                       PillarStatus::measuringText()});
        return values;
    }

    // In decimal units, as every other figure.
    const QString size = Format::bytes(double(beat.memory.freeBytes));
    //: Free memory in the desktop widget, e.g. "3.2 GB free"
    const QString freeText = QCoreApplication::translate("Orlicat::Heartbeat", "%1 free").arg(size);
    values.append({QStringLiteral("memory"), QCoreApplication::translate("Orlicat::Heartbeat", "Memory"), freeText});
    return values;
}

// Where the heartbeat meets the history store and the pillar evaluations
// that arrive with later work: each has its own call site here.

std::optional<double> Heartbeat::historyDataToday() const
{
    // Both directions count towards the limit: 3 received and 1 sent make 4.
    const auto [download, upload] = m_historyStore->reads().dataToday();
    return download + upload;
}

void Heartbeat::recordNetworkTotals(const QList<AppNetworkTotals::Usage> &usages,
                                      const std::optional<QDateTime> &sessionStart, const QDateTime &now)
{
    m_historyStore->processes().network().record(usages, sessionStart, now);
}

void Heartbeat::readTypicalDrain(const QDateTime &now)
{
    // Off the main thread: a week of battery rows is read on the history queue
    // and the answer comes back to the battery monitor here.
    BatteryMonitor *battery = m_monitors.battery.get();
    // The answer may hold no value; it is passed on as it is, and the monitor has to accept that.
    m_historyStore->reads().typicalDrain(battery, 7, now, -0.5, 180, [battery](std::optional<double> watts) {
        battery->details().updateTypicalDrain(watts);
    });
}

Heartbeat::SystemDiskEvaluation Heartbeat::evaluateSystemDisk(const DiskReading &disk) const
{
    // The level is copied out before the status is moved into the result, so nothing reads the
    // status after the move.
    PillarStatus status = m_monitors.alerts->disk().systemDiskStatus(disk);
    const AlertLevel level = status.level;
    return {std::move(status), level};
}

void Heartbeat::evaluateNetwork(PillarStatuses &statuses, const NetworkReading &network,
                                const ProcessesReading &processes, const std::optional<double> &dataToday) const
{
    // An empty list has no first entry, so it becomes "no application" instead of a call to
    // first() that is not allowed.
    const auto first = [](const QList<AppDataUsage> &top) {
        return top.isEmpty() ? std::nullopt : std::optional(top.first());
    };
    statuses.insert(Pillar::network, m_monitors.alerts->network().networkStatus(
                                         network, dataToday, processes.heaviestNetwork, first(processes.topDataToday),
                                         first(processes.topDataSession), processes.tracked));
}

void Heartbeat::evaluateDisk(PillarStatuses &statuses, const SystemDiskEvaluation &system,
                               const DiskReading &disk) const
{
    statuses.insert(Pillar::disk, m_monitors.alerts->disk().diskStatus(system.status, disk));
}

void Heartbeat::evaluateGPU(PillarStatuses &statuses, const GPUReading &gpu) const
{
    statuses.insert(Pillar::gpu, m_monitors.alerts->gpu().gpuStatus(gpu));
}

void Heartbeat::evaluateBattery(PillarStatuses &statuses, const BatteryReading &battery,
                                const std::optional<ProcessUsage> &heaviestEnergy) const
{
    statuses.insert(Pillar::battery, m_monitors.alerts->battery().batteryStatus(battery, heaviestEnergy, m_clock.now()));
}

void Heartbeat::evaluateThermal(PillarStatuses &statuses, const ThermalReading &thermal,
                                const std::optional<ProcessUsage> &heaviest) const
{
    statuses.insert(Pillar::thermal, m_monitors.alerts->thermal().thermalStatus(thermal, heaviest));
}

void Heartbeat::advanceEvents(const QDateTime &now)
{
    m_historyStore->events().problems().advance(now);
}

// An ongoing problem comes before any finished one, however recent; the last finished one is used
// only when nothing is ongoing.
std::optional<ProblemEvent> Heartbeat::lastEvent() const
{
    const EventStore &events = m_historyStore->events();
    if (!events.problems().ongoing().isEmpty())
        return events.problems().ongoing().first();
    return events.problems().lastFinished();
}

// No value means "not loaded yet", which is what makes refreshDigest() set its watch. Both ask for
// the series with the same lifetime.
std::optional<QString> Heartbeat::weeklySummaryBody() const
{
    const auto entry = m_historyStore->reads().weeklySummary(weeklySummaryLifetime);
    if (!entry->isLoaded())
        return std::nullopt;
    return entry->value().notificationBody();
}

} // namespace Orlicat
