#pragma once

#include "Core/AbandonableQueue.h"
#include "Platform/SysRoot.h"
#include "Platform/Usb/UsbEventSource.h"
#include "Readings/USBDrive.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class UsbEventSource;

// Keeps the list of plugged-in USB storage devices, rescanning after hot-plug events.
class USBDriveWatcher final : public QObject
{
    Q_OBJECT
public:
    using Scanner = QueueWork::OwnedCall<QList<USBDrive>()>;

    // `source` defaults to udev; `scanner` to a scan of `root`'s sysfs.
    // Events within `coalesceDelay` seconds of the first cause one scan.
    explicit USBDriveWatcher(std::unique_ptr<UsbEventSource> source = nullptr, SysRoot root = {},
                             double coalesceDelay = 0.5, Scanner scanner = {}, QObject *parent = nullptr);
    ~USBDriveWatcher() override;

    const QList<USBDrive> &drives() const { return m_drives; }
    bool isRunning() const { return m_running; }

    // Listens for events and scans at once. Does nothing while running.
    void start();
    // Stops listening and empties the list; a scan in flight is not published.
    void stop();

    // The USB storage devices in `root`'s /sys/bus/usb/devices, sorted by name.
    static QList<USBDrive> scan(const SysRoot &root);
    // Mb/s for a sysfs "speed" text; none for a value outside the USB speeds.
    static std::optional<double> linkSpeed(const QByteArray &text);

private:
    void scheduleScan(double delay);

    std::unique_ptr<UsbEventSource> m_source;
    Scanner m_scanner;
    double m_coalesceDelay;
    QList<USBDrive> m_drives;
    bool m_running = false;
    bool m_scanPending = false;
    AbandonableQueue m_queue;
};

} // namespace Orlicat
