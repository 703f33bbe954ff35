#pragma once

#include "Core/Collector.h"
#include "Core/SerialQueue.h"
#include "Monitors/Processes/NetworkUsage.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class TcpFlowTracker;

// Takes per-process network samples off the main thread, one at a time (in
// the collector's pass; a read given from outside on a queue), and turns each
// new one into per-process deltas and rates against the last. Between samples
// it keeps looking at the sockets, so that what a connection moves before it
// closes is counted: once a second in the collector's pass while nothing
// opens (the sampler's thread sleeps then; at beats slower than a second, on
// the sampler's thread, samples too), and at a quicker pace on the
// sampler's thread, on a timer of its own, while connections open or young
// ones move; no quick look waits for the main thread, which a busy machine delays.
// Fields are read and written on the main thread only.
class NetworkUsageSampler final : public QObject
{
    Q_OBJECT
public:
    using ReadFunction = QueueWork::OwnedCall<std::optional<NetworkUsage::Sample>()>;
    using UptimeFunction = QueueWork::OwnedCall<double()>;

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

    // Starts a sample unless one is running (of the sockets: at the next
    // beat); `completion` runs on the main thread after a successful sample
    // has been stored.
    void sample(std::function<void()> completion = {});
    QHash<qint32, NetworkUsage::Delta> takeDeltas();
    void reset();

    const QHash<qint32, NetworkUsage::Rate> &rates() const { return m_rates; }
    const QHash<qint32, QString> &names() const { return m_names; }
    bool isRunning() const { return m_running; }
    // Whether the looks go at a quick pace, connections having opened or
    // closed lately; otherwise they come once a second.
    bool isLookingQuickly() const;

    // Seconds since boot, suspend included (CLOCK_BOOTTIME).
    static double systemUptime();

private:
    struct Previous
    {
        NetworkUsage::Sample counters;
        double uptime = 0;
    };
    class Looks;

    void follow(std::shared_ptr<TcpFlowTracker> tracker);
    void startLooks();
    void quicken(std::optional<int> milliseconds);
    void take(std::function<void()> completion);
    void finish(std::optional<NetworkUsage::Sample> sample, double uptime, const std::function<void()> &completion);
    void store(std::optional<NetworkUsage::Sample> sample, double uptime);
    void stopLooks();

    QHash<qint32, NetworkUsage::Rate> m_rates;
    QHash<qint32, QString> m_names;
    QHash<qint32, NetworkUsage::Delta> m_deltas;
    std::unique_ptr<SerialQueue> m_queue;
    bool m_running = false;
    std::optional<Previous> m_previous;
    ReadFunction m_read;
    UptimeFunction m_uptime;
    std::shared_ptr<Looks> m_looks; // none when samples are all there is
    bool m_looking = false;         // looks go on between samples
    bool m_inThePass = false;       // the looks at rest ride the collector's pass
    std::optional<std::function<void()>> m_wanted; // a sample for the next beat, and its completion
    CollectedReads m_beatLooks{this};
};

} // namespace Orlicat
