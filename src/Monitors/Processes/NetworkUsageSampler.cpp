#include "Monitors/Processes/NetworkUsageSampler.h"

#include "Monitors/Processes/TcpFlowTracker.h"

#include <QTimer>

#include <ctime>

namespace Orlicat {

// Looks at the sockets between samples. Made on the main thread, then used on
// the sampler's queue only: its timer is made, runs and is dropped there.
class NetworkUsageSampler::Poller
{
public:
    explicit Poller(PollFunction poll)
        : m_poll(std::move(poll))
    {
    }

    void start()
    {
        if (m_timer)
            return;
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::CoarseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { look(); });
        m_timer->start(activePollMilliseconds);
    }

    void stop() { m_timer.reset(); }

private:
    void look()
    {
        const std::optional<bool> moved = m_poll();
        m_timer->start(moved.value_or(false) ? activePollMilliseconds : idlePollMilliseconds);
    }

    PollFunction m_poll;
    std::unique_ptr<QTimer> m_timer;
};

namespace {

// The poller's timer lives on the queue's thread and needs its event loop:
// a thread of its own, not a pooled one.
std::unique_ptr<SerialQueue> usageQueue()
{
    return std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.netusage"), SerialQueue::Priority::Utility,
                                         SerialQueue::Thread::Own);
}

} // namespace

NetworkUsageSampler::NetworkUsageSampler(ReadFunction read, UptimeFunction uptime, QObject *parent)
    : QObject(parent)
    , m_queue(usageQueue())
    , m_read(std::move(read))
    , m_uptime(uptime ? std::move(uptime) : UptimeFunction(&NetworkUsageSampler::systemUptime))
{
    if (!m_read)
        follow(std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::heard));
}

NetworkUsageSampler::NetworkUsageSampler(std::shared_ptr<TcpFlowTracker> tracker, QObject *parent)
    : QObject(parent)
    , m_queue(usageQueue())
    , m_uptime(&NetworkUsageSampler::systemUptime)
{
    follow(std::move(tracker));
}

// The queue finishes a read in flight and drops the poller's timer before it
// goes; the read's result is then dropped.
NetworkUsageSampler::~NetworkUsageSampler()
{
    if (m_poller)
        m_queue->async([poller = m_poller] { poller->stop(); });
}

void NetworkUsageSampler::follow(std::shared_ptr<TcpFlowTracker> tracker)
{
    m_read = [tracker] { return tracker->take(); };
    m_poller = std::make_shared<Poller>([tracker] { return tracker->poll(); });
}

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
    if (m_poller && !m_polling) {
        m_polling = true;
        m_queue->async([poller = m_poller] { poller->start(); });
    }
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
    if (m_polling) {
        m_polling = false;
        m_queue->async([poller = m_poller] { poller->stop(); });
    }
    m_previous.reset();
    m_rates.clear();
    m_names.clear();
    m_deltas.clear();
}

} // namespace Orlicat
