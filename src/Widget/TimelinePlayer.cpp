#include "Widget/TimelinePlayer.h"

#include <algorithm>

namespace Orlicat {

TimelinePlayer::TimelinePlayer(SnapshotProvider provider, Now now, QObject *parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_now(std::move(now))
{
    m_current = m_provider.placeholder(m_now());
    m_timer.setSingleShot(true);
    // Five minutes apart: a few seconds late costs nothing.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimelinePlayer::advance);
}

void TimelinePlayer::reload()
{
    m_timeline = m_provider.timeline(m_now());
    show(0);
}

void TimelinePlayer::show(qsizetype index)
{
    m_index = index;
    m_current = m_timeline.entries.at(index);
    // The last entry's date is where the timeline ends (its policy is at-end):
    // then a new one is read.
    const qsizetype next = std::min(index + 1, m_timeline.entries.size() - 1);
    m_nextChange = m_timeline.entries.at(next).date;
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, m_now().msecsTo(m_nextChange))));
    Q_EMIT entryChanged();
}

void TimelinePlayer::advance()
{
    const QDateTime now = m_now();
    // A clock set back before the entry shown: the timeline starts again from now.
    if (now < m_current.date) {
        reload();
        return;
    }
    // A timer that fired early waits for the date.
    if (now < m_nextChange) {
        m_timer.start(std::chrono::milliseconds(now.msecsTo(m_nextChange)));
        return;
    }
    if (m_index + 2 >= m_timeline.entries.size()) {
        reload();
        return;
    }
    // After a sleep several dates may have passed: the latest of them shows.
    qsizetype index = m_index + 1;
    while (index + 2 < m_timeline.entries.size() && m_timeline.entries.at(index + 1).date <= now)
        ++index;
    show(index);
}

} // namespace Orlicat
