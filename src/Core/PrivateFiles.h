#pragma once

#include <QDir>
#include <QFileDevice>
#include <QString>
#include <QStringList>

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

// A file Orlicat reads programs from or runs (a desktop entry, the program
// it names), judged as a script is: the folders above it, and above where
// its links lead, as checkFolderChain judges them; the file itself, where its
// links lead and judged on the opened file, a regular file of the user's
// (or of root's outside `top`) that others may not write.
struct FileJudgement
{
    Refusal refusal = Refusal::none;
    // The file, link or folder the refusal concerns.
    QString at;
    // Where the file really is, once trusted: what is read or run.
    QString realPath;
};
FileJudgement judgeFile(const QString &path, const QString &top);

// The folders Orlicat keeps: its settings folder and its data folder, with
// all that lies in them (the scripts, the shared folder, the digest date),
// and the autostart folder it writes its entry in.
QStringList keptFolders();
// Whether `folder`, when it is or lies in a folder Orlicat keeps, must not be
// used: the kept folder judged as a settings folder is (refuseFolder up to
// `home`). None for a folder Orlicat does not keep.
std::optional<std::pair<Refusal, QString>> refuseKept(const QString &folder, const QString &home = QDir::homePath());

// Why the kept folder `kept` is not used, as a sentence for the person.
QString refusalSentence(const QString &kept, const std::pair<Refusal, QString> &refused);
// The kept folders found refused in this run, each said once as a sentence
// for the person ("Orlicat does not use …"), in the order found. Reads no
// folder: fit for the event loop.
QStringList refusedKeptFolders();

// Creates `path` with every missing parent as 0700. Then `path` must be a
// real folder of the user's own that others may not write (the rule for
// settings folders too); when `closeToOthers`, one that others may enter is
// made 0700. A folder Orlicat keeps is judged whole first (refuseKept), and
// its refusal noted for the person. False when it cannot be made or is refused.
bool makeFolder(const QString &path, bool closeToOthers = true);

// Creates `path` empty as 0600 when missing, and makes an own file 0600,
// so that what is written there later (a database and its journals) is
// private. False when a link or another user's file stands there.
bool prepareFile(const QString &path);

} // namespace PrivateFiles

} // namespace Orlicat
