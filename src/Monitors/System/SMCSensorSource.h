#pragma once

#include "Monitors/System/SMCClient.h"
#include "Platform/Thermal/ThermalSensors.h"

#include <QHash>

#include <functional>
#include <memory>

namespace Orlicat {

// Temperatures and fans from a System Management Controller: walks every key
// once to find the processor, graphics, battery and fan keys, then reads only
// those. Keeps its connection while it has a sensor set.
class SMCSensorSource final : public ThermalSensorSource
{
public:
    using Opener = std::function<std::unique_ptr<SMC>()>;

    explicit SMCSensorSource(Opener open = &SMC::open);

    std::optional<ThermalSensorSet> discover() override;
    std::optional<double> read(const SensorKey &key) override;

private:
    std::optional<double> keyValue(const QString &name, SMC::Key *found = nullptr);

    Opener m_open;
    std::unique_ptr<SMC> m_smc;
    QHash<QString, SMC::Key> m_keys; // by key name, the discovered ones
};

} // namespace Orlicat
