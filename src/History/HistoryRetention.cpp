#include "History/HistoryRetention.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "History/EventStore.h"
#include "History/HistoryReads.h"
#include "History/HistoryStatus.h"
#include "History/HistoryWriter.h"
#include "History/ProcessHistory.h"
#include "History/Sqlite.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {
namespace {

// Facts kept in the event log's table of facts.
const QString trustedTimeFact = QStringLiteral("trustedTime");
const QString retentionFact = QStringLiteral("retentionDays");
const QString retentionUnknownFact = QStringLiteral("retentionUnknown");

} // namespace

HistoryRetention::HistoryRetention(const Clock &clock, UserDefaults &defaults, AbandonableQueue &queue,
                                   std::shared_ptr<HistoryWriter> writer, HistoryReads &reads, HistoryStatus &status,
                                   ProcessHistory &processes, EventStore &events)
    : m_clock(clock)
    , m_defaults(defaults)
    , m_queue(queue)
    , m_writer(std::move(writer))
    , m_reads(reads)
    , m_status(status)
    , m_processes(processes)
    , m_events(events)
    , m_launchWall(clock.now())
    , m_launchMonotonic(clock.monotonicSeconds())
{
    m_pruneTimer.setTimerType(Qt::CoarseTimer);
    m_pruneTimer.setInterval(pruneSeconds * 1000);
    QObject::connect(&m_pruneTimer, &QTimer::timeout, &m_pruneTimer, [this] { pruneToRetention(m_clock.now()); });
    m_pruneTimer.start();
}

void HistoryRetention::noteNewest(std::optional<qint64> stamp)
{
    if (stamp)
        m_newestStored = std::max(m_newestStored.value_or(*stamp), *stamp);
}

void HistoryRetention::factsRead()
{
    // The newest time written before this run, by a clock that was believed:
    // kept by the last run, or else the newest stored row.
    const auto fact = [this](const QString &key) {
        const auto it = m_storedFacts.constFind(key);
        return it == m_storedFacts.cend() ? std::nullopt : std::optional(*it);
    };
    m_facts.anchor = fact(trustedTimeFact);
    if (!m_facts.anchor)
        m_facts.anchor = m_newestStored;
    m_facts.lastRetentionDays = fact(retentionFact);
    m_facts.retentionUnknown = fact(retentionUnknownFact).value_or(0) != 0;
    m_factsRead = true;
}

void HistoryRetention::runDue()
{
    // The prune notes the trusted time too.
    const bool trustedTimeDue = std::exchange(m_trustedTimeDue, false);
    if (std::exchange(m_pruneDue, false))
        pruneToRetention(m_clock.now());
    else if (trustedTimeDue)
        noteTrustedTime(m_clock.now());
}

std::optional<int> HistoryRetention::retentionDays(const UserDefaults &defaults)
{
    // A value this version cannot read (a number written as text, a bare
    // number typed by hand, a switch) is the user's, not the default's.
    if (defaults.hasUnreadableValue(SettingsKey::historyRetentionDays))
        return std::nullopt;
    const QVariant stored = defaults.persistentValue(SettingsKey::historyRetentionDays);
    if (stored.isValid() && stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Double)
        return std::nullopt;
    const qint64 days = defaults.intValue(SettingsKey::historyRetentionDays);
    return days < 1 ? defaultRetentionDays : int(std::min<qint64>(days, INT_MAX));
}

RetentionPolicy::RunClock HistoryRetention::runClock(const QDateTime &now) const
{
    return {m_launchWall, m_clock.monotonicSeconds() - m_launchMonotonic, now, m_clock.now()};
}

void HistoryRetention::noteTrustedTime(const QDateTime &now)
{
    // Until the stored anchor is known, the time kept is not: it is written once it is.
    if (!m_factsRead) {
        m_trustedTimeDue = true;
        return;
    }
    m_events.setFact(trustedTimeFact, RetentionPolicy::trustedStamp(m_facts.anchor, runClock(now)));
}

void HistoryRetention::pruneToRetention(const QDateTime &now)
{
    // What it may delete depends on the stored facts: it runs once they are read.
    if (!m_factsRead) {
        m_pruneDue = true;
        return;
    }
    const RetentionPolicy::Setting setting{retentionDays(m_defaults),
                                           m_defaults.persistentValue(SettingsKey::historyRetentionDays).isValid(),
                                           m_defaults.fileState() == UserDefaults::FileState::read};
    const RetentionPolicy::Decision decision = RetentionPolicy::decide(m_facts, setting, runClock(now));
    noteTrustedTime(now);
    if (decision.kind == RetentionPolicy::Decision::Kind::notTrusted) {
        if (!std::exchange(m_saidUntrusted, true))
            qCWarning(lcHistory) << "history is not pruned: the clock is more than a day ahead of everything stored";
        return;
    }
    // Once the clock is believed, what a clock far ahead wrote is in the future: dropped.
    if (!std::exchange(m_futureChecked, true))
        dropFuture(std::max(Sqlite::seconds(now), m_facts.anchor.value_or(0)) + RetentionPolicy::daySeconds);
    noteRetentionUnknown(decision.retentionUnknown);
    HistoryNotes notes = m_status.notes();
    notes.keptRetentionDays = decision.keptRetentionDays;
    notes.noSettingsRead = decision.retentionUnknown && !setting.fileRead;
    m_status.setNotes(notes);
    // Neither pruned by nor noted as the last retention: the default must never stand in for the user's value.
    if (decision.kind != RetentionPolicy::Decision::Kind::prune)
        return;
    m_facts.lastRetentionDays = decision.days;
    m_events.setFact(retentionFact, decision.days);
    prune(decision.trustedNow, decision.sampleRetentionSeconds());
    m_events.prune(decision.trustedNow, decision.eventRetentionSeconds());
}

void HistoryRetention::noteRetentionUnknown(bool unknown)
{
    if (unknown && !std::exchange(m_saidUnknown, true))
        qCWarning(lcHistory) << "history is not pruned: the retention the user chose cannot be read and is"
                                " unknown until it is set again";
    // Remembered, so that settings saved again without the value do not make it known.
    if (std::exchange(m_facts.retentionUnknown, unknown) != unknown)
        m_events.setFact(retentionUnknownFact, unknown ? 1 : 0);
}

void HistoryRetention::dropFuture(qint64 limit)
{
    m_processes.dropAfter(limit);
    m_events.dropAfter(limit);
    m_queue.async(m_writer, [](HistoryWriter &writer, qint64 limit) { writer.dropAfter(limit); }, limit);
    m_reads.invalidateStored();
}

void HistoryRetention::prune(const QDateTime &now, qint64 retentionSeconds)
{
    m_processes.prune(now, retentionSeconds);
    const qint64 cutoff = Sqlite::seconds(now) - retentionSeconds;
    pruneSamples(cutoff, retentionSeconds);
}

void HistoryRetention::pruneSamples(qint64 cutoff, qint64 retentionSeconds)
{
    // One step per item, the next queued from here: what is queued meanwhile
    // (the quit's write) runs between two steps.
    m_queue.async(
        &m_pruneTimer, m_writer,
        [](HistoryWriter &writer, qint64 cutoff, qint64 retentionSeconds) {
            return writer.pruneStep(cutoff, retentionSeconds);
        },
        [this, cutoff, retentionSeconds](bool more) {
            if (more)
                pruneSamples(cutoff, retentionSeconds);
        },
        cutoff, retentionSeconds);
}

void HistoryRetention::compact()
{
    m_processes.compact();
    m_events.compact();
    m_queue.async(m_writer, [](HistoryWriter &writer) { writer.compact(); });
}

} // namespace Orlicat
