#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace Orlicat {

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

    bool isWatching() const { return m_notifier != nullptr; }

private:
    void drain();

    struct UdevDeleter
    {
        void operator()(udev *context) const;
        void operator()(udev_monitor *monitor) const;
    };
    std::unique_ptr<udev, UdevDeleter> m_udev;
    std::unique_ptr<udev_monitor, UdevDeleter> m_monitor;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Orlicat
