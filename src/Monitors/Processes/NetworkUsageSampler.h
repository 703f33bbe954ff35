#pragma once

#include "Core/SerialQueue.h"
#include "Monitors/Processes/NetworkUsage.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

// Takes per-process network samples off the main thread, one at a time, and
// turns each new one into per-process deltas and rates against the last.
// Fields are read and written on the main thread only.
class NetworkUsageSampler final : public QObject
{
    Q_OBJECT
public:
    using ReadFunction = std::function<std::optional<NetworkUsage::Sample>()>;
    using UptimeFunction = std::function<double()>;

    // `read` defaults to NetworkUsage::read, `uptime` to the seconds since boot.
    explicit NetworkUsageSampler(ReadFunction read = {}, UptimeFunction uptime = {}, QObject *parent = nullptr);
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
    void store(std::optional<NetworkUsage::Sample> sample, double uptime);

    QHash<qint32, NetworkUsage::Rate> m_rates;
    QHash<qint32, QString> m_names;
    QHash<qint32, NetworkUsage::Delta> m_deltas;
    std::unique_ptr<SerialQueue> m_queue;
    bool m_running = false;
    std::optional<Previous> m_previous;
    ReadFunction m_read;
    UptimeFunction m_uptime;
};

} // namespace Orlicat
