#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

namespace Orlicat {

// Listens to udev's events of one subsystem (and device type) through a socket
// notifier on the thread it lives on. A burst of events gives one `changed()`,
// provided `matters` accepted at least one of its devices.
class UdevMonitor final : public QObject
{
    Q_OBJECT
public:
    using Filter = std::function<bool(udev_device *)>;

    // `devtype` may be null for every type of the subsystem.
    UdevMonitor(const char *subsystem, const char *devtype, Filter matters = {}, QObject *parent = nullptr);
    ~UdevMonitor() override;

    // Whether events can be received (udev and its netlink socket are there).
    bool isValid() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void changed();

private:
    void drain();

    struct Deleter
    {
        void operator()(udev *context) const;
        void operator()(udev_monitor *monitor) const;
    };
    std::unique_ptr<udev, Deleter> m_udev;
    std::unique_ptr<udev_monitor, Deleter> m_monitor;
    QSocketNotifier *m_notifier = nullptr;
    Filter m_matters;
};

} // namespace Orlicat
