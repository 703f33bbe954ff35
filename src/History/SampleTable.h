#pragma once

#include "History/Sqlite.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

namespace Orlicat::SampleTable {

// The metric samples of history.sqlite. Each metric name is stored once in
// `metrics`; a sample row is keyed by the metric's id and its time (plus a
// counter for the rare second flushed twice), so a row takes about 20 bytes.
// The script's part for the two tables; IF NOT EXISTS throughout.
const char *schema();

// Whether `samples` still names the metric in every row, as earlier
// databases do.
bool needsMigration(sqlite3 *db);

// The rewrite of such a table goes metric by metric: each step copies one
// metric's rows into `samples_compact` and removes them from the earlier
// table in one transaction, so every row is in exactly one of the two tables
// whenever the rewrite stops, and a later run takes it up where it stopped.

// One step of the rewrite: the metric whose rows are copied next.
struct Batch
{
    QString metric;
    qint64 rows = 0;
};
// The next metric left in the earlier table (in name order); none when it is empty.
std::optional<Batch> nextBatch(sqlite3 *db);
// Rows left in the earlier table and rows already in the compact one (all
// of them, once the rewrite is done).
// None when they cannot be counted.
std::optional<std::pair<qint64, qint64>> migrationRows(sqlite3 *db);
// Copies `batch` as above; SQLite's message on failure, the database then as it was.
std::optional<QString> migrateBatch(sqlite3 *db, const Batch &batch);
// Puts the compact table in place of the emptied earlier one.
std::optional<QString> finishMigration(sqlite3 *db);
// Every step and the finish, with no look at the disk (see SampleRewrite);
// a database already in the new layout is left alone. On failure what was
// copied stays copied and the answer is SQLite's message.
std::optional<QString> migrate(sqlite3 *db);
// The newest time stored in a database not yet (or not wholly) rewritten.
std::optional<qint64> newestInEarlierLayout(sqlite3 *db);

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
