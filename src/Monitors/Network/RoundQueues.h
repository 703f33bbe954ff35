#pragma once

#include "Core/AbandonableQueue.h"
#include "Readings/NetworkMonitorTypes.h"

#include <QList>
#include <QMap>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace Orlicat {

// Runs rounds of pings on overlapping queues (round n on queue n modulo their
// number) and hands their results back on the main thread in the order the
// rounds started.
class RoundQueues final
{
public:
    using Apply = std::function<void(const QList<CycleResult> &results, quint64 round)>;
    // Whether a round back ahead of an earlier one is applied now rather than in its turn.
    using GoesFirst = std::function<bool(const QList<CycleResult> &results)>;

    RoundQueues();
    ~RoundQueues();

    // Starts a round of `work(values...)`; `apply` runs once it and every earlier round are back, unless
    // `context` is gone, or as soon as it is back while `goesFirst` says so (asked again whenever a round is applied).
    template <typename Work, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void run(QObject *context, Work work, Apply apply, GoesFirst goesFirst, Values... values)
    {
        const quint64 round = m_started++;
        m_queues[round % m_queues.size()]->async(context, work, arrival(round, std::move(apply), std::move(goesFirst)),
                                                  std::move(values)...);
    }
    quint64 started() const { return m_started; }
    const std::vector<std::unique_ptr<AbandonableQueue>> &queues() const { return m_queues; }

private:
    std::vector<std::unique_ptr<AbandonableQueue>> m_queues;
    quint64 m_started = 0;
    quint64 m_applied = 0;
    // A round arrived ahead of an earlier one: ready to apply, or applied already.
    struct Arrived
    {
        std::function<void()> apply;
        std::function<bool()> goesFirst;
        bool applied = false;
    };
    // Keeps a round's results until its turn comes.
    std::function<void(const QList<CycleResult> &)> arrival(quint64 round, Apply apply, GoesFirst goesFirst);
    void applyReady();
    QMap<quint64, Arrived> m_arrived;
};

} // namespace Orlicat
