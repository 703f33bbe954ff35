#pragma once

#include "Platform/Power/PowerSaver.h"
#include "Platform/Power/PowerSupplies.h"
#include "Platform/Power/PowerSupplyEvents.h"

namespace Orlicat {

// Power supplies set by a test.
class FakePowerSupplyReader final : public PowerSupplyReader
{
public:
    QList<PowerSupply> supplies;
    mutable int reads = 0;

    QList<PowerSupply> read() const override
    {
        ++reads;
        return supplies;
    }
};

// Power saving switched by a test.
class FakePowerSaver final : public PowerSaverSource
{
public:
    bool on = false;
    bool isPowerSaver() const override { return on; }
    void set(bool value)
    {
        on = value;
        Q_EMIT changed();
    }
};

// Supply-change events sent by a test.
class FakePowerSupplyEvents final : public PowerSupplyEvents
{
public:
    void send() { Q_EMIT changed(); }
};

} // namespace Orlicat
