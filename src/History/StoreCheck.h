#pragma once

#include "History/Sqlite.h"

#include <atomic>

namespace Orlicat {

// The check of a whole store file that a read never does: a read reaches
// only the pages it needs, so damage elsewhere (days-old rows, a table read
// rarely) stays unseen. SQLite's quick check over every page runs on the
// store's queue at most once a day; the file keeps when it last passed.
// A quit or a write before sleep stops a check that runs, as they must not
// wait for it; it runs again at its next chance.
class StoreCheck final
{
public:
    static constexpr qint64 intervalSeconds = 86400;
    // Where a store's file keeps its last passed check: part of each store's schema.
    static constexpr const char *schema = "CREATE TABLE IF NOT EXISTS store_checks (at INTEGER NOT NULL);";

    enum class Result {
        notDue,
        sound,
        // The check ran and found faults, or SQLite said the file is damaged.
        damaged,
        // Stopped, or it could not run (an I/O error, a lock): not damage.
        notRun,
    };

    // Any thread: a check that runs now stops, and none starts until allowed again.
    void stop() { m_stopped.store(true); }
    // Main thread, before a check is queued.
    void allow() { m_stopped.store(false); }

    // Checks `db` when a day has passed since its last check (`now` in
    // seconds since 1970, its clock set back counting as due). Queue of the
    // connection only.
    Result runIfDue(sqlite3 *db, qint64 now);

private:
    static int progress(void *check);

    std::atomic<bool> m_stopped{false};
};

} // namespace Orlicat
