#pragma once

#include "Settings/SettingsEnums.h"

#include <QString>

#include <array>

namespace Orlicat {

enum class LatencyMethod;

// The keys under which the heartbeat records metric samples; stored by raw
// value (the case name).
enum class HistoryMetric {
    cpu, cpuUser, cpuSystem, memoryUsed, memoryPressure, latency, packetLoss, diskRead, diskWrite,
    networkDown, networkUp, gpu, gpuMemory, battery, batteryWatts, diskFree, memorySwap, thermalState,
    gatewayLatency, dnsTime, latencyTCP, wifiSignal, cpuTemperature, gpuTemperature, fanSpeed,
    batteryTemperature, systemPower,
};

template <>
constexpr auto allCases<HistoryMetric>()
{
    using M = HistoryMetric;
    return std::array{M::cpu,            M::cpuUser,        M::cpuSystem,      M::memoryUsed,
                      M::memoryPressure, M::latency,        M::packetLoss,     M::diskRead,
                      M::diskWrite,      M::networkDown,    M::networkUp,      M::gpu,
                      M::gpuMemory,      M::battery,        M::batteryWatts,   M::diskFree,
                      M::memorySwap,     M::thermalState,   M::gatewayLatency, M::dnsTime,
                      M::latencyTCP,     M::wifiSignal,     M::cpuTemperature, M::gpuTemperature,
                      M::fanSpeed,       M::batteryTemperature, M::systemPower};
}

QString rawValue(HistoryMetric metric);

namespace HistoryMetrics {
// The metric of the first target's latency measured by `method`: `latency`
// over ICMP, `latencyTCP` over TCP.
HistoryMetric latency(LatencyMethod method);
// The per-target latency key: that metric's raw value, ':' and the host.
QString latency(const QString &target, LatencyMethod method);
} // namespace HistoryMetrics

} // namespace Orlicat
