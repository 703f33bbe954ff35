#pragma once

#include <QString>

#include <optional>

namespace Orlicat::JournalCheck {

// Why the write-ahead log beside the database at `path` is not its own (a
// copied folder, another database's log, a backup restored over a leftover
// log), or none when it is, or when there is no log SQLite would replay.
// A log is foreign when its page size differs from the database's, when it
// shows another store's mark (see DatabaseFiles::openDatabase), when it
// brings tables that neither the database nor `schema` has, or when the
// database is sound without it and damaged with it. A crashed run's log
// passes all four. Looks without writing the database or the log; call
// before the database is opened.
std::optional<QString> foreignJournal(const QString &path, const char *schema);

} // namespace Orlicat::JournalCheck
