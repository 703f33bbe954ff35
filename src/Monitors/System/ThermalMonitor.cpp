/*
 * Runs sensor passes on a schedule and keeps their latest results. readSensors() queues a pass
 * that works on the shared Discovery, looks for sensors when it has to, and returns an Outcome;
 * apply() then updates the members and the histories. m_reading is set from the request until
 * apply(), so a tick that falls into a slow pass is dropped, not queued. The thermal state takes
 * its own path through m_state, which uses the same m_reads.
 */
#include "Monitors/System/ThermalMonitor.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/Observable.h"
#include "Readings/BatteryExtras.h"
#include "Platform/Thermal/ThermalSensorEvents.h"


#include <algorithm>

namespace Orlicat {

namespace {

// The highest of the keys' values inside (low, high); none when none is.
std::optional<double> hottest(ThermalSensorSource &source, const QList<SensorKey> &keys)
{
    // Both bounds are exclusive, so readings of 0, 61, 48 and 130 give 61.
    std::optional<double> best;
    for (const SensorKey &key : keys) {
        const auto value = source.read(key);
        if (value && *value > 5 && *value < 125 && (!best || *value > *best))
            best = value;
    }
    return best;
}

} // namespace

ThermalMonitor::ThermalMonitor(std::shared_ptr<ThermalSensorSource> sensors, std::shared_ptr<ThermalStateSource> state,
                               const Clock &clock, ThermalSensorEvents *events, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_discovery(std::make_shared<Discovery>(std::move(sensors)))
    , m_state(std::move(state), m_reads)
{
    // The event only raises a flag and starts no pass; the next pass takes the flag and looks for
    // the sensors again.
    if (events)
        connect(events, &ThermalSensorEvents::changed, this, [this] { m_discovery->rediscover = true; });
    m_state.refresh();
}

// A read still under way (a chip that does not answer) is left to end by itself: it shares the sensors.
ThermalMonitor::~ThermalMonitor() = default;

void ThermalMonitor::start(double interval)
{
    m_reads.start(interval, [this] {
        // Linux sends no thermal-state notification: the state is looked at on
        // every tick instead.
        m_state.refresh();
        readSensors();
    });
    // This immediate pass covers the sensors only; the state was already asked for in the
    // constructor.
    readSensors();
}

void ThermalMonitor::stop()
{
    m_reads.stop();
}

void ThermalMonitor::readSensors()
{
    if (m_reading)
        return;
    m_reading = true;
    m_reads.async(
        this, m_discovery,
        [](Discovery &discovery) {
            Outcome outcome;
            ThermalSensorSource &source = *discovery.source;
            // A reference, so that a set found in this pass serves the later ones. In the test
            // below the exchange comes first: it takes the flag even when there is no set yet,
            // which saves a second discovery in the next pass. A change reported while discover()
            // runs raises the flag again for the next pass.
            std::optional<ThermalSensorSet> &sensors = discovery.sensors;
            // A chip came or went: what was found before may be gone or incomplete.
            if (discovery.rediscover.exchange(false) || !sensors)
                sensors = source.discover();
            // The set stays empty after a failed discovery, so the next pass tries again.
            if (!sensors)
                return outcome;
            outcome.reading = read(source, *sensors);
            // Battery sensors alone do not count.
            outcome.hasSensors = !sensors->cpu.isEmpty() || !sensors->gpu.isEmpty() || !sensors->fans.isEmpty();
            return outcome;
        },
        [this](const Outcome &outcome) { apply(outcome); });
}

void ThermalMonitor::apply(const Outcome &outcome)
{
    // Cleared before the early return below; otherwise one pass without sensors would block all
    // later ones.
    m_reading = false;
    m_hasSensors = outcome.hasSensors;
    // Depends on a plausible value in this pass, not on a key being known, so it can turn false
    // while the sensor is still in the set.
    const bool hasCPU = outcome.reading && outcome.reading->cpu.has_value();
    assignIfChanged(m_hasCPUSensor, hasCPU, [&] { Q_EMIT hasCPUSensorChanged(); });
    // Without a reading, the last temperatures and fans stay as they are and the histories get no
    // sample.
    if (!outcome.reading)
        return;

    const Reading &reading = *outcome.reading;
    m_cpuTemperature = reading.cpu;
    m_gpuTemperature = reading.gpu;
    m_batteryTemperature = reading.battery;
    m_fans = reading.fans;

    std::optional<double> fastestFan;
    // max_element returns the end iterator for an empty list, which must not be dereferenced.
    if (!reading.fans.isEmpty()) {
        const auto fastest = std::max_element(reading.fans.begin(), reading.fans.end(),
                                              [](const Fan &a, const Fan &b) { return a.rpm < b.rpm; });
        fastestFan = fastest->rpm;
    }
    m_histories.record(reading.cpu, reading.gpu, fastestFan, m_clock.now());
}

ThermalMonitor::Reading ThermalMonitor::read(ThermalSensorSource &source, const ThermalSensorSet &sensors)
{
    Reading reading;
    reading.cpu = hottest(source, sensors.cpu);
    reading.gpu = hottest(source, sensors.gpu);

    for (const FanKeys &keys : sensors.fans) {
        const auto rpm = source.read(keys.current);
        // A speed of 0 is kept, as that is a fan standing still; a failed or negative reading
        // drops the fan from this pass.
        if (!rpm || *rpm < 0)
            continue;
        Fan fan{*rpm, std::nullopt, std::nullopt};
        if (keys.min)
            fan.minRPM = source.read(*keys.min);
        if (keys.max)
            fan.maxRPM = source.read(*keys.max);
        reading.fans.append(fan);
    }

    for (const SensorKey &key : sensors.battery) {
        // Decoded before comparing, so the hottest is chosen among values in °C and refused ones
        // never compete.
        const auto celsius = BatteryExtras::decodeTemperature(source.read(key));
        if (celsius && (!reading.battery || *celsius > *reading.battery))
            reading.battery = celsius;
    }
    return reading;
}

std::optional<QString> ThermalMonitor::fanText() const
{
    if (m_fans.isEmpty())
        return std::nullopt;
    double fastest = m_fans.first().rpm;
    for (const Fan &fan : m_fans)
        fastest = std::max(fastest, fan.rpm);
    // Speeds below one turn count as standing still: 0.6 gives "Fan off", not "Fan 1 rpm".
    if (fastest < 1)
        return tr("Fan off");
    //: %1 is the fastest fan's speed
    return tr("Fan %1 rpm").arg(Format::number(fastest, 0));
}

} // namespace Orlicat
