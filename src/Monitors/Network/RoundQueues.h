#pragma once

#include "Readings/NetworkMonitorTypes.h"

#include <QList>
#include <QMap>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace Orlicat {

class AbandonableQueue;

// Runs rounds of pings on overlapping queues (round n on queue n modulo their
// number) and hands their results back on the main thread in the order the
// rounds started.
class RoundQueues final
{
public:
    using Work = std::function<QList<CycleResult>()>;
    using Apply = std::function<void(const QList<CycleResult> &results, quint64 round)>;

    RoundQueues();
    ~RoundQueues();

    // Starts a round; `apply` runs once it and every earlier round are back, unless `context` is gone.
    void run(QObject *context, Work work, Apply apply);
    quint64 started() const { return m_started; }
    const std::vector<std::unique_ptr<AbandonableQueue>> &queues() const { return m_queues; }

private:
    std::vector<std::unique_ptr<AbandonableQueue>> m_queues;
    quint64 m_started = 0;
    quint64 m_applied = 0;
    // Rounds arrived ahead of an earlier one, ready to apply.
    QMap<quint64, std::function<void()>> m_arrived;
};

} // namespace Orlicat
