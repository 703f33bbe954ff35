#pragma once

#include "Monitors/Processes/AppNetworkUsage.h"
#include "Monitors/Processes/NetworkUsageSampler.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Orlicat {

// The network use of processes: the socket sampler, run at an interval of its
// own (it walks every TCP socket of the machine), and the bytes each
// application moved since the history recorder last took them. Main thread.
class ProcessNetworkUse
{
public:
    ProcessNetworkUse(NetworkUsageSampler::ReadFunction read, NetworkUsageSampler::UptimeFunction uptime,
                      double interval);
    ~ProcessNetworkUse();

    // Starts a sample at `now` (monotonic nanoseconds), once the interval has
    // passed since the last one started.
    void sampleIfDue(quint64 now);
    // The monitor stopped: the next cycle samples at once.
    void reset();

    // Adds the bytes counted since the last cycle to their applications: `owners`
    // maps a helper's pid to its application's, `app` names an application.
    void countAppBytes(const QHash<qint32, qint32> &owners, const NetworkUsage::AppLookup &app);
    // The bytes each application moved since the last call.
    QList<AppNetworkTotals::Usage> takeAppBytes();

    // The sampler whose last rates the cycles use.
    const NetworkUsageSampler &sampler() const { return *m_sampler; }

private:
    std::unique_ptr<NetworkUsageSampler> m_sampler;
    double m_interval = 10;
    std::optional<quint64> m_lastSample; // monotonic nanoseconds
    QHash<QString, AppNetworkTotals::Usage> m_appBytes;
    QList<QString> m_appOrder;
};

} // namespace Orlicat
