#pragma once

#include "History/Sqlite.h"

#include <QString>

namespace Orlicat::RowRescue {

// Copies the rows that still read from a store's file set aside as damaged
// at `asidePath` into `into`, the store's new file, table by table in key
// order: where a damaged page stops a read, the read goes on after it, so a
// few bad pages lose only their own rows. Only tables and columns both files
// have are copied, keys as they were; rows `into` has already stay. The set-
// aside file is only read. How many rows came over (0 for a file that is no
// database, such as a journal set aside). Runs on the caller's thread.
qint64 carryOver(sqlite3 *into, const QString &asidePath);

} // namespace Orlicat::RowRescue
