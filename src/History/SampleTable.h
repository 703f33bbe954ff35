#pragma once

#include "History/Sqlite.h"

#include <QHash>
#include <QString>

#include <optional>

namespace Orlicat::SampleTable {

// The metric samples of history.sqlite. Each metric name is stored once in
// `metrics`; a sample row is keyed by the metric's id and its time (plus a
// counter for the rare second flushed twice), so a row takes about 20 bytes.
// The script's part for the two tables; IF NOT EXISTS throughout.
const char *schema();

// Whether `samples` still names the metric in every row, as earlier
// databases do.
bool needsMigration(sqlite3 *db);
// Rewrites such a table into the layout above, all rows kept, in one
// transaction; a database already in that layout is left alone. On failure
// the database is as it was and the answer is SQLite's message.
std::optional<QString> migrate(sqlite3 *db);

// Inserts samples within the caller's transaction. `ids` remembers the ids of
// metric names across writes; forget them when a transaction is rolled back
// or metrics are deleted.
class Writer
{
public:
    Writer(sqlite3 *db, QHash<QString, qint64> &ids);
    bool insert(const QString &metric, qint64 ts, double value);

private:
    std::optional<qint64> id(const QString &metric);

    sqlite3 *m_db;
    QHash<QString, qint64> &m_ids;
    SqliteStatement m_insert;
    SqliteStatement m_insertAgain;
    SqliteStatement m_addMetric;
    SqliteStatement m_findMetric;
};

} // namespace Orlicat::SampleTable
