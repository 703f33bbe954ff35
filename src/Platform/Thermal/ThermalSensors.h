#pragma once

#include "Platform/SysRoot.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// One readable sensor of a discovered set. `id` means something to its source
// only and stays valid while the sensor exists; `divisor` turns the raw number
// into degrees Celsius or rpm.
struct SensorKey
{
    QString id;
    double divisor = 1;

    bool operator==(const SensorKey &) const = default;
};

// A fan's current-speed key and its limit keys when it has them.
struct FanKeys
{
    SensorKey current;
    std::optional<SensorKey> min;
    std::optional<SensorKey> max;

    bool operator==(const FanKeys &) const = default;
};

// The sensors found once, then read on every pass.
struct ThermalSensorSet
{
    QList<SensorKey> cpu;
    QList<SensorKey> gpu;
    QList<SensorKey> battery; // raw battery values; the monitor converts them
    QList<FanKeys> fans;
};

// Where the thermal monitor's temperatures and fans come from. Used from one
// queue only.
class ThermalSensorSource
{
public:
    virtual ~ThermalSensorSource() = default;

    // The sensors this machine has; none when the sensors can't be reached
    // at all (the monitor tries again on its next pass).
    virtual std::optional<ThermalSensorSet> discover() = 0;
    // One sensor's current value; none when the read fails.
    virtual std::optional<double> read(const SensorKey &key) = 0;
};

// Linux sensors: hwmon chips (processor from coretemp, k10temp, zenpower and
// cpu_thermal; graphics from amdgpu, nouveau and radeon; fans from any chip),
// the processor's thermal zone where no hwmon chip gives it, and the
// batteries' power_supply temperature. A chip's sensors are known by the
// chip's name and its device's path: the hwmonN numbers are handed out again
// as chips come and go, and a key follows its chip to its new number.
class HwmonSensorSource final : public ThermalSensorSource
{
public:
    explicit HwmonSensorSource(SysRoot root = {});

    std::optional<ThermalSensorSet> discover() override;
    std::optional<double> read(const SensorKey &key) override;

private:
    // "<name>|<device path>" of the chip in an hwmon folder.
    QString chipOf(const QString &folder) const;
    // The hwmon folder the chip is in now; looks through them all again when
    // its last folder holds another chip.
    std::optional<QString> folderOf(const QString &chip);
    void findChips();

    SysRoot m_root;
    QHash<QString, QString> m_chipFolders; // chip → /sys/class/hwmon/hwmonN
};

} // namespace Orlicat
