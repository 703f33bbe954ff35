#pragma once

#include "History/Sqlite.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Orlicat {

// How a store opens its file again during the run after the open failed
// (locked by another process, on a full disk): when a write needs the file,
// no more often than the store allows. Queue only.
class DatabaseReopen final
{
public:
    // Readies a fresh connection for the store; the reason it cannot serve, when it cannot.
    using Prepare = std::function<std::optional<QString>(sqlite3 *db)>;

    // `interval`: the least time between two attempts that are not asked for at once.
    DatabaseReopen(QString path, const char *schema, std::chrono::seconds interval = {});

    // A connection opened and readied now, or null: not yet time (unless
    // `now`), the open failed or `prepare` refused it.
    SqliteConnection attempt(bool now, const Prepare &prepare = {});

private:
    QString m_path;
    const char *m_schema;
    std::chrono::seconds m_interval;
    std::chrono::steady_clock::time_point m_next;
};

} // namespace Orlicat
