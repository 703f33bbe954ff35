#pragma once

#include "Readings/AppDataUsage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The network bytes each application moved during the current local day and
// during the current metered session, with the five heaviest of each. The
// day's increments wait in `pending` until the process history stores them.
// Main thread only.
class AppNetworkTotals final : public QObject
{
    Q_OBJECT

public:
    using Usage = AppDataUsage;

    // One application on one local day.
    struct DailyKey
    {
        QString day;
        QString app;

        bool operator==(const DailyKey &) const = default;
    };

    static constexpr qsizetype topCount = 5;

    using QObject::QObject;

    // "yyyy-MM-dd" of `date` in the current local time zone.
    static QString dayKey(const QDateTime &date);
    // How many day keys this process has made: the local-time lookup is the
    // costly part, which a tick within the same day should not ask for again.
    static std::uint64_t dayKeysMade();

    const QList<Usage> &topToday() const { return m_topToday; }
    const QList<Usage> &topSession() const { return m_topSession; }
    QString day() const { return m_day; }
    const QHash<QString, Usage> &today() const { return m_today; }
    const QHash<QString, Usage> &session() const { return m_session; }
    std::optional<QDateTime> sessionStartedAt() const { return m_sessionStartedAt; }

    // Adds the bytes moved since the previous call; `sessionStartedAt` is the
    // start of the metered session, none while the link is not metered.
    void record(const QList<Usage> &usages, const std::optional<QDateTime> &sessionStartedAt, const QDateTime &now);
    // The totals of `day` stored before this run, read once counting had
    // begun: added to what was counted since, dropped when the day is over.
    void addStored(const QList<Usage> &usages, const QString &day);
    // The increments recorded since the last call.
    QHash<DailyKey, Usage> takePending();
    // Forgets today, the session and the pending increments (history deleted).
    void clear();

    // Heaviest first, ties by name; at most five.
    static QList<Usage> top(const QHash<QString, Usage> &usages);
    // Adds `usage`'s bytes to `into` (wrapping) and takes its name.
    static void add(Usage &into, const Usage &usage);

private:
    void publish(bool inSession);
    // The key of `now`'s local day, made again only when the day ends, after
    // an hour (a change of time zone), or when the clock goes back.
    QString currentDay(const QDateTime &now);

    QList<Usage> m_topToday;
    QList<Usage> m_topSession;
    QString m_day;
    QHash<QString, Usage> m_today;
    QHash<QString, Usage> m_session;
    std::optional<QDateTime> m_sessionStartedAt;
    QHash<DailyKey, Usage> m_pending;
    QString m_dayKey;
    // Milliseconds since the epoch: from when, and until when, the key holds.
    std::optional<qint64> m_dayKeyMadeAt;
    qint64 m_dayKeyUntil = 0;
};

inline size_t qHash(const AppNetworkTotals::DailyKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.app);
}

} // namespace Orlicat
