#include "Monitors/Processes/NetworkUsageSampler.h"

#include <ctime>

namespace Orlicat {

NetworkUsageSampler::NetworkUsageSampler(ReadFunction read, UptimeFunction uptime, QObject *parent)
    : QObject(parent)
    , m_queue(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.nettop")))
    , m_read(read ? std::move(read) : ReadFunction(&NetworkUsage::read))
    , m_uptime(uptime ? std::move(uptime) : UptimeFunction(&NetworkUsageSampler::systemUptime))
{
}

// The queue finishes a read in flight before it goes; its result is then dropped.
NetworkUsageSampler::~NetworkUsageSampler() = default;

double NetworkUsageSampler::systemUptime()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void NetworkUsageSampler::sample(std::function<void()> completion)
{
    if (m_running)
        return;
    m_running = true;
    m_queue->async(
        this,
        [read = m_read, uptime = m_uptime] {
            auto sample = read();
            return std::make_pair(std::move(sample), uptime());
        },
        [this, completion = std::move(completion)](std::pair<std::optional<NetworkUsage::Sample>, double> result) {
            m_running = false;
            const bool ok = result.first.has_value();
            store(std::move(result.first), result.second);
            if (ok && completion)
                completion();
        });
}

void NetworkUsageSampler::store(std::optional<NetworkUsage::Sample> sample, double uptime)
{
    if (!sample) {
        // The last rates describe an interval that has ended: do not show them as live.
        m_rates.clear();
        return;
    }
    if (m_previous) {
        const auto deltas = NetworkUsage::deltas(m_previous->counters, *sample);
        m_rates = NetworkUsage::rates(deltas, uptime - m_previous->uptime);
        for (auto it = deltas.cbegin(); it != deltas.cend(); ++it) {
            NetworkUsage::Delta &total = m_deltas[it.key()];
            total.bytesIn += it->bytesIn;
            total.bytesOut += it->bytesOut;
        }
    }
    m_names.clear();
    for (auto it = sample->cbegin(); it != sample->cend(); ++it)
        m_names.insert(it.key(), it->name);
    m_previous = Previous{std::move(*sample), uptime};
}

QHash<qint32, NetworkUsage::Delta> NetworkUsageSampler::takeDeltas()
{
    return std::exchange(m_deltas, {});
}

void NetworkUsageSampler::reset()
{
    m_previous.reset();
    m_rates.clear();
    m_names.clear();
    m_deltas.clear();
}

} // namespace Orlicat
