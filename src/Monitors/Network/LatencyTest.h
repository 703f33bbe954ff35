#pragma once

#include "Monitors/Network/NetworkMonitorTypes.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace Orlicat {

class NetworkProbes;

// Sends `count` probes to `host` by `method`, 0.2 s apart, and gives the answered
// latencies in order of arrival. `progress` hears the number of probes done after
// each one; a set `abandoned` ends the burst early. Blocks its thread.
QList<double> runLatencyTest(const NetworkProbes &probes, const QString &host, LatencyMethod method,
                             std::uint16_t sequence, int count, const std::function<void(int done)> &progress,
                             const std::atomic_bool &abandoned);

// The summary of a test's samples; its `date` is left for the caller.
LatencyTestResult latencySummary(const QString &host, int sent, const QList<double> &samples,
                                 LatencyMethod method);

} // namespace Orlicat
