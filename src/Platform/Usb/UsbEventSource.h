#pragma once

#include <QObject>

#include <memory>

namespace Orlicat {

class UdevMonitor;

// Tells when a USB mass-storage interface arrives or goes away.
class UsbEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts listening; false when events cannot be received.
    virtual bool start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void storageInterfaceChanged();
};

// Listens to udev's "usb" events through a socket notifier on the main thread.
class UdevUsbEventSource final : public UsbEventSource
{
    Q_OBJECT
public:
    explicit UdevUsbEventSource(QObject *parent = nullptr);
    ~UdevUsbEventSource() override;

    bool start() override;
    void stop() override;

private:
    std::unique_ptr<UdevMonitor> m_monitor;
};

} // namespace Orlicat
