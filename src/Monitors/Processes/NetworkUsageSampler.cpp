#include "Monitors/Processes/NetworkUsageSampler.h"

#include "Monitors/Processes/TcpFlowTracker.h"

#include "Core/SamplingTimer.h"

#include <QTimer>

#include <algorithm>

#include <ctime>

namespace Orlicat {

namespace {

// A thread of its own for the tracker: its looks keep their pace whatever the
// main thread and the pool are busy with. A read given from outside has no
// looks and reads on the pool.
std::unique_ptr<SerialQueue> usageQueue(SerialQueue::Thread thread)
{
    return std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.netusage"), SerialQueue::Priority::Utility, thread);
}

} // namespace

// The looks between samples, on the queue's thread: a single-shot timer there,
// started again after each look for the time that look asked for.
class NetworkUsageSampler::Looks
{
public:
    explicit Looks(PollFunction poll)
        : m_poll(std::move(poll))
    {
    }

    void start()
    {
        if (m_timer)
            return;
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { look(); });
        wait(idlePollMilliseconds);
    }

    // On the queue's thread, where the timer lives.
    void stop() { m_timer.reset(); }

private:
    void look()
    {
        const std::optional<double> next = m_poll();
        wait(next ? std::clamp(int(*next * 1000.0 + 0.5), quickestPollMilliseconds, idlePollMilliseconds)
                  : idlePollMilliseconds);
    }

    void wait(int milliseconds)
    {
        // Idle, on the second's boundary: the program wakes once for this and its other timers.
        m_timer->setTimerType(milliseconds < idlePollMilliseconds ? Qt::PreciseTimer
                                                                  : samplingTimerType(idlePollMilliseconds));
        m_timer->start(milliseconds);
    }

    PollFunction m_poll;
    std::unique_ptr<QTimer> m_timer;
};

NetworkUsageSampler::NetworkUsageSampler(ReadFunction read, UptimeFunction uptime, QObject *parent)
    : QObject(parent)
    , m_queue(usageQueue(read ? SerialQueue::Thread::Pooled : SerialQueue::Thread::Own))
    , m_read(std::move(read))
    , m_uptime(uptime ? std::move(uptime) : UptimeFunction(&NetworkUsageSampler::systemUptime))
{
    if (!m_read)
        follow(std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::heard));
}

NetworkUsageSampler::NetworkUsageSampler(std::shared_ptr<TcpFlowTracker> tracker, QObject *parent)
    : QObject(parent)
    , m_queue(usageQueue(SerialQueue::Thread::Own))
    , m_uptime(&NetworkUsageSampler::systemUptime)
{
    follow(std::move(tracker));
}

// The queue finishes a read in flight, and the looks' stop, before it goes; the result is then dropped.
NetworkUsageSampler::~NetworkUsageSampler()
{
    stopLooks();
}

void NetworkUsageSampler::follow(std::shared_ptr<TcpFlowTracker> tracker)
{
    m_read = [tracker] { return tracker->take(); };
    m_looks = std::make_shared<Looks>([tracker]() -> std::optional<double> {
        const auto look = tracker->look();
        return look ? std::optional<double>(look->nextLookSeconds) : std::nullopt;
    });
}

void NetworkUsageSampler::stopLooks()
{
    if (!m_looking)
        return;
    m_looking = false;
    m_queue->async(m_looks, [](Looks &looks) { looks.stop(); });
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
    if (m_looks && !m_looking) {
        m_looking = true;
        m_queue->async(m_looks, [](Looks &looks) { looks.start(); });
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
    stopLooks();
    m_previous.reset();
    m_rates.clear();
    m_names.clear();
    m_deltas.clear();
}

} // namespace Orlicat
