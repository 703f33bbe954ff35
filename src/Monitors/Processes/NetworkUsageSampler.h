#pragma once

#include "Core/SerialQueue.h"
#include "Monitors/Processes/NetworkUsage.h"

#include <QObject>

class QTimer;

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class TcpFlowTracker;

// Takes per-process network samples off the main thread, one at a time, and
// turns each new one into per-process deltas and rates against the last.
// Between samples it keeps looking at the sockets, so that what a connection
// moves before it closes is counted: a timer on the main thread hands each
// look to the sampler's pooled queue, once a second while nothing moves (on
// the second, with the program's other timers) and at a quicker pace while
// connections move; a look comes back only to change the pace. Fields are
// read and written on the main thread only.
class NetworkUsageSampler final : public QObject
{
    Q_OBJECT
public:
    using ReadFunction = std::function<std::optional<NetworkUsage::Sample>()>;
    using UptimeFunction = std::function<double()>;
    // One look between samples; the seconds until the next (none: the look failed).
    using PollFunction = std::function<std::optional<double>()>;

    // Time between two looks while nothing moves, and after a look that failed.
    static constexpr int idlePollMilliseconds = 1000;
    // The quickest pace of looks.
    static constexpr int quickestPollMilliseconds = 10;

    // `read` defaults to the samples of a TcpFlowTracker that hears closes
    // where it may, looked at between samples; `uptime` to the seconds since boot.
    explicit NetworkUsageSampler(ReadFunction read = {}, UptimeFunction uptime = {}, QObject *parent = nullptr);
    // Samples and looks of `tracker`, used on the sampler's queue only from now on.
    explicit NetworkUsageSampler(std::shared_ptr<TcpFlowTracker> tracker, QObject *parent = nullptr);
    ~NetworkUsageSampler() override;

    // Starts a sample unless one is running; `completion` runs on the main
    // thread after a successful sample has been stored.
    void sample(std::function<void()> completion = {});
    QHash<qint32, NetworkUsage::Delta> takeDeltas();
    void reset();

    const QHash<qint32, NetworkUsage::Rate> &rates() const { return m_rates; }
    const QHash<qint32, QString> &names() const { return m_names; }
    bool isRunning() const { return m_running; }

    // Seconds since boot, suspend included (CLOCK_BOOTTIME).
    static double systemUptime();

private:
    struct Previous
    {
        NetworkUsage::Sample counters;
        double uptime = 0;
    };
    void follow(std::shared_ptr<TcpFlowTracker> tracker);
    void store(std::optional<NetworkUsage::Sample> sample, double uptime);
    // The timer's interval for looks due in `dueMilliseconds`: the longest
    // pace that is not later; the second's when nothing is due sooner.
    static int paceFor(int dueMilliseconds);
    void setPace(int pace, int firstMilliseconds);
    void look();

    QHash<qint32, NetworkUsage::Rate> m_rates;
    QHash<qint32, QString> m_names;
    QHash<qint32, NetworkUsage::Delta> m_deltas;
    std::unique_ptr<SerialQueue> m_queue;
    bool m_running = false;
    std::optional<Previous> m_previous;
    ReadFunction m_read;
    UptimeFunction m_uptime;
    PollFunction m_poll; // run on the queue only; none when samples are all there is
    QTimer *m_lookTimer = nullptr;
    bool m_polling = false; // looks go on between samples
    int m_pace = idlePollMilliseconds; // between two looks, as the last answers asked
    // A look is on the queue: set here, cleared there.
    std::shared_ptr<std::atomic_bool> m_lookInFlight = std::make_shared<std::atomic_bool>(false);
    // A look came due while one was on the queue: that one takes it.
    std::shared_ptr<std::atomic_bool> m_lookOwed = std::make_shared<std::atomic_bool>(false);
    int m_looks = 0; // handed over so far: only the latest one's answer sets the pace
};

} // namespace Orlicat
