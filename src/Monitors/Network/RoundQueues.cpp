#include "Monitors/Network/RoundQueues.h"

#include "Core/AbandonableQueue.h"

namespace Orlicat {
namespace {

// Rounds in flight at once each have a queue.
constexpr int roundQueues = 8;

} // namespace

RoundQueues::RoundQueues()
{
    for (int i = 0; i < roundQueues; ++i)
        m_queues.push_back(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.ping.round"),
                                                         SerialQueue::Priority::Default));
}

RoundQueues::~RoundQueues() = default;

std::function<void(const QList<CycleResult> &)> RoundQueues::arrival(quint64 round, Apply apply, GoesFirst goesFirst)
{
    return [this, round, apply = std::move(apply), goesFirst = std::move(goesFirst)](const QList<CycleResult> &results) {
        Arrived arrived{[apply, results, round] { apply(results, round); }, {}, false};
        if (goesFirst)
            arrived.goesFirst = [goesFirst, results] { return goesFirst(results); };
        m_arrived.insert(round, std::move(arrived));
        applyReady();
    };
}

void RoundQueues::applyReady()
{
    for (auto next = m_arrived.find(m_applied); next != m_arrived.end(); next = m_arrived.find(m_applied)) {
        const Arrived ready = next.value();
        m_arrived.erase(next);
        ++m_applied;
        if (!ready.applied)
            ready.apply();
    }
    // Rounds back ahead of one still out: what the earlier round will say is
    // older than what they say, so one that says the line is back need not wait.
    for (const quint64 round : m_arrived.keys()) {
        const auto waiting = m_arrived.find(round);
        if (waiting == m_arrived.end() || waiting->applied || !waiting->goesFirst || !waiting->goesFirst())
            continue;
        waiting->applied = true;
        const std::function<void()> apply = waiting->apply;
        apply();
    }
}

} // namespace Orlicat
