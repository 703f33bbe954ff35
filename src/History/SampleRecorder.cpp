/*
 * Gathers readings in memory as a sum and a count for each metric and hands them to the writer's
 * queue once a period, so that a single reading costs no database work. record() fills the buffer,
 * flush() empties it on the step started in the constructor, and clear() drops what was not yet
 * handed over. Battery health bypasses the buffer and is queued at once, again only when the day
 * key changes or after clear().
 */
#include "History/SampleRecorder.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "History/BatteryHealthDay.h"
#include "History/HistoryReads.h"

#include <cmath>
#include <utility>

namespace Orlicat {

SampleRecorder::SampleRecorder(const Clock &clock, AbandonableQueue &queue, std::shared_ptr<HistoryWriter> writer,
                               HistoryReads &reads)
    : m_clock(clock)
    , m_queue(queue)
    , m_writer(std::move(writer))
    , m_reads(reads)
{
    // On the monitors' beats: a period closes in the wake that brings a beat, not in one of its own.
    m_flushStep.start(flushSeconds, [this] { flush(); });
}

void SampleRecorder::record(const QString &metric, double value)
{
    // One NaN or infinity would spoil the metric's sum for the whole period.
    if (!std::isfinite(value))
        return;
    HistoryWriter::Pending &pending = m_pending[metric];
    pending.sum += value;
    pending.count += 1;
}

void SampleRecorder::flush()
{
    if (m_pending.isEmpty())
        return;
    // Taken here and not in the job, so a busy queue does not shift the period's time.
    const qint64 timestamp = Sqlite::seconds(m_clock.now());
    QHash<QString, HistoryWriter::Pending> taken;
    // Leaves the buffer empty for the next period while the job gets its own set.
    taken.swap(m_pending);
    m_queue.async(m_writer, [](HistoryWriter &writer, const QHash<QString, HistoryWriter::Pending> &taken,
                               qint64 timestamp) { writer.addPeriod(taken, timestamp); },
                  std::move(taken), timestamp);
}

void SampleRecorder::recordBatteryHealth(double healthPercent, qint64 cycleCount, std::optional<double> designCapacity,
                                         const QDateTime &now)
{
    const QString day = BatteryHealthDay::key(now);
    if (m_batteryHealthDay == day)
        return;
    // Checked before the day is marked, so a later finite reading can still fill the same day.
    if (!std::isfinite(healthPercent))
        return;
    m_batteryHealthDay = day;
    m_queue.async(m_writer, [](HistoryWriter &writer, const QString &day, double healthPercent, qint64 cycleCount,
                               std::optional<double> designCapacity) {
        writer.writeBatteryHealth(day, healthPercent, cycleCount, designCapacity);
    }, day, healthPercent, cycleCount, designCapacity);
    m_reads.invalidateStored();
}

void SampleRecorder::clear()
{
    m_pending.clear();
    m_batteryHealthDay.reset();
}

} // namespace Orlicat
