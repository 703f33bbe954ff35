#pragma once

#include "Platform/Devices/AudioInventory.h"
#include "Platform/Devices/BluetoothInventory.h"
#include "Platform/Devices/USBInventory.h"
#include "Platform/Devices/VolumeInventory.h"
#include "Platform/Devices/WiFiLinkInventory.h"

#include <memory>

namespace Orlicat {

// The five readings of the device inventory. Each blocks briefly and runs
// off the main thread; a failure gives an empty list or no link.
class DeviceReaders
{
public:
    virtual ~DeviceReaders() = default;
    virtual QList<AudioDevice> readAudio() const = 0;
    virtual QList<USBDevice> readUSB() const = 0;
    virtual QList<BluetoothDevice> readBluetooth(const QList<AudioDevice> &audio) const = 0;
    virtual QList<VolumeInfo> readVolumes() const = 0;
    virtual std::optional<WiFiLink> readWiFi() const = 0;
};

// The real machine, or fixture trees and test buses.
class LinuxDeviceReaders final : public DeviceReaders
{
public:
    struct Sources
    {
        SysRoot root;
        std::shared_ptr<const SoundServer> soundServer;
        std::shared_ptr<const BluetoothServiceSource> bluetooth;
        StorageSources storage;
        std::shared_ptr<const WiFiRadioSource> wifi;
    };

    explicit LinuxDeviceReaders(Sources sources);
    // sysfs, libpulse, BlueZ and NetworkManager on the system bus, nl80211.
    static std::shared_ptr<LinuxDeviceReaders> system();

    QList<AudioDevice> readAudio() const override;
    QList<USBDevice> readUSB() const override;
    QList<BluetoothDevice> readBluetooth(const QList<AudioDevice> &audio) const override;
    QList<VolumeInfo> readVolumes() const override;
    std::optional<WiFiLink> readWiFi() const override;

private:
    Sources m_sources;
};

} // namespace Orlicat
