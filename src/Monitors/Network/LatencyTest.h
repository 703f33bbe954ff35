#pragma once

#include "Readings/NetworkMonitorTypes.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class NetworkLink;
class NetworkProbes;
class PingRounds;
class AbandonableQueue;

// Sends `count` probes to `host` by `method`, 0.2 s apart, and gives the answered
// latencies in order of arrival. `progress` hears the number of probes done after
// each one; a set `abandoned` ends the burst early. Blocks its thread.
QList<double> runLatencyTest(const NetworkProbes &probes, const QString &host, LatencyMethod method,
                             std::uint16_t sequence, int count, const std::function<void(int done)> &progress,
                             const std::atomic_bool &abandoned);

// The summary of a test's samples; its `date` is left for the caller.
LatencyTestResult latencySummary(const QString &host, int sent, const QList<double> &samples,
                                 LatencyMethod method);

// The detailed latency test: a burst of probes to the first ping target, with
// its progress and summary. Lives on the main thread; the burst runs on its own queue.
class DetailedLatencyTest final : public QObject
{
    Q_OBJECT

public:
    DetailedLatencyTest(const Clock &clock, const NetworkLink &link, const PingRounds &pings,
                        std::shared_ptr<const NetworkProbes> probes, std::shared_ptr<std::atomic_bool> abandoned,
                        QObject *parent = nullptr);
    ~DetailedLatencyTest() override;

    std::optional<int> progress() const { return m_progress; }
    std::optional<LatencyTestResult> result() const { return m_result; }
    // Sends `count` probes to the first target, unless a test runs or the link is down.
    void run(int count);
    AbandonableQueue &queue() const { return *m_queue; }

Q_SIGNALS:
    void progressChanged();
    void resultChanged();

private:
    void finish(const LatencyTestResult &result);

    const Clock &m_clock;
    const NetworkLink &m_link;
    const PingRounds &m_pings;
    std::shared_ptr<const NetworkProbes> m_probes;
    std::shared_ptr<std::atomic_bool> m_abandoned;
    std::optional<int> m_progress;
    std::optional<LatencyTestResult> m_result;
    std::unique_ptr<AbandonableQueue> m_queue;
};

} // namespace Orlicat
