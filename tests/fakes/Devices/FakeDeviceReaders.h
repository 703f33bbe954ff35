/*
 * Stands in for the device readers with values that a test can swap while other threads read.
 * set() replaces the whole set of values under a mutex, and each read copies from it under the
 * same mutex, so a reader gets the old values or the new ones, never a mixture. The counters and
 * flags are atomics outside that lock.
 */
#pragma once

#include "Platform/Devices/DeviceReaders.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace Orlicat {

// Device readings set by the test; counts the reads and remembers the audio
// list handed to the Bluetooth reader. Any thread may read.
class FakeDeviceReaders final : public DeviceReaders
{
public:
    struct Values
    {
        QList<AudioDevice> audio;
        QList<USBDevice> usb;
        QList<BluetoothDevice> bluetooth;
        QList<VolumeInfo> volumes;
        std::optional<WiFiLink> wifi;
    };

    void set(Values values)
    {
        const std::lock_guard lock(m_mutex);
        m_values = std::move(values);
    }

    QList<AudioDevice> readAudio() const override
    {
        noteThread();
        // Counted before the wait, so a test can see that a stalled read has begun. The mutex is
        // not held while waiting, so set() still works and the read returns what is set when it
        // resumes.
        ++audioReads;
        // A service that answers only when the test lets it.
        while (stalled)
            QThread::msleep(5);
        return values().audio;
    }
    QList<USBDevice> readUSB() const override
    {
        ++usbReads;
        return values().usb;
    }
    QList<BluetoothDevice> readBluetooth(const QList<AudioDevice> &audio) const override
    {
        ++bluetoothReads;
        const std::lock_guard lock(m_mutex);
        audioGivenToBluetooth = audio;
        return m_values.bluetooth;
    }
    QList<VolumeInfo> readVolumes() const override
    {
        ++volumeReads;
        return values().volumes;
    }
    std::optional<WiFiLink> readWiFi() const override
    {
        noteThread();
        ++wifiReads;
        return values().wifi;
    }

    mutable std::atomic<int> audioReads = 0;
    mutable std::atomic<int> usbReads = 0;
    mutable std::atomic<int> bluetoothReads = 0;
    mutable std::atomic<int> volumeReads = 0;
    mutable std::atomic<int> wifiReads = 0;
    mutable std::atomic<bool> readOnMainThread = false;
    std::atomic<bool> stalled = false;
    mutable QList<AudioDevice> audioGivenToBluetooth;

private:
    Values values() const
    {
        const std::lock_guard lock(m_mutex);
        return m_values;
    }
    void noteThread() const
    {
        // Needs a living application object. Nothing here clears the flag, so one audio or Wi-Fi
        // read on the main thread leaves it true.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            readOnMainThread = true;
    }

    mutable std::mutex m_mutex;
    Values m_values;
};

} // namespace Orlicat
