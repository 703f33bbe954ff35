#pragma once

#include "History/Sqlite.h"

#include <QString>

#include <optional>

// How every store opens its file and sets a damaged one aside. Each runs on
// the caller's thread and keeps no state.
namespace Orlicat::DatabaseFiles {

// What an open gives: a connection, or the error text when there is none;
// and where a damaged file was set aside, when one was.
struct Opened
{
    SqliteConnection db;
    QString error;
    std::optional<QString> setAside;
};

// The application's data folder, ~/.local/share/orlicat (not created here),
// where every store keeps its file.
QString directory();

// How long an open or a write waits for another process's lock.
constexpr int busyTimeoutMs = 2000;

// Opens (creating) the database at `path` and runs `schema`; a file that is
// corrupt or not a database is set aside as "<path>.bad-<UTC time>" with
// its -wal and -shm files and a new one is made. Nothing is ever deleted:
// a file that cannot be set aside is left as it is and not opened. A new
// file is marked with a random identity (the header's application id), and
// so is a copy of a file (its device and inode differ from those recorded
// with the mark), so that a log another copy of the store left beside it is
// told apart and set aside unread.
Opened openDatabase(const QString &path, const char *schema);
// After a statement failed with `failure`: when the code says the file is
// damaged and SQLite's quick check ran and agrees, the file and its journals are
// set aside and `db` is closed; the new path. Queue of the connection only.
std::optional<QString> setAsideIfDamaged(SqliteConnection &db, const QString &path, int failure);
// Why the file at `path` cannot serve as a database (a link, another
// user's, a folder, a pipe, no read and write permission), in words.
QString unusableFileReason(const QString &path);

} // namespace Orlicat::DatabaseFiles
