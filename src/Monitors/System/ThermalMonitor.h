#pragma once

#include "Core/Collector.h"
#include "Monitors/System/ThermalHistories.h"
#include "Monitors/System/ThermalStateWatch.h"
#include "Platform/Thermal/ThermalSensors.h"
#include "Platform/Thermal/ThermalState.h"
#include "Readings/ThermalReading.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>


namespace Orlicat {

class Clock;
class ThermalSensorEvents;

// The machine's thermal condition: its thermal state, the hottest processor,
// graphics and battery temperatures and the fans, with their histories.
// Sensors are found on the first pass and after every change of the chips,
// and read in the collector's passes, where the state watch looks too.
class ThermalMonitor final : public QObject
{
    Q_OBJECT

public:
    using Fan = ThermalFan;

    // The outcome of one sensor pass.
    struct Reading
    {
        std::optional<double> cpu;
        std::optional<double> gpu;
        std::optional<double> battery;
        QList<Fan> fans;
    };

    // `sensors` and `state` are used in the collector's passes only; a read the
    // monitor leaves running when it goes keeps its share. The sensors are
    // looked for again after each of `events`' changes. The state is nominal
    // until the first look at it is back.
    ThermalMonitor(std::shared_ptr<ThermalSensorSource> sensors, std::shared_ptr<ThermalStateSource> state,
                   const Clock &clock, ThermalSensorEvents *events = nullptr, QObject *parent = nullptr);
    ~ThermalMonitor() override;

    ThermalStateWatch &state() { return m_state; }
    const ThermalStateWatch &state() const { return m_state; }
    ThermalHistories &histories() { return m_histories; }
    const ThermalHistories &histories() const { return m_histories; }
    std::optional<double> cpuTemperature() const { return m_cpuTemperature; }
    std::optional<double> gpuTemperature() const { return m_gpuTemperature; }
    std::optional<double> batteryTemperature() const { return m_batteryTemperature; }
    const QList<Fan> &fans() const { return m_fans; }
    bool hasCPUSensor() const { return m_hasCPUSensor; }

    // A sensor pass is under way.
    bool isReadingSensors() const { return m_reading; }

    std::optional<QString> fanText() const;
    // What the sensors and the state hold now, as one value.
    ThermalReading reading() const;

    // Replaces any running schedule; passes now and then every `interval` seconds.
    void start(double interval);
    void stop();

    // Reads a discovered set's sensors: hottest plausible processor and
    // graphics values, the fans, the hottest battery value in °C.
    static Reading read(ThermalSensorSource &source, const ThermalSensorSet &sensors);

Q_SIGNALS:
    void hasCPUSensorChanged();

private:
    struct Outcome
    {
        std::optional<Reading> reading;
        bool hasSensors = false;
    };
    // What the queue keeps between passes; shared with a pass that outlives the monitor.
    struct Discovery
    {
        const std::shared_ptr<ThermalSensorSource> source;
        std::optional<ThermalSensorSet> sensors; // touched in the passes only
        std::atomic<bool> rediscover = false;    // set on the main thread, taken in a pass
    };

    void readSensors();
    void apply(const Outcome &outcome);

    const Clock &m_clock;
    std::optional<double> m_cpuTemperature;
    std::optional<double> m_gpuTemperature;
    std::optional<double> m_batteryTemperature;
    QList<Fan> m_fans;
    bool m_hasSensors = false;
    bool m_hasCPUSensor = false;
    ThermalHistories m_histories;
    bool m_reading = false;
    const std::shared_ptr<Discovery> m_discovery;
    CollectedReads m_reads{this};
    // Declared after the reads it looks with.
    ThermalStateWatch m_state;
};

} // namespace Orlicat
