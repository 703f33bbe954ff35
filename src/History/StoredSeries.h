#pragma once

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/AbandonableQueue.h"
#include "History/ChartLoads.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace Orlicat {

// The signals of a stored series; a base of its own because templates cannot
// declare signals.
class StoredSeriesNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void valueChanged();
    void isLoadedChanged();
};

template <typename T>
class StoredSeriesCache;

// One cached query result, loaded in the background and observed by views
// (value, isLoaded). Only its cache writes it; main thread only.
template <typename T>
class StoredSeries final : public StoredSeriesNotifier
{
public:
    explicit StoredSeries(T empty, double lastAccess)
        : m_value(std::move(empty))
        , m_lastAccess(lastAccess)
    {
    }

    const T &value() const { return m_value; }
    bool isLoaded() const { return m_isLoaded; }

    // For tests and diagnostics.
    bool isLoading() const { return m_isLoading; }
    qint64 stamp() const { return m_stamp; }

private:
    friend class StoredSeriesCache<T>;

    void setValue(T value) { assignIfChanged(m_value, std::move(value), [&] { Q_EMIT valueChanged(); }); }
    void setLoaded(bool loaded) { assignIfChanged(m_isLoaded, loaded, [&] { Q_EMIT isLoadedChanged(); }); }

    // Times are the clock's monotonic seconds: a wall clock set back must not
    // keep an entry fresh, nor one set forward drop every entry at once.
    T m_value;
    bool m_isLoaded = false;
    std::optional<double> m_loadedAt; // storedSeriesFarPast: marked for reload
    bool m_isLoading = false;
    bool m_isStaleWhileLoading = false;
    qint64 m_stamp = 0;
    double m_lastAccess = 0;
};

// The load time that marks an entry for reload whatever its lifetime.
inline constexpr double storedSeriesFarPast = -std::numeric_limits<double>::infinity();

// Query results of one store keyed by text: each key's entry answers at once
// and reloads on the store's queue when it is new, expired, stamped
// differently or marked for reload. Main thread only; the reads run on the
// queue and never touch the entries.
template <typename T>
class StoredSeriesCache final
{
public:
    using Entry = std::shared_ptr<StoredSeries<T>>;

    StoredSeriesCache(T empty, ChartLoads &loads, const Clock &clock = Clock::system())
        : m_empty(std::move(empty))
        , m_loads(loads)
        , m_clock(clock)
    {
    }

    StoredSeriesCache(const StoredSeriesCache &) = delete;
    StoredSeriesCache &operator=(const StoredSeriesCache &) = delete;

    const T &empty() const { return m_empty; }
    ChartLoads &loads() const { return m_loads; }
    qsizetype count() const { return m_entries.size(); }

    // The entry of `key`, loaded again by `read(values...)` on `queue` when
    // older than `lifetime` or of another `stamp`. An AbandonableQueue takes
    // only a read that owns what it touches.
    template <typename Queue, typename Read, typename... Values>
    Entry series(const QString &key, double lifetime, qint64 stamp, Queue &queue, Read read, Values... values)
    {
        const double now = m_clock.monotonicSeconds();
        Entry &slot = m_entries[key];
        if (!slot)
            slot = std::make_shared<StoredSeries<T>>(m_empty, now);
        Entry entry = slot;
        entry->m_lastAccess = now;

        if (entry->m_stamp == stamp && entry->m_loadedAt && now - *entry->m_loadedAt < lifetime)
            return entry;
        if (entry->m_isLoading)
            return entry;

        entry->m_isLoading = true;
        const bool firstLoad = !entry->m_loadedAt.has_value();
        if (firstLoad)
            m_loads.begin();

        const qint64 generation = m_generation;
        queue.async(&m_context, read, [this, entry, generation, stamp, firstLoad](T result) {
            apply(entry, generation, stamp, std::move(result), firstLoad);
        }, std::move(values)...);
        return entry;
    }

    void invalidate(double unusedAfter)
    {
        const double now = m_clock.monotonicSeconds();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            StoredSeries<T> &entry = **it;
            if (now - entry.m_lastAccess >= unusedAfter) {
                it = m_entries.erase(it);
                continue;
            }
            if (entry.m_loadedAt)
                entry.m_loadedAt = storedSeriesFarPast;
            if (entry.m_isLoading)
                entry.m_isStaleWhileLoading = true;
            ++it;
        }
    }

    void removeAll()
    {
        ++m_generation;
        for (const Entry &entry : std::as_const(m_entries)) {
            entry->m_loadedAt = storedSeriesFarPast;
            entry->setValue(m_empty);
            entry->setLoaded(true);
        }
    }

private:
    void apply(const Entry &entry, qint64 generation, qint64 stamp, T result, bool firstLoad)
    {
        entry->m_isLoading = false;
        const bool stale = entry->m_isStaleWhileLoading;
        entry->m_isStaleWhileLoading = false;
        if (generation == m_generation) {
            entry->m_loadedAt = stale ? storedSeriesFarPast : m_clock.monotonicSeconds();
            entry->m_stamp = stamp;
            entry->setValue(std::move(result));
            entry->setLoaded(true);
        }
        if (firstLoad)
            m_loads.end();
    }

    QHash<QString, Entry> m_entries;
    qint64 m_generation = 0;
    T m_empty;
    ChartLoads &m_loads;
    const Clock &m_clock;
    QObject m_context; // results of reads arriving after the cache is gone are dropped
};

} // namespace Orlicat
