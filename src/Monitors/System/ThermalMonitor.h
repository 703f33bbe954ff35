#pragma once

#include "Core/SerialQueue.h"
#include "Core/TimeSeries.h"
#include "Platform/Thermal/ThermalSensors.h"
#include "Platform/Thermal/ThermalState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QTimer;

namespace Orlicat {

class Clock;
class ThermalSensorEvents;

// The machine's thermal condition: its thermal state, the hottest processor,
// graphics and battery temperatures and the fans, with their histories.
// Sensors are found on the first pass and after every change of the chips,
// and read on a queue of their own.
class ThermalMonitor final : public QObject
{
    Q_OBJECT

public:
    // One readable fan.
    struct Fan
    {
        double rpm = 0;
        std::optional<double> minRPM;
        std::optional<double> maxRPM;

        bool operator==(const Fan &) const = default;
    };

    // The outcome of one sensor pass.
    struct Reading
    {
        std::optional<double> cpu;
        std::optional<double> gpu;
        std::optional<double> battery;
        QList<Fan> fans;
    };

    // `sensors` and `state` are used on the monitor's queue only and must
    // outlive its reads, which the monitor leaves running when it goes; the sensors are looked for again after each of `events`'
    // changes. The state is nominal until the first look at it is back.
    ThermalMonitor(ThermalSensorSource &sensors, ThermalStateSource &state, const Clock &clock,
                   ThermalSensorEvents *events = nullptr, QObject *parent = nullptr);
    ~ThermalMonitor() override;

    ThermalState thermalState() const { return m_thermalState; }
    std::optional<double> cpuTemperature() const { return m_cpuTemperature; }
    std::optional<double> gpuTemperature() const { return m_gpuTemperature; }
    std::optional<double> batteryTemperature() const { return m_batteryTemperature; }
    const QList<Fan> &fans() const { return m_fans; }
    bool hasSensors() const { return m_hasSensors; }
    bool hasCPUSensor() const { return m_hasCPUSensor; }
    const TimeSeries &cpuHistory() const { return m_cpuHistory; }
    const TimeSeries &gpuHistory() const { return m_gpuHistory; }
    const TimeSeries &fanHistory() const { return m_fanHistory; }

    // A sensor pass is under way.
    bool isReadingSensors() const { return m_reading; }

    QString thermalStateLabel() const;
    QString stateExplanation() const;
    std::optional<QString> fanText() const;

    // Replaces any running timer; passes now and then every `interval` seconds.
    void start(double interval);
    void stop();

    // Takes the current thermal state on the queue (the zones' files may be
    // slow to read); reads no sensors. Asked while a look is under way, it
    // looks once more after it.
    void refresh();

    // Reads a discovered set's sensors: hottest plausible processor and
    // graphics values, the fans, the hottest battery value in °C.
    static Reading read(ThermalSensorSource &source, const ThermalSensorSet &sensors);

Q_SIGNALS:
    void thermalStateChanged();
    void cpuTemperatureChanged();
    void gpuTemperatureChanged();
    void batteryTemperatureChanged();
    void fansChanged();
    void hasSensorsChanged();
    void hasCPUSensorChanged();
    void cpuHistoryChanged();
    void gpuHistoryChanged();
    void fanHistoryChanged();

private:
    struct Outcome
    {
        std::optional<Reading> reading;
        bool hasSensors = false;
    };
    // What the queue keeps between passes; shared with a pass that outlives the monitor.
    struct Discovery
    {
        std::optional<ThermalSensorSet> sensors; // touched on m_queue only
        std::atomic<bool> rediscover = false;    // set on the main thread, taken on m_queue
    };

    void readSensors();
    void apply(const Outcome &outcome);

    ThermalSensorSource &m_source;
    ThermalStateSource &m_stateSource;
    const Clock &m_clock;
    ThermalState m_thermalState = ThermalState::nominal;
    std::optional<double> m_cpuTemperature;
    std::optional<double> m_gpuTemperature;
    std::optional<double> m_batteryTemperature;
    QList<Fan> m_fans;
    bool m_hasSensors = false;
    bool m_hasCPUSensor = false;
    TimeSeries m_cpuHistory{TimeSeries::monitorCapacity};
    TimeSeries m_gpuHistory{TimeSeries::monitorCapacity};
    TimeSeries m_fanHistory{TimeSeries::monitorCapacity};
    QPointer<QTimer> m_timer;
    bool m_reading = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    const std::shared_ptr<Discovery> m_discovery = std::make_shared<Discovery>();
    SerialQueue m_queue{QStringLiteral("me.orlicat.sensors"), SerialQueue::Priority::Utility, SerialQueue::Thread::Gathered};
};

} // namespace Orlicat
