#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// One entry of /sys/class/power_supply with the attributes it has, as the
// kernel prints them (micro-units, tenths of a degree for temperatures).
struct PowerSupply
{
    QString name;
    QHash<QString, QByteArray> attributes;

    std::optional<QByteArray> text(const QString &attribute) const;
    // None when missing or not a number.
    std::optional<double> number(const QString &attribute) const;

    bool operator==(const PowerSupply &) const = default;
};

// Where the battery monitor reads the power supplies from.
class PowerSupplyReader
{
public:
    virtual ~PowerSupplyReader() = default;
    // Every supply, in name order; empty when there are none.
    virtual QList<PowerSupply> read() const = 0;
};

// The kernel's power-supply class. Reads only the attributes the monitors use:
// each read of a battery attribute may ask the embedded controller.
class SysfsPowerSupplyReader final : public PowerSupplyReader
{
public:
    explicit SysfsPowerSupplyReader(SysRoot root = {});
    QList<PowerSupply> read() const override;

private:
    SysRoot m_root;
};

} // namespace Orlicat
