#pragma once

#include <QObject>

namespace Orlicat {

class UdevMonitor;

// Tells when a power supply changed (plugged, unplugged, charge steps).
class PowerSupplyEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// The kernel's power_supply uevents through a libudev monitor. Without udev
// (or its netlink socket) it never signals and the timer alone drives sampling.
class UdevPowerSupplyEvents final : public PowerSupplyEvents
{
    Q_OBJECT

public:
    explicit UdevPowerSupplyEvents(QObject *parent = nullptr);
    ~UdevPowerSupplyEvents() override;

    bool isWatching() const;

private:
    UdevMonitor *m_monitor = nullptr;
};

} // namespace Orlicat
