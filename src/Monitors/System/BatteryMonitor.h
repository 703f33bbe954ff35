#pragma once

#include "Core/Collector.h"
#include "Core/AbandonableQueue.h"
#include "Core/TimeSeries.h"
#include "Monitors/System/AccessoryBatteryList.h"
#include "Readings/BatteryExtras.h"
#include "Monitors/System/BatteryDetails.h"
#include "Monitors/System/BatteryHistories.h"
#include "Monitors/System/PowerSourceState.h"
#include "Readings/BatteryReading.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>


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

// Everything known about power: the internal battery's charge and state,
// external power and since when, the charger, the battery's facts, power
// saving, the accessories' batteries and four histories. The monitor reads the
// supplies and keeps power saving; its parts hold the rest. The supplies are
// read in the collector's passes, the accessories on a queue of their own
// (UPower may take seconds per device).
class BatteryMonitor final : public QObject
{
    Q_OBJECT

public:
    using AccessoryReader = AccessoryBatteryList::Reader;

    // `supplies` is read in the collector's passes; a read the monitor leaves
    // running when it goes keeps its share. `readAccessories` runs on the
    // monitor's own queue. `events` and `powerSaver` may be null (no change
    // notifications, power saving off).
    BatteryMonitor(std::shared_ptr<const PowerSupplyReader> supplies, PowerSupplyEvents *events, PowerSaverSource *powerSaver,
                   AccessoryReader readAccessories, const Clock &clock, QObject *parent = nullptr);
    ~BatteryMonitor() override;

    PowerSourceState &powerSource() { return m_powerSource; }
    const PowerSourceState &powerSource() const { return m_powerSource; }
    BatteryDetails &details() { return m_details; }
    const BatteryDetails &details() const { return m_details; }
    BatteryHistories &histories() { return m_histories; }
    const BatteryHistories &histories() const { return m_histories; }
    AccessoryBatteryList &accessories() { return m_accessories; }
    const AccessoryBatteryList &accessories() const { return m_accessories; }
    bool isLowPowerMode() const { return m_isLowPowerMode; }
    // The figures of the latest sample as one value.
    BatteryReading reading() const;

    // A read of the supplies is under way.
    bool isSampling() const { return m_readingSupplies; }

    // Samples now and then every `interval` seconds; a running schedule is replaced.
    void start(double interval);
    void stop();

Q_SIGNALS:
    void isLowPowerModeChanged();

private:
    // Why the supplies are read: a tick's whole sample, or a change of a supply.
    enum class SupplyRead { sample, change };

    void refresh();
    void readSupplies(SupplyRead purpose);
    void sample(const QList<PowerSupply> &supplies, const QDateTime &now);
    void readPowerSource(const QList<PowerSupply> &supplies, const QDateTime &now);
    void powerSourceChanged();

    const std::shared_ptr<const PowerSupplyReader> m_supplies;
    QPointer<PowerSaverSource> m_powerSaver;
    const Clock &m_clock;
    bool m_isLowPowerMode = false;

    bool m_readingSupplies = false;
    bool m_changedMeanwhile = false;
    AbandonableQueue m_accessoryQueue{QStringLiteral("me.orlicat.accessories")};
    CollectedReads m_reads{this};
    // Declared after the queue and reads they read with.
    PowerSourceState m_powerSource;
    BatteryDetails m_details;
    BatteryHistories m_histories;
    AccessoryBatteryList m_accessories;
};

} // namespace Orlicat
