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

void RoundQueues::run(QObject *context, Work work, Apply apply)
{
    const quint64 round = m_started++;
    AbandonableQueue &queue = *m_queues[round % m_queues.size()];
    // `work` is made by the rounds of copies and shares only.
    queue.async(context, [](const Work &work) { return work(); },
                [this, round, apply = std::move(apply)](const QList<CycleResult> &results) {
        m_arrived.insert(round, [apply, results, round] { apply(results, round); });
        for (auto next = m_arrived.find(m_applied); next != m_arrived.end(); next = m_arrived.find(m_applied)) {
            const std::function<void()> ready = next.value();
            m_arrived.erase(next);
            ++m_applied;
            ready();
        }
    }, std::move(work));
}

} // namespace Orlicat
