/*
 * Turns metrics into the text under which their samples are stored and looked up: the history
 * reads match these strings against the names in the metrics table. rawValue spells out the enum
 * cases, and the latency helpers build on it, first choosing the metric for the probe method and
 * then, for a single target, appending the host.
 */
#include "History/HistoryMetric.h"

#include "Monitors/Network/TCPProbe.h"

namespace Orlicat {

// A string here must stay as it is once samples are stored under it: reads find rows by this name
// and would miss the old ones under a new spelling.
QString rawValue(HistoryMetric metric)
{
    using M = HistoryMetric;
    switch (metric) {
    case M::cpu: return QStringLiteral("cpu");
    case M::cpuUser: return QStringLiteral("cpuUser");
    case M::cpuSystem: return QStringLiteral("cpuSystem");
    case M::memoryUsed: return QStringLiteral("memoryUsed");
    case M::memoryPressure: return QStringLiteral("memoryPressure");
    case M::latency: return QStringLiteral("latency");
    case M::packetLoss: return QStringLiteral("packetLoss");
    case M::diskRead: return QStringLiteral("diskRead");
    case M::diskWrite: return QStringLiteral("diskWrite");
    case M::networkDown: return QStringLiteral("networkDown");
    case M::networkUp: return QStringLiteral("networkUp");
    case M::gpu: return QStringLiteral("gpu");
    case M::gpuMemory: return QStringLiteral("gpuMemory");
    case M::battery: return QStringLiteral("battery");
    case M::batteryWatts: return QStringLiteral("batteryWatts");
    case M::diskFree: return QStringLiteral("diskFree");
    case M::memorySwap: return QStringLiteral("memorySwap");
    case M::thermalState: return QStringLiteral("thermalState");
    case M::gatewayLatency: return QStringLiteral("gatewayLatency");
    case M::dnsTime: return QStringLiteral("dnsTime");
    case M::latencyTCP: return QStringLiteral("latencyTCP");
    case M::wifiSignal: return QStringLiteral("wifiSignal");
    case M::cpuTemperature: return QStringLiteral("cpuTemperature");
    case M::gpuTemperature: return QStringLiteral("gpuTemperature");
    case M::fanSpeed: return QStringLiteral("fanSpeed");
    case M::batteryTemperature: return QStringLiteral("batteryTemperature");
    case M::systemPower: return QStringLiteral("systemPower");
    }
    // The switch has no default, so a compiler can warn about a case left out; a value outside the
    // enumeration ends here as an empty string.
    return {};
}

namespace HistoryMetrics {

HistoryMetric latency(LatencyMethod method)
{
    return method == LatencyMethod::tcp ? HistoryMetric::latencyTCP : HistoryMetric::latency;
}

QString latency(const QString &target, LatencyMethod method)
{
    // TCP and the host "router" give "latencyTCP:router", a key distinct from the plain
    // "latencyTCP".
    return rawValue(latency(method)) + QLatin1Char(':') + target;
}

} // namespace HistoryMetrics
} // namespace Orlicat
