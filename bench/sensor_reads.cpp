// The cost of one sampling step of each sensor reader, on fixture trees
// copied from real machines: what the monitors pay per tick.
#include "Monitors/System/AccessoryBattery.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Platform/Graphics/GPUStatistics.h"
#include "Platform/Power/PowerSupplies.h"
#include "Platform/Thermal/ThermalSensors.h"
#include "Platform/Thermal/ThermalState.h"

#include <benchmark/benchmark.h>

using namespace Orlicat;

namespace {

SysRoot fixture(const char *name)
{
    return SysRoot(QStringLiteral(ORLICAT_FIXTURES_DIR "/") + QString::fromLatin1(name));
}

void BM_ThermalSensorPass(benchmark::State &state)
{
    HwmonSensorSource source(fixture("sensors-amd-desktop"));
    const auto set = source.discover();
    for (auto _ : state)
        benchmark::DoNotOptimize(ThermalMonitor::read(source, *set));
}
BENCHMARK(BM_ThermalSensorPass);

void BM_ThermalSensorDiscovery(benchmark::State &state)
{
    HwmonSensorSource source(fixture("sensors-intel-laptop"));
    for (auto _ : state)
        benchmark::DoNotOptimize(source.discover());
}
BENCHMARK(BM_ThermalSensorDiscovery);

void BM_ThermalState(benchmark::State &state)
{
    ThermalZoneStateSource source(fixture("sensors-intel-laptop"));
    for (auto _ : state)
        benchmark::DoNotOptimize(source.current());
}
BENCHMARK(BM_ThermalState);

void BM_BatterySample(benchmark::State &state)
{
    const SysfsPowerSupplyReader reader(fixture("sensors-battery-charging"));
    for (auto _ : state) {
        const QList<PowerSupply> supplies = reader.read();
        benchmark::DoNotOptimize(PowerSourceReading::fromSupplies(supplies));
        benchmark::DoNotOptimize(adapterWattsFromSupplies(supplies));
        benchmark::DoNotOptimize(extrasFromSupplies(supplies));
    }
}
BENCHMARK(BM_BatterySample);

void BM_GPUSample(benchmark::State &state)
{
    const DrmGPUStatisticsSource source(fixture("sensors-drm"));
    for (auto _ : state)
        benchmark::DoNotOptimize(source.accelerators());
}
BENCHMARK(BM_GPUSample);

void BM_AccessoryParse(benchmark::State &state)
{
    QString text = QStringLiteral("Now drawing from 'AC Power'\n");
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral(" -Accessory %1 (id=%1)\t%2%; discharging; present: true\n").arg(i).arg(10 * i);
    for (auto _ : state)
        benchmark::DoNotOptimize(AccessoryBatteries::parse(text));
}
BENCHMARK(BM_AccessoryParse);

} // namespace

