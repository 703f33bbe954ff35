/*
 * Spaces out the socket samples and adds the bytes they count to a running total per application.
 * In each cycle the monitor calls sampleIfDue and later countAppBytes; the totals grow until
 * takeAppBytes hands them over and empties them. A reset makes the next sample due at once but
 * leaves totals not yet taken.
 */
#include "Monitors/Processes/ProcessNetworkUse.h"

namespace Orlicat {

ProcessNetworkUse::ProcessNetworkUse(NetworkUsageSampler::ReadFunction read,
                                     NetworkUsageSampler::UptimeFunction uptime, double interval)
    : m_sampler(std::make_unique<NetworkUsageSampler>(std::move(read), std::move(uptime)))
    , m_interval(interval)
{
}

ProcessNetworkUse::~ProcessNetworkUse() = default;

void ProcessNetworkUse::sampleIfDue(quint64 now)
{
    // With an interval of 10, a sample at 5e9 makes the next due from 15e9. A `now` before the
    // last sample is due too, tested before the unsigned subtraction could wrap.
    if (!m_lastSample || now < *m_lastSample || double(now - *m_lastSample) / 1e9 >= m_interval) {
        m_lastSample = now;
        m_sampler->sample();
    }
}

void ProcessNetworkUse::reset()
{
    m_sampler->reset();
    m_lastSample.reset();
}

void ProcessNetworkUse::countAppBytes(const QHash<qint32, qint32> &owners, const NetworkUsage::AppLookup &app)
{
    const auto byApp = NetworkUsage::byApp(m_sampler->takeDeltas(), owners, app);
    for (auto it = byApp.cbegin(); it != byApp.cend(); ++it) {
        auto entry = m_appBytes.find(it.key());
        if (entry == m_appBytes.end()) {
            entry = m_appBytes.insert(it.key(), AppNetworkTotals::Usage{it.key(), it->name, 0, 0});
            // QHash keeps no order, so this list records the one in which applications first
            // appeared.
            m_appOrder.append(it.key());
        }
        entry->name = it->name;
        entry->bytesIn += it->bytesIn;
        entry->bytesOut += it->bytesOut;
    }
}

QList<AppNetworkTotals::Usage> ProcessNetworkUse::takeAppBytes()
{
    QList<AppNetworkTotals::Usage> result;
    result.reserve(m_appOrder.size());
    for (const QString &key : std::as_const(m_appOrder))
        result.append(m_appBytes.value(key));
    m_appBytes.clear();
    m_appOrder.clear();
    return result;
}

} // namespace Orlicat
