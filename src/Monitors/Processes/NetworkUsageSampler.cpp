#include "Monitors/Processes/NetworkUsageSampler.h"

#include "Monitors/Processes/TcpFlowTracker.h"

#include "Core/SamplingTimer.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include <ctime>

namespace Orlicat {

namespace {

// A thread of its own for the tracker: its looks keep their pace (down to
// quickestPollMilliseconds while connections open) whatever the main thread
// and the pool are busy with, on a timer that needs the event loop such a
// thread runs and the pool's threads do not. A read given from outside has no
// looks and reads on the pool.
std::unique_ptr<SerialQueue> usageQueue(SerialQueue::Thread thread)
{
    return std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.netusage"), SerialQueue::Priority::Utility, thread);
}

} // namespace

// The tracker's samples and the looks between them. A look while nothing
// opens runs in the collector's pass; one that finds connections opening, or
// young sockets to follow, starts a single-shot timer on the queue's thread,
// started again after each look for the time that look asked for, until the
// looks slow to the idle pace and the pass has them again. The samples run in
// the pass too. Where the program beats more slowly than once a second, the
// timer keeps the idle pace as well, and the samples run on the queue. The
// lock keeps the tracker to one thread at a time.
class NetworkUsageSampler::Looks
{
public:
    explicit Looks(std::shared_ptr<TcpFlowTracker> tracker)
        : m_tracker(std::move(tracker))
    {
    }

    // A sample, and the quick pace it leaves the looks at (none: at rest).
    struct Taken
    {
        std::optional<NetworkUsage::Sample> sample;
        double uptime = 0;
        std::optional<int> quick;
    };

    // In a pass: the sample waits for a quick look under way, never the reverse.
    Taken take(const UptimeFunction &uptime)
    {
        const std::lock_guard lock(m_mutex);
        Taken taken;
        taken.sample = m_tracker->take();
        taken.uptime = uptime();
        taken.quick = quickPace(m_tracker->look());
        return taken;
    }

    // In a pass: one look, unless the quick pace has them or the tracker is
    // busy on the queue; the quick pace it asks for, in milliseconds.
    std::optional<int> lookInPass()
    {
        const std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock() || m_quick)
            return std::nullopt;
        // The next comes with the next pass: what falls due before then is followed now.
        return quickPace(m_tracker->look(idlePollMilliseconds / 1000.0));
    }

    // Whether the queue's timer has the looks: the pass need not look.
    bool isQuick() const { return m_quick; }

    // On the queue's thread, where the timer lives.
    void quicken(int milliseconds)
    {
        if (!m_timer) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setSingleShot(true);
            QObject::connect(m_timer.get(), &QTimer::timeout, [this] { look(); });
        }
        m_quick = true;
        if (!m_timer->isActive() || m_timer->remainingTime() > milliseconds)
            start(milliseconds);
    }

    // On the queue's thread: no pass comes each second, so the looks at rest
    // keep a second of their own.
    void keepIdlePace()
    {
        m_idlePace = true;
        quicken(idlePollMilliseconds);
        m_quick = false;
    }

    // On the queue's thread.
    void stop()
    {
        m_timer.reset();
        m_quick = false;
        m_idlePace = false;
    }

private:
    static std::optional<int> quickPace(const std::optional<TcpFlowTracker::Look> &look)
    {
        if (!look || look->atRest)
            return std::nullopt;
        return std::clamp(int(look->nextLookSeconds * 1000.0 + 0.5), quickestPollMilliseconds, idlePollMilliseconds);
    }

    void look()
    {
        std::optional<int> quick;
        {
            const std::lock_guard lock(m_mutex);
            quick = quickPace(m_tracker->look());
        }
        // A failed look, or one at rest, hands the looks back to the pass.
        m_quick = quick.has_value();
        if (quick || m_idlePace)
            start(quick.value_or(idlePollMilliseconds));
    }

    void start(int milliseconds)
    {
        // At rest, on the second's boundary: the program wakes once for this and its other timers.
        m_timer->setTimerType(milliseconds < idlePollMilliseconds ? Qt::PreciseTimer
                                                                  : samplingTimerType(idlePollMilliseconds));
        m_timer->start(milliseconds);
    }

    std::mutex m_mutex;
    const std::shared_ptr<TcpFlowTracker> m_tracker; // under m_mutex
    std::atomic_bool m_quick = false;
    bool m_idlePace = false;         // the queue's thread only
    std::unique_ptr<QTimer> m_timer; // the queue's thread only
};

NetworkUsageSampler::NetworkUsageSampler(ReadFunction read, UptimeFunction uptime, QObject *parent)
    : QObject(parent)
    , m_queue(usageQueue(read ? SerialQueue::Thread::Pooled : SerialQueue::Thread::Own))
    , m_read(std::move(read))
    , m_uptime(uptime ? std::move(uptime) : UptimeFunction([] { return systemUptime(); }))
{
    if (!m_read)
        follow(std::make_shared<TcpFlowTracker>(TcpFlowTracker::Closes::heard));
}

NetworkUsageSampler::NetworkUsageSampler(std::shared_ptr<TcpFlowTracker> tracker, QObject *parent)
    : QObject(parent)
    , m_queue(usageQueue(SerialQueue::Thread::Own))
    , m_uptime([] { return systemUptime(); })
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
    m_looks = std::make_shared<Looks>(std::move(tracker));
}

void NetworkUsageSampler::quicken(std::optional<int> milliseconds)
{
    // Connections open: the quick looks go on the queue's thread, which the main thread never holds up.
    if (milliseconds && m_looking)
        m_queue->async(m_looks, [](Looks &looks, int quick) { looks.quicken(quick); }, *milliseconds);
}

void NetworkUsageSampler::startLooks()
{
    if (!m_looks || m_looking)
        return;
    m_looking = true;
    // The looks at rest ride the pass when the program's beats come every
    // second anyway; at slower ones a beat of their own would wake it more.
    const Collector *collector = Collector::shared();
    m_inThePass = !collector || (collector->beatMilliseconds() > 0
                                 && idlePollMilliseconds % collector->beatMilliseconds() == 0);
    if (!m_inThePass) {
        m_queue->async(m_looks, [](Looks &looks) { looks.keepIdlePace(); });
        return;
    }
    m_beatLooks.start(idlePollMilliseconds / 1000.0, [this] {
        // A sample looks as well.
        if (m_wanted) {
            take(*std::exchange(m_wanted, std::nullopt));
            return;
        }
        if (m_looks->isQuick())
            return;
        m_beatLooks.async(
            this, m_looks, [](Looks &looks) { return looks.lookInPass(); },
            [this](std::optional<int> quick) { quicken(quick); });
    });
}

void NetworkUsageSampler::stopLooks()
{
    if (!m_looking)
        return;
    m_looking = false;
    m_beatLooks.stop();
    if (m_wanted) {
        m_wanted.reset();
        m_running = false;
    }
    m_queue->async(m_looks, [](Looks &looks) { looks.stop(); });
}

bool NetworkUsageSampler::isLookingQuickly() const
{
    return m_looks && m_looks->isQuick();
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
    if (m_looks) {
        startLooks();
        if (m_inThePass) {
            // At the next beat, with its other reads: the queue's thread
            // sleeps, and the pass is one the beat makes anyway.
            m_wanted = std::move(completion);
            return;
        }
        m_queue->async(
            this, m_looks, [](Looks &looks, const UptimeFunction &uptime) { return looks.take(uptime); },
            [this, completion = std::move(completion)](Looks::Taken taken) {
                finish(std::move(taken.sample), taken.uptime, completion);
                quicken(taken.quick);
            },
            m_uptime);
        return;
    }
    m_queue->async(
        this,
        [read = m_read, uptime = m_uptime] {
            auto sample = read();
            return std::make_pair(std::move(sample), uptime());
        },
        [this, completion = std::move(completion)](std::pair<std::optional<NetworkUsage::Sample>, double> result) {
            finish(std::move(result.first), result.second, completion);
        });
}

void NetworkUsageSampler::take(std::function<void()> completion)
{
    m_beatLooks.async(
        this, m_looks, [](Looks &looks, const UptimeFunction &uptime) { return looks.take(uptime); },
        [this, completion = std::move(completion)](Looks::Taken taken) {
            finish(std::move(taken.sample), taken.uptime, completion);
            quicken(taken.quick);
        },
        m_uptime);
}

void NetworkUsageSampler::finish(std::optional<NetworkUsage::Sample> sample, double uptime,
                                 const std::function<void()> &completion)
{
    m_running = false;
    const bool ok = sample.has_value();
    store(std::move(sample), uptime);
    if (ok && completion)
        completion();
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
