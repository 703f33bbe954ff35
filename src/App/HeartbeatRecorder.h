#pragma once

#include "Readings/BeatReadings.h"
#include "Readings/ChartSeries.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Orlicat {

class Clock;
class HistoryStore;
struct Monitors;

// Writes each beat's samples of the monitors to the history store: what this
// machine has, and each network measurement once, however many beats it lasts.
class HeartbeatRecorder final
{
public:
    HeartbeatRecorder(const Monitors &monitors, HistoryStore &history, const Clock &clock);

    // The samples of the beat whose readings are `beat`.
    void recordBeat(const BeatReadings &beat);
    // The kept histories the charts draw.
    const ChartSeries &series() const { return m_series; }

private:
    void record(const QString &metric, double value);
    void recordBatteryHealth(double healthPercent, qint64 cycleCount, std::optional<double> designCapacity);
    void recordTrackedProcesses();

    const Monitors &m_monitors;
    HistoryStore &m_historyStore;
    const Clock &m_clock;
    const ChartSeries m_series;

    std::optional<QDateTime> m_lastRecordedMeasurement;
    quint64 m_lastRecordedRound = 0;
    std::optional<QDateTime> m_lastRecordedRouter;
    std::optional<QDateTime> m_lastRecordedDNS;
    std::optional<QDateTime> m_lastRecordedSignal;
};

} // namespace Orlicat
