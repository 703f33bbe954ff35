#pragma once

#include "Core/SerialQueue.h"
#include "Core/TimeSeries.h"
#include "Monitors/System/AccessoryBattery.h"
#include "Monitors/System/BatteryExtras.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <limits>
#include <optional>

class QTimer;

namespace Orlicat {

class Clock;
class PowerSaverSource;
class PowerSupplyEvents;
class PowerSupplyReader;
struct PowerSupply;

// The computer's own battery as the power supplies describe it; absent when
// there is no present internal battery.
struct PowerSourceReading
{
    std::optional<double> percent; // 0 to 100
    bool isCharging = false;
    bool externalPower = false;
    std::optional<int> minutesRemaining; // positive

    bool operator==(const PowerSourceReading &) const = default;

    // The present batteries that power the computer, taken together, with the
    // state of the external supplies.
    static std::optional<PowerSourceReading> fromSupplies(const QList<PowerSupply> &supplies);
};

// The charger's rated power in watts: an online USB Power Delivery source's
// maximum voltage times its maximum current. Plain mains supplies don't say.
std::optional<int> adapterWattsFromSupplies(const QList<PowerSupply> &supplies);
// The facts of the batteries that fromSupplies() reads, taken together; all
// absent without one.
BatteryExtras extrasFromSupplies(const QList<PowerSupply> &supplies);

class BatteryMonitor;

// What the alert engine gets of the battery monitor on each heartbeat.
struct BatteryReading
{
    double percent = 0;
    bool hasPercent = false;
    bool isCharging = false;
    bool externalPower = false;
    std::optional<QDateTime> externalPowerSince;
    std::optional<int> minutesRemaining;
    bool isLowPowerMode = false;
    std::optional<int> adapterWatts;
    std::optional<double> healthPercent;
    std::optional<int> cycleCount;
    std::optional<int> designCycleCount;
    std::optional<double> temperatureCelsius;
    QList<Sample> percentHistory;
    QList<AccessoryBattery> accessories;
    QList<Sample> wattsHistory;
    QList<Sample> systemWattsHistory;
    std::optional<double> typicalDrainWatts;

    explicit BatteryReading(const BatteryMonitor &monitor);
};

// Everything known about power: the internal battery's charge and state,
// external power and since when, the charger, the battery's facts, power
// saving, the accessories' batteries and four histories. The supplies are read
// on a queue of their own (a battery attribute may wait on the embedded
// controller), the accessories on another.
class BatteryMonitor final : public QObject
{
    Q_OBJECT

public:
    using AccessoryReader = std::function<std::optional<QList<AccessoryBattery>>()>;

    // `supplies` is read on the monitor's queue and must outlive the monitor.
    // `readAccessories` runs on the monitor's own queue. `events` and
    // `powerSaver` may be null (no change notifications, power saving off).
    BatteryMonitor(const PowerSupplyReader &supplies, PowerSupplyEvents *events, PowerSaverSource *powerSaver,
                   AccessoryReader readAccessories, const Clock &clock, QObject *parent = nullptr);
    ~BatteryMonitor() override;

    bool hasBattery() const { return m_hasBattery; }
    double percent() const { return m_percent; }
    bool hasPercent() const { return m_hasPercent; }
    bool isCharging() const { return m_isCharging; }
    bool externalPower() const { return m_externalPower; }
    std::optional<QDateTime> externalPowerSince() const { return m_externalPowerSince; }
    std::optional<int> minutesRemaining() const { return m_minutesRemaining; }
    std::optional<int> adapterWatts() const { return m_adapterWatts; }
    const BatteryExtras &extras() const { return m_extras; }
    bool isLowPowerMode() const { return m_isLowPowerMode; }
    const TimeSeries &percentHistory() const { return m_percentHistory; }
    const QList<AccessoryBattery> &accessories() const { return m_accessories; }
    const TimeSeries &wattsHistory() const { return m_wattsHistory; }
    const TimeSeries &systemWattsHistory() const { return m_systemWattsHistory; }
    std::optional<double> typicalDrainWatts() const { return m_typicalDrainWatts; }
    std::optional<double> sensorTemperature() const { return m_sensorTemperature; }
    const TimeSeries &temperatureHistory() const { return m_temperatureHistory; }

    // An accessory read is under way.
    bool isReadingAccessories() const { return m_readingAccessories; }
    // A read of the supplies is under way.
    bool isSampling() const { return m_readingSupplies; }

    // Samples now and then every `interval` seconds. A running timer is not
    // stopped first: callers stop the monitor before starting it again.
    void start(double interval);
    void stop();

    // Stores a power-source reading taken at `now`.
    void apply(const std::optional<PowerSourceReading> &reading, std::optional<int> adapterWatts,
               const QDateTime &now);

    // The battery temperature from the thermal sensors, °C.
    void updateSensorTemperature(std::optional<double> celsius);
    // The typical discharge power from the stored history, watts.
    void updateTypicalDrain(std::optional<double> watts);

Q_SIGNALS:
    void hasBatteryChanged();
    void percentChanged();
    void hasPercentChanged();
    void isChargingChanged();
    void externalPowerChanged();
    void externalPowerSinceChanged();
    void minutesRemainingChanged();
    void adapterWattsChanged();
    void extrasChanged();
    void isLowPowerModeChanged();
    void percentHistoryChanged();
    void accessoriesChanged();
    void wattsHistoryChanged();
    void systemWattsHistoryChanged();
    void typicalDrainWattsChanged();
    void sensorTemperatureChanged();
    void temperatureHistoryChanged();

private:
    // Why the supplies are read: a tick's whole sample, or a change of a supply.
    enum class SupplyRead { sample, change };

    void refresh();
    void readSupplies(SupplyRead purpose);
    void sample(const QList<PowerSupply> &supplies, const QDateTime &now);
    void readPowerSource(const QList<PowerSupply> &supplies, const QDateTime &now);
    void powerSourceChanged();
    void refreshAccessories();

    const PowerSupplyReader &m_supplies;
    QPointer<PowerSaverSource> m_powerSaver;
    AccessoryReader m_readAccessories;
    const Clock &m_clock;

    bool m_hasBattery = false;
    double m_percent = 0;
    bool m_hasPercent = false;
    bool m_isCharging = false;
    bool m_externalPower = false;
    std::optional<QDateTime> m_externalPowerSince;
    std::optional<int> m_minutesRemaining;
    std::optional<int> m_adapterWatts;
    BatteryExtras m_extras;
    bool m_isLowPowerMode = false;
    TimeSeries m_percentHistory{TimeSeries::monitorCapacity};
    QList<AccessoryBattery> m_accessories;
    TimeSeries m_wattsHistory{TimeSeries::monitorCapacity};
    TimeSeries m_systemWattsHistory{TimeSeries::monitorCapacity};
    std::optional<double> m_typicalDrainWatts;
    std::optional<double> m_sensorTemperature;
    TimeSeries m_temperatureHistory{TimeSeries::monitorCapacity};

    QPointer<QTimer> m_timer;
    double m_accessoriesReadAt = -std::numeric_limits<double>::infinity(); // monotonic seconds
    bool m_readingAccessories = false;
    bool m_readingSupplies = false;
    bool m_changedMeanwhile = false;
    SerialQueue m_accessoryQueue{QStringLiteral("me.orlicat.accessories")};
    SerialQueue m_supplyQueue{QStringLiteral("me.orlicat.battery"), SerialQueue::Priority::Utility, SerialQueue::Thread::Gathered};
};

} // namespace Orlicat
