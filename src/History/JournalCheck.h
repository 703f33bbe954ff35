#pragma once

#include <QString>

#include <sqlite3.h>

#include <optional>

namespace Orlicat::JournalCheck {

// Which file a store's mark was given to: a copy of the file is another one.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
// The file at `path` as the file system names it; none when it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const QString &path);
// The table in every store that records the file its mark was given to.
constexpr const char *fileRecordSchema =
    "CREATE TABLE IF NOT EXISTS store_file (device INTEGER NOT NULL, inode INTEGER NOT NULL);";
// The file `db`'s mark was given to, as recorded; none when not recorded.
std::optional<FileIdentity> recordedFile(sqlite3 *db);

// Why the write-ahead log beside the database at `path` is not its own (a
// copied folder, another database's log, a backup restored over a leftover
// log), or none when it is, or when there is no log SQLite would replay.
// A log is foreign when its page size differs from the database's, when it
// shows another store's mark (see DatabaseFiles::openDatabase) and does
// not itself record that the mark was given to this very file, when it
// brings tables that neither the database nor `schema` has, or when the
// database is sound without it and damaged with it. A crashed run's log
// passes all four. Looks without writing the database or the log; call
// before the database is opened.
std::optional<QString> foreignJournal(const QString &path, const char *schema);

} // namespace Orlicat::JournalCheck
