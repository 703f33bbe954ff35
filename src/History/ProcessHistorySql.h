#pragma once

#include "History/ProcessHistory.h"
#include "History/Sqlite.h"

#include <QString>

#include <cstdint>
#include <optional>

// The SQL of processes.sqlite beyond single statements: the layout a file
// is brought to from an earlier one, and how the measures sit in a row's
// columns. ProcessHistory::schema() and ProcessHistory::forEachRow() are
// made here too. Runs on the caller's thread and keeps no state.
namespace Orlicat::ProcessHistorySql {

// The newest stored sample's time.
constexpr const char *newestSample = "SELECT MAX(ts) FROM samples";

// Brings a file of an earlier layout to the current one in one transaction:
// the measures added since are added, and a table whose figures refuse NULL
// or whose key has no `seq` is rebuilt (SQLite cannot change either in
// place), keeping every row. The error text when it could not.
std::optional<QString> migrate(sqlite3 *db);
// The seven measures from consecutive columns starting at `first`; an absent figure reads as NULL.
ProcessHistory::Values columnValues(sqlite3_stmt *s, int first);
// Counts above what SQLite's signed integers hold are stored as the largest one.
qint64 clampedBytes(std::uint64_t bytes);

} // namespace Orlicat::ProcessHistorySql
