/*
 * Keeps today's totals in memory and passes file work to a queue. Stored totals come back through
 * addStored(), while new increments leave through flush() into the file's unwritten map. A count
 * of deletions ties each read to the history it was asked for.
 */
#include "History/AppNetworkHistory.h"

#include "Core/AbandonableQueue.h"
#include "History/ProcessHistoryFile.h"

#include <utility>

namespace Orlicat {

AppNetworkHistory::AppNetworkHistory(AbandonableQueue &queue, std::shared_ptr<ProcessHistoryFile> file)
    : m_queue(queue)
    , m_file(std::move(file))
{
}

void AppNetworkHistory::readStored(const QString &day)
{
    // The deletion count is captured now, when the read is asked for, not when it returns: a read
    // asked for at 0 is dropped by addStored() if clear() has since made it 1.
    m_queue.async(
        &m_totals, m_file, [](ProcessHistoryFile &file, const QString &day) { return file.readNetworkTotals(day); },
        [this, day, generation = m_deletions](const QList<AppNetworkTotals::Usage> &stored) {
            addStored(stored, day, generation);
        },
        day);
}

void AppNetworkHistory::addStored(const QList<AppNetworkTotals::Usage> &stored, const QString &day, int generation)
{
    if (generation == m_deletions)
        m_totals.addStored(stored, day);
}

void AppNetworkHistory::record(const QList<AppNetworkTotals::Usage> &usages,
                               const std::optional<QDateTime> &sessionStartedAt, const QDateTime &now)
{
    m_totals.record(usages, sessionStartedAt, now);
}

void AppNetworkHistory::flush()
{
    auto taken = m_totals.takePending();
    if (taken.isEmpty())
        return;
    // Increments are summed into what is still unwritten, so several flushes may pass before a
    // write. A new entry starts at zero bytes, and both cases then share the same addition.
    m_queue.async(m_file, [](ProcessHistoryFile &file, const auto &taken) {
        for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
            auto entry = file.unwrittenNetwork.find(it.key());
            if (entry == file.unwrittenNetwork.end())
                entry = file.unwrittenNetwork.insert(it.key(), AppNetworkTotals::Usage{it->key, it->name, 0, 0});
            AppNetworkTotals::add(*entry, *it);
        }
    }, std::move(taken));
}

void AppNetworkHistory::clear()
{
    m_totals.clear();
    // Today's stored totals still on their way belong to the deleted history.
    ++m_deletions;
}

} // namespace Orlicat
