#pragma once

#include <QFileDevice>
#include <QString>

#include <optional>

namespace Orlicat {

// What Orlicat keeps is the user's alone, whatever the umask: folders 0700,
// files 0600; and what it reads back or runs must be the user's own, not a
// link someone placed, not writable by others.
namespace PrivateFiles {

inline constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Why a file or folder is not trusted.
enum class Refusal {
    none,
    missing,
    // A symbolic link stands where the thing should be.
    link,
    // Another user owns it.
    notOwn,
    // Group or others may write it.
    openToOthers,
    // Not a folder (or not a regular file).
    wrongKind,
};

// Of an open descriptor (opened with O_NOFOLLOW or O_PATH|O_NOFOLLOW).
Refusal check(int fd, bool isFolder);
// Of a path; a link at its end is refused, never followed.
Refusal checkFolder(const QString &path);
// Every folder from `folder` up to `top` included, when `folder` lies in
// `top`; else `folder` alone. The first refusal and the folder it concerns.
std::pair<Refusal, QString> checkFolders(const QString &folder, const QString &top);

// What a path to run things from leads through: `folder` and every folder
// above it up to `top` included when `folder` lies in `top`, else up to the
// root, where folders of root's are trusted too. A link on the way is
// followed when its owner is trusted there, and what it leads to is judged
// the same way, with the folders above it. The first refusal and the
// folder or link it concerns.
std::pair<Refusal, QString> checkFolderChain(const QString &folder, const QString &top);

// Whether what lies in `folder` (scripts, settings) may be read: none when
// the chain above passes, or when `folder` itself is missing (nothing there
// to read); else the first refusal and the folder or link it concerns.
std::optional<std::pair<Refusal, QString>> refuseFolder(const QString &folder, const QString &top);
// Why, in a few words for a log ("it belongs to another user").
QString describe(Refusal refusal);

// Creates `path` with every missing parent as 0700. Then `path` must be a
// real folder of the user's own that others may not write (the rule for
// settings folders too); when `closeToOthers`, one that others may enter is
// made 0700. False when it cannot be made or is refused.
bool makeFolder(const QString &path, bool closeToOthers = true);

// Creates `path` empty as 0600 when missing, and makes an own file 0600,
// so that what is written there later (a database and its journals) is
// private. False when a link or another user's file stands there.
bool prepareFile(const QString &path);

} // namespace PrivateFiles

} // namespace Orlicat
