/*
 * Adds up the network bytes of each application for the local day and the metered session.
 * record() puts each call's increments into the day's map, the pending map and, within a session,
 * the session's map; publish() then sorts day and session into the short lists. currentDay()
 * supplies the day key, and a changed key empties the day's map. Stored totals enter through
 * addStored() into the day alone, so takePending() does not hand them out again.
 */
#include "Monitors/Processes/AppNetworkUsage.h"

#include <algorithm>
#include <atomic>

namespace Orlicat {

namespace {
// Only a count, which orders no other memory, so relaxed access is enough.
std::atomic<std::uint64_t> dayKeys{0};
}

QString AppNetworkTotals::dayKey(const QDateTime &date)
{
    dayKeys.fetch_add(1, std::memory_order_relaxed);
    // Local time follows TZ as the C library sees it now, not a cached zone.
    const QDate day = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::uint64_t AppNetworkTotals::dayKeysMade()
{
    return dayKeys.load(std::memory_order_relaxed);
}

QString AppNetworkTotals::currentDay(const QDateTime &now)
{
    const qint64 at = now.toMSecsSinceEpoch();
    if (m_dayKeyMadeAt && at >= *m_dayKeyMadeAt && at < m_dayKeyUntil)
        return m_dayKey;
    m_dayKey = dayKey(now);
    const QDateTime nextDay(now.toLocalTime().date().addDays(1), QTime(0, 0));
    m_dayKeyMadeAt = at;
    // The key holds for an hour, but not past midnight: made at 22:10 it lasts until 23:10, made
    // at 23:30 only until 0:00.
    m_dayKeyUntil = std::min(nextDay.toMSecsSinceEpoch(), at + 3'600'000);
    return m_dayKey;
}

void AppNetworkTotals::add(Usage &into, const Usage &usage)
{
    into.name = usage.name;
    into.bytesIn += usage.bytesIn;
    into.bytesOut += usage.bytesOut;
}

void AppNetworkTotals::record(const QList<Usage> &usages, const std::optional<QDateTime> &sessionStartedAt,
                              const QDateTime &now)
{
    // Only the day's map starts over with a new key; a session goes on across midnight.
    const QString key = currentDay(now);
    if (key != m_day) {
        // A new local day starts from zero; earlier increments keep their day.
        m_day = key;
        m_today.clear();
    }

    const bool inSession = sessionStartedAt.has_value();
    bool sessionRestarted = false;
    // Only a different start empties the session's map. A call without a session leaves both as
    // they are, so the same start coming back goes on counting.
    if (sessionStartedAt && sessionStartedAt != m_sessionStartedAt) {
        m_sessionStartedAt = sessionStartedAt;
        m_session.clear();
        // The bytes of this tick may predate the session: they count for the day only.
        sessionRestarted = true;
    }

    for (const Usage &usage : usages) {
        if (usage.bytesIn == 0 && usage.bytesOut == 0)
            continue;
        const auto addTo = [&](auto &map, const auto &mapKey) {
            auto it = map.find(mapKey);
            if (it == map.end())
                it = map.insert(mapKey, Usage{usage.key, usage.name, 0, 0});
            add(*it, usage);
        };
        addTo(m_today, usage.key);
        addTo(m_pending, DailyKey{m_day, usage.key});
        if (inSession && !sessionRestarted)
            addTo(m_session, usage.key);
    }
    publish(inSession);
}

void AppNetworkTotals::addStored(const QList<Usage> &usages, const QString &day)
{
    // Nothing has been recorded yet: the stored day is taken over, and record() drops it if its
    // own key differs.
    if (m_day.isEmpty())
        m_day = day;
    else if (m_day != day)
        return;
    for (const Usage &usage : usages) {
        auto it = m_today.find(usage.key);
        if (it == m_today.end())
            m_today.insert(usage.key, usage);
        else
            // The name seen in this run is the newer one.
            add(*it, Usage{usage.key, it->name, usage.bytesIn, usage.bytesOut});
    }
    m_topToday = top(m_today);
}

QHash<AppNetworkTotals::DailyKey, AppNetworkTotals::Usage> AppNetworkTotals::takePending()
{
    QHash<DailyKey, Usage> taken;
    taken.swap(m_pending);
    // The swap leaves an empty table without room; reserving the former size spares the next calls
    // from growing it step by step.
    m_pending.reserve(taken.capacity());
    return taken;
}

void AppNetworkTotals::clear()
{
    // The day and the session's start stay known, so the next record() goes on within them,
    // counting from zero.
    m_today.clear();
    m_session.clear();
    m_pending.clear();
    publish(false);
}

QList<AppNetworkTotals::Usage> AppNetworkTotals::top(const QHash<QString, Usage> &usages)
{
    QList<Usage> list = usages.values();
    std::stable_sort(list.begin(), list.end(), [](const Usage &a, const Usage &b) {
        if (a.total() != b.total())
            return a.total() > b.total();
        return a.name < b.name;
    });
    if (list.size() > topCount)
        list.resize(topCount);
    return list;
}

void AppNetworkTotals::publish(bool inSession)
{
    m_topToday = top(m_today);
    m_topSession = inSession ? top(m_session) : QList<Usage>{};
}

} // namespace Orlicat
