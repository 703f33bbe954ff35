/*
 * Counts loads between begin() and end() and raises the revision when charts should look again: at
 * the last end, or by timer if the burst outlasts its hold.
 */
#include "History/ChartLoads.h"

#include "Core/Clock.h"
#include "Core/Observable.h"

#include <QTimer>

namespace Orlicat {

ChartLoads::ChartLoads(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void ChartLoads::begin()
{
    // Later loads don't extend the hold: one joining at 600 ms still sees it end at 1000, before
    // the recheck at 1020.
    if (m_pending == 0) {
        m_holdUntil = m_clock.monotonicSeconds() + holdMilliseconds / 1000.0;
        // `this` as context: the check is dropped with the counter.
        QTimer::singleShot(recheckMilliseconds, this, [this] {
            if (m_pending >= 1)
                setRevision(m_revision + 1);
        });
    }
    ++m_pending;
}

void ChartLoads::end()
{
    const qint64 p = m_pending - 1;
    // An unmatched end leaves 0, not -1, so the next begin still opens a burst.
    m_pending = std::max<qint64>(p, 0);
    if (p <= 0)
        setRevision(m_revision + 1);
}

void ChartLoads::setRevision(qint64 revision)
{
    assignIfChanged(m_revision, revision, [&] { Q_EMIT revisionChanged(); });
}

bool ChartLoads::isHolding() const
{
    return m_pending >= 1 && m_holdUntil && m_clock.monotonicSeconds() < *m_holdUntil;
}

} // namespace Orlicat
