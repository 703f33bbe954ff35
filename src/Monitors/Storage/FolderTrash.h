#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace Orlicat {

// A file-system item by device, inode and birth time, so that a listed item
// is known again whatever its name, and a file made since in its place (the
// file system hands a freed inode to the next file at once) is not.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Nanoseconds: the birth time, or the last status change where the file
    // system keeps no birth time.
    std::int64_t born = 0;

    // Of `path` (a final symbolic link is not followed); none when it fails.
    static std::optional<FileIdentity> of(const QString &path);
    // Of `name` in the folder open as `folderFd`.
    static std::optional<FileIdentity> at(int folderFd, const char *name);

    bool operator==(const FileIdentity &) const = default;
};

// The places of this user and this program that a move to the Trash must
// never take.
struct ProtectedPlaces
{
    QString home;            // the real home folder; empty: unknown
    QStringList userFolders; // Desktop, Documents, Downloads … as the user named them
    // Three of them by role (the user's XDG folders, in the user's language); empty: ~/Downloads and so on.
    QString downloads;
    QString desktop;
    QString documents;
    QString installPrefix;   // where the running program is installed
    QString dataFolder;      // the program's data folder
    // False while the names the user gave their folders cannot be read (a
    // settings home that does not answer): any item may be one of them.
    bool userFoldersKnown = true;

    // This user's home (from the user database) and folders, the running
    // program's prefix and the given data folder.
    static ProtectedPlaces current(const QString &dataFolder);
    // The home folder recorded in the user database for this process's user;
    // empty when there is none.
    static QString realHome();
};

// Moves one item to the Trash, and only when that is safe: nothing the
// system or the user's account needs, and only the very item that was listed.
namespace FolderTrash {

using VolumeTest = std::function<bool(const QString &path)>;

// Whether `path` is the root of a mounted file system.
bool isVolume(const QString &path);

// The real path of `path`, taken from its longest existing prefix, so that a
// missing item is judged by where it would be.
QString resolved(const QString &path);

bool isProtected(const QString &path, const ProtectedPlaces &places, const VolumeTest &isVolume = &FolderTrash::isVolume);

struct Outcome
{
    enum class Kind { moved, refused, itemChanged, failed };
    Kind kind = Kind::failed;
    QString trashedPath; // where the item went, when moved
    QString message;     // why not, shown to the user

    bool succeeded() const { return kind == Kind::moved; }
};

// Refuses a protected item, one without a listed identity, and one that is
// not the listed item any more; otherwise moves it to the freedesktop Trash.
Outcome trash(const QString &path, const std::optional<FileIdentity> &listed, const ProtectedPlaces &places);

QString itemChangedMessage();

} // namespace FolderTrash

} // namespace Orlicat
