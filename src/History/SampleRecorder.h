#pragma once

#include "Core/Collector.h"
#include "History/HistoryWriter.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QDateTime;

namespace Orlicat {

class Clock;
class HistoryReads;
class AbandonableQueue;

// Sums the heartbeat's values per metric in memory and closes a period every
// flushSeconds, handing one average per metric to the writer on the store's
// queue; keeps the first valid battery-health row of each local day. Main
// thread.
class SampleRecorder final
{
public:
    static constexpr int flushSeconds = 10;

    SampleRecorder(const Clock &clock, AbandonableQueue &queue, std::shared_ptr<HistoryWriter> writer, HistoryReads &reads);

    // Adds one value of a metric key; values that are not finite are dropped.
    void record(const QString &metric, double value);
    // Closes the current period (the flush step).
    void flush();
    // Writes the day's battery-health row, the first valid one of each local day.
    void recordBatteryHealth(double healthPercent, qint64 cycleCount, std::optional<double> designCapacity,
                             const QDateTime &now);
    // Forgets what was gathered and the day's battery-health row.
    void clear();
    void stop() { m_flushStep.stop(); }

private:
    const Clock &m_clock;
    AbandonableQueue &m_queue;
    const std::shared_ptr<HistoryWriter> m_writer;
    HistoryReads &m_reads;
    QHash<QString, HistoryWriter::Pending> m_pending;
    std::optional<QString> m_batteryHealthDay;
    CollectedStep m_flushStep;
};

} // namespace Orlicat
