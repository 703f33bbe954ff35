#include "Monitors/Processes/NetworkUsageSampler.h"

#include "Monitors/Processes/TcpFlowTracker.h"

#include "Core/SamplingTimer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <ctime>

namespace Orlicat {

namespace {

std::unique_ptr<SerialQueue> usageQueue()
{
    return std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.netusage"), SerialQueue::Priority::Utility,
                                         SerialQueue::Thread::Gathered);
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

// The queue finishes a read or look in flight before it goes; the result is then dropped.
NetworkUsageSampler::~NetworkUsageSampler() = default;

void NetworkUsageSampler::follow(std::shared_ptr<TcpFlowTracker> tracker)
{
    m_read = [tracker] { return tracker->take(); };
    m_poll = [tracker]() -> std::optional<double> {
        const auto look = tracker->look();
        return look ? std::optional<double>(look->nextLookSeconds) : std::nullopt;
    };
    m_lookTimer = new QTimer(this);
    connect(m_lookTimer, &QTimer::timeout, this, &NetworkUsageSampler::look);
}

int NetworkUsageSampler::paceFor(int dueMilliseconds)
{
    // Sooner than due is safe (a look too many); later is not. A few paces
    // keep the same answer from needing a new one at every look.
    static constexpr int paces[] = {700, 500, 350, 250, 180, 130, 100, 70, 50, 35, 25, 18, 13};
    if (dueMilliseconds >= idlePollMilliseconds)
        return idlePollMilliseconds;
    for (const int pace : paces)
        if (pace <= dueMilliseconds)
            return pace;
    return quickestPollMilliseconds;
}

// While nothing is due sooner, the timer repeats every second, coarse: it
// fires with the program's other timers of whole seconds, in the same
// wake-up. Sooner, the timer keeps the pace the last answers asked for. A
// look whose answer keeps the pace sends nothing back: one hand-over per
// look, from this thread to the queue.
void NetworkUsageSampler::setPace(int pace, int firstMilliseconds)
{
    if (!m_polling)
        return;
    m_pace = pace;
    const bool quick = pace < idlePollMilliseconds;
    m_lookTimer->setSingleShot(quick);
    // Idle, on the second's boundary: a plain coarse timer drifts off it and wakes the program apart.
    m_lookTimer->setTimerType(quick ? Qt::PreciseTimer : samplingTimerType(idlePollMilliseconds));
    m_lookTimer->start(quick ? firstMilliseconds : idlePollMilliseconds);
}

void NetworkUsageSampler::look()
{
    if (!m_polling)
        return;
    // The next look at this pace, counted from this one's hand-over.
    if (m_pace < idlePollMilliseconds)
        m_lookTimer->start(m_pace);
    if (m_lookInFlight->exchange(true)) {
        // The look under way takes this one too, at once, on the queue.
        m_lookOwed->store(true);
        return;
    }
    m_lookOwed->store(false);
    const int look = ++m_looks;
    QElapsedTimer handedOver;
    handedOver.start();
    const QPointer<NetworkUsageSampler> self(this);
    m_queue->async([poll = m_poll, inFlight = m_lookInFlight, owed = m_lookOwed, pace = m_pace, self, look,
                    handedOver] {
        std::optional<double> next = poll();
        while (owed->exchange(false))
            next = poll();
        inFlight->store(false);
        const int due = next ? int(*next * 1000.0 + 0.5) : idlePollMilliseconds;
        const int wanted = paceFor(due);
        if (wanted == pace)
            return; // the timer already runs at this pace
        SerialQueue::postToMainThread([self, look, wanted, due, handedOver] {
            // A look handed over since answers for itself: this answer is older.
            if (self && self->m_looks == look)
                self->setPace(wanted, std::max(0, due - int(handedOver.elapsed())));
        });
    });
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
    if (m_poll && !m_polling) {
        m_polling = true;
        setPace(idlePollMilliseconds, idlePollMilliseconds);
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
        m_lookTimer->stop();
    }
    m_pace = idlePollMilliseconds;
    m_previous.reset();
    m_rates.clear();
    m_names.clear();
    m_deltas.clear();
}

} // namespace Orlicat
