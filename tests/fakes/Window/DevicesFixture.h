/*
 * Wires the battery, disk, drive, display and device monitors to fakes that share one clock and
 * one temporary folder. Most members are built by their own initialisers; the disk monitor waits
 * for the constructor body, where its sources are put together. A test changes what the device
 * monitor sees through the kept reader handle.
 */
#pragma once

#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"
#include "fakes/Devices/FakeDeviceReaders.h"
#include "fakes/Display/FakeScreenSource.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/FakePowerSources.h"
#include "fakes/Storage/FakeStorage.h"
#include "fakes/Usb/FakeUsbEventSource.h"

#include <QTemporaryDir>

#include <memory>

namespace Orlicat {

// The monitors the devices page reads, on fakes: nothing of the real
// machine is read, and the device readers answer what the test sets.
struct DevicesFixture
{
    DevicesFixture()
    {
        StorageSources sources;
        sources.root = SysRoot(dir.path());
        sources.space = std::make_shared<FakeFileSystemSpace>();
        sources.devices = std::make_shared<FakeBlockDevices>();
        // The health reader answers with an empty optional, so no SSD health is supplied.
        disk = std::make_unique<DiskMonitor>(clock, sources, [] { return std::optional<SSDHealth>(); });
    }

    // Members are initialised in this order and destroyed in reverse: the folder and clock must
    // stay above the monitors built from them.
    QTemporaryDir dir;
    FakeClock clock;
    std::shared_ptr<FakeDeviceReaders> readers = std::make_shared<FakeDeviceReaders>();
    DeviceMonitor devices{readers};
    const std::shared_ptr<FakePowerSupplyReader> supplies = std::make_shared<FakePowerSupplyReader>();
    BatteryMonitor battery{supplies, nullptr, nullptr, [] { return std::optional<QList<AccessoryBattery>>(); }, clock};
    std::unique_ptr<DiskMonitor> disk;
    USBDriveWatcher drives{
        std::make_unique<FakeUsbEventSource>(), SysRoot(dir.path()), 0.0, [] { return QList<USBDrive>(); }};
    DisplayMonitor displays{std::make_unique<FakeScreenSource>(), SysRoot(dir.path())};
};

} // namespace Orlicat
