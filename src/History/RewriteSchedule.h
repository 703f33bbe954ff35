#pragma once

#include "Core/AbandonableQueue.h"
#include "History/DatabaseFiles.h"
#include "History/SampleRewrite.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

namespace Orlicat {

class Clock;
class HistoryStatus;

// When the samples stored in an earlier layout are rewritten in the compact
// one: on a thread of their own while the history pauses, and after a stop
// again later, less often each time. Main thread.
class RewriteSchedule final : public QObject
{
    Q_OBJECT

public:
    // Opens history.sqlite with its schema and brings samples stored by an
    // earlier version into the current layout; a database that cannot be
    // brought there is not opened and is left as it was.
    static DatabaseFiles::Opened openHistory(const QString &path);

    RewriteSchedule(QString url, const Clock &clock, HistoryStatus &status, QObject *parent = nullptr);

    // The wait before the rewrite is tried again after it stopped, doubled
    // at each further stop up to `cap`.
    void setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds cap);
    // Rows rewritten and left, as the open counted them.
    void setRows(std::optional<std::pair<qint64, qint64>> rows) { m_rows = rows; }
    void start();
    // Empties the samples that still wait for their rewrite, where they are,
    // after the running step, so that the rewrite cannot bring them back.
    void emptyWaiting();
    // Stops between two steps at the store's close; what was copied stays.
    void abandon();

Q_SIGNALS:
    // The file is in the compact layout: the store opens it again.
    void finished();

private:
    void ended(const SampleRewrite::Outcome &outcome);

    QString m_url;
    const Clock &m_clock;
    HistoryStatus &m_status;
    QTimer m_timer;
    std::chrono::milliseconds m_firstDelay = std::chrono::minutes(5);
    std::chrono::milliseconds m_delayCap = std::chrono::hours(4);
    std::chrono::milliseconds m_delay = m_firstDelay;
    // Rows rewritten and left at the last count (at the open or a rewrite's end).
    std::optional<std::pair<qint64, qint64>> m_rows;
    // Abandoned (not awaited) with the store.
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.history-rewrite")};
};

} // namespace Orlicat
