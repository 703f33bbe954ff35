// The per-tick and per-refresh reads of the disk, USB and display monitors.
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"
#include "Platform/Storage/StorageSources.h"


#include <benchmark/benchmark.h>

using namespace Orlicat;

namespace {

SysRoot fixture(const char *name)
{
    return SysRoot(QStringLiteral(ORLICAT_FIXTURES_DIR "/") + QLatin1String(name));
}

// What every disk tick reads: /proc/diskstats with the /sys/block checks, and file-nr.
void BM_DiskTickThisMachine(benchmark::State &state)
{
    const SysRoot root;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DiskActivity::blockStorageStatistics(root));
        benchmark::DoNotOptimize(DiskActivity::openFiles(root));
    }
}
BENCHMARK(BM_DiskTickThisMachine);

void BM_DiskTickFixture(benchmark::State &state)
{
    const SysRoot root = fixture("disk-machine");
    for (auto _ : state)
        benchmark::DoNotOptimize(DiskActivity::blockStorageStatistics(root));
}
BENCHMARK(BM_DiskTickFixture);

// The external-volume read, every 4.5 s while a list is open.
void BM_ExternalVolumesThisMachine(benchmark::State &state)
{
    StorageSources sources;
    sources.space = std::make_shared<StatvfsSpaceSource>();
    sources.devices = std::make_shared<SysfsBlockDevices>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExternalVolumeList::externalVolumes(ExternalVolumeList::readMounts(sources)));
}
BENCHMARK(BM_ExternalVolumesThisMachine);

void BM_UsbScanFixture(benchmark::State &state)
{
    const SysRoot root = fixture("disk-usb");
    for (auto _ : state)
        benchmark::DoNotOptimize(USBDriveWatcher::scan(root));
}
BENCHMARK(BM_UsbScanFixture);

void BM_DrmConnectorsFixture(benchmark::State &state)
{
    const SysRoot root = fixture("disk-drm");
    for (auto _ : state)
        benchmark::DoNotOptimize(readDrmConnectors(root));
}
BENCHMARK(BM_DrmConnectorsFixture);

} // namespace
