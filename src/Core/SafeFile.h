#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include "Core/UniqueFd.h"

#include <optional>

namespace Orlicat {

// How every file of the program is written and read back.
namespace SafeFile {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Whether a write waits for the disk. A file in memory (the per-user runtime
// folder is tmpfs) does not outlive a restart whatever is done: its syncs
// only cost.
enum class Flush { toDisk, none };

// Replaces the file at `path` with `bytes` durably: a temporary file beside it
// is written and synced, every result checked, then renamed over the old one,
// then the folder is synced. A failure before the rename leaves the old file
// as it was; a failed sync of the folder is reported too, since the new file
// may not survive a power cut. A link at `path` is written through to its
// target when the link is the user's own; another user's is replaced, never
// followed. The folder must exist. The error text, or none when the file is written.
// With Flush::none nothing is synced: the rename still replaces the file whole.
std::optional<QString> write(const QString &path, const QByteArray &bytes,
                             QFileDevice::Permissions permissions = ownerOnly, Flush flush = Flush::toDisk);

// A new file that takes the place of `path` once it is whole: written to a
// temporary file beside it, then renamed over the name itself, so that a link
// in its place is replaced, never written through. Abandoned (the temporary
// file removed, `path` as it was) unless committed.
class Replacement
{
public:
    explicit Replacement(const QString &path, QFileDevice::Permissions permissions = ownerOnly,
                         Flush flush = Flush::toDisk);
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    // Appends `bytes`; after a failure nothing more is written and the first error is kept.
    void append(const QByteArray &bytes);
    // Syncs the file, renames it over `path` and syncs the folder. The first
    // error on the way, or none when the file is in place.
    std::optional<QString> commit();

private:
    void fail(const QString &error);

    QByteArray m_path;
    QByteArray m_temporary;
    Flush m_flush;
    // Written unnamed (O_TMPFILE) and named only just before the rename.
    bool m_unnamed = false;
    UniqueFd m_file;
    std::optional<QString> m_error;
};

// Removes the temporary files write() leaves beside `path` when the process
// is killed mid-write ("<name>.XXXXXX"): only regular files of this user,
// untouched for a minute before `now` (a write under way is younger). Call
// once at start; the number removed.
int removeStaleTemporaries(const QString &path, const QDateTime &now);

struct Read
{
    // notRegular: a pipe, a device or a socket (through a link too); a folder is unreadable.
    enum class Outcome { read, missing, notRegular, tooLarge, unreadable };
    Outcome outcome = Outcome::missing;
    QByteArray bytes; // only when read
    QString error;    // why not, for the log
};

// Reads a regular file of at most `maxBytes`. Never blocks on a FIFO or a
// device and never reads more than the limit, whatever the path leads to.
Read read(const QString &path, qint64 maxBytes);

} // namespace SafeFile
} // namespace Orlicat
