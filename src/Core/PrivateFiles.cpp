#include "Core/PrivateFiles.h"

#include "Core/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlicat::PrivateFiles {

namespace {

Refusal judge(const struct stat &info, bool isFolder, bool rootMayOwn = false)
{
    if (S_ISLNK(info.st_mode))
        return Refusal::link;
    if (isFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return Refusal::wrongKind;
    // Judged by owner and mode, not by whether it opens: root opens anything.
    if (info.st_uid != ::geteuid() && !(rootMayOwn && info.st_uid == 0))
        return Refusal::notOwn;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refusal::openToOthers;
    return Refusal::none;
}

// More are a loop, as the kernel counts them.
constexpr int maxLinks = 40;

bool lies(const QString &path, const QString &top)
{
    return !top.isEmpty() && (path == top || path.startsWith(top + QLatin1Char('/')) || top == QLatin1String("/"));
}

QString parentOf(const QString &path)
{
    const QString parent = path.section(QLatin1Char('/'), 0, -2);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// Where the link at `path` leads, absolute. None for a target whose ".."
// follows a name: taken by its letters it could lead elsewhere than the
// kernel goes when that name is a link itself.
std::optional<QString> linkTarget(const QString &path)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    if (size <= 0 || size >= buffer.size())
        return std::nullopt;
    const QString target = QFile::decodeName(buffer.left(size));
    bool named = false;
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..") && named)
            return std::nullopt;
        named = named || part != QLatin1String("..");
    }
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target);
    // Relative to where the link really is, so that leading ".." climb as the kernel climbs.
    const QString base = QFileInfo(parentOf(path)).canonicalFilePath();
    if (base.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(base + QLatin1Char('/') + target);
}

// `ownStart`: `path` itself must be the user's (root's is refused there too).
std::pair<Refusal, QString> walkChain(QString path, const QString &top, bool ownStart, int &links)
{
    const bool inside = lies(path, top);
    for (bool first = true;; first = false) {
        // The user's own part: the start, and all of it within `top`.
        const bool rootMayOwn = !inside && !(first && ownStart);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return {errno == ELOOP ? Refusal::link : Refusal::missing, path};
        const bool trusted = info.st_uid == ::geteuid() || (rootMayOwn && info.st_uid == 0);
        if (S_ISLNK(info.st_mode)) {
            if (!trusted)
                return {Refusal::notOwn, path};
            const std::optional<QString> target = linkTarget(path);
            if (!target || ++links > maxLinks)
                return {Refusal::link, path};
            // What it leads to stands in its place, with the folders above it.
            if (const auto refused = walkChain(*target, top, !rootMayOwn, links); refused.first != Refusal::none)
                return refused;
        } else if (!S_ISDIR(info.st_mode)) {
            return {Refusal::wrongKind, path};
        } else if (!trusted) {
            return {Refusal::notOwn, path};
        } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            return {Refusal::openToOthers, path};
        }
        if ((inside && path == top) || path == QLatin1String("/"))
            return {Refusal::none, {}};
        path = parentOf(path);
    }
}

} // namespace

QString refusalSentence(const QString &kept, const std::pair<Refusal, QString> &refused);

namespace {

struct Refusals
{
    std::mutex lock;
    QStringList folders;
    QStringList sentences;
};

Refusals &refusals()
{
    // Never destroyed: a worker may note one while the program ends.
    static Refusals *const all = new Refusals;
    return *all;
}

void noteRefusal(const QString &kept, const std::pair<Refusal, QString> &refused)
{
    Refusals &all = refusals();
    const std::lock_guard guard(all.lock);
    if (all.folders.contains(kept))
        return;
    all.folders.append(kept);
    all.sentences.append(refusalSentence(kept, refused));
}

} // namespace

std::pair<Refusal, QString> checkFolderChain(const QString &folder, const QString &top)
{
    int links = 0;
    return walkChain(QDir::cleanPath(QDir(folder).absolutePath()), QDir::cleanPath(top), true, links);
}

std::optional<std::pair<Refusal, QString>> refuseFolder(const QString &folder, const QString &top)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const QString last = QDir::cleanPath(top);
    std::pair<Refusal, QString> refused = checkFolderChain(clean, top);
    // A folder not made yet holds nothing to read, but is judged by the
    // folders it would be made in, as it will be once made: the same answer
    // before the first run and after it.
    QString missing = clean;
    while (refused.first == Refusal::missing && refused.second == missing && missing != QLatin1String("/")) {
        // Within `top`, the walk stops at `top`.
        if (lies(clean, last) && !lies(parentOf(missing), last))
            return std::nullopt;
        missing = parentOf(missing);
        int links = 0;
        refused = walkChain(missing, last, false, links);
    }
    if (refused.first == Refusal::none || refused.first == Refusal::missing)
        return std::nullopt;
    return refused;
}

FileJudgement judgeFile(const QString &path, const QString &top)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QString last = QDir::cleanPath(top);
    // The folders above a name: only their owners can have put it there.
    // Outside `top`, root's folders hold the system's programs.
    const auto folders = [&last](const QString &file) {
        int links = 0;
        return walkChain(parentOf(file), last, false, links);
    };
    if (const auto refused = folders(clean); refused.first != Refusal::none)
        return {refused.first, refused.second, {}};
    struct stat info {};
    if (::lstat(QFile::encodeName(clean).constData(), &info) != 0)
        return {Refusal::missing, clean, {}};
    if (S_ISLNK(info.st_mode) && info.st_uid != ::geteuid() && !(info.st_uid == 0 && !lies(clean, last)))
        return {Refusal::notOwn, clean, {}};
    // Where its links lead, with the folders above that.
    const QString real = QFileInfo(clean).canonicalFilePath();
    if (real.isEmpty())
        return {Refusal::missing, clean, {}};
    if (real != clean) {
        if (const auto refused = folders(real); refused.first != Refusal::none)
            return {refused.first, refused.second, {}};
    }
    // Judged on the opened file: what is read or run is what was judged.
    UniqueFd file(::open(QFile::encodeName(real).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0)
        return {Refusal::missing, real, {}};
    if (const Refusal refusal = judge(opened, false, !lies(real, last)); refusal != Refusal::none)
        return {refusal, real, {}};
    return {Refusal::none, {}, real};
}

QStringList keptFolders()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {config + QStringLiteral("/orlicat"), config + QStringLiteral("/autostart"),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orlicat")};
}

std::optional<std::pair<Refusal, QString>> refuseKept(const QString &folder, const QString &home)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    for (const QString &kept : keptFolders()) {
        const QString root = QDir::cleanPath(kept);
        if (root.size() < 2 || !lies(clean, root))
            continue;
        if (auto refused = refuseFolder(root, home)) {
            noteRefusal(root, *refused);
            return refused;
        }
    }
    return std::nullopt;
}

QString refusalSentence(const QString &kept, const std::pair<Refusal, QString> &refused)
{
    return QStringLiteral("Orlicat does not use %1: %2 (%3); its folders must be yours (or root's above your home) "
                          "and writable by nobody else.")
        .arg(kept, refused.second, describe(refused.first));
}

QStringList refusedKeptFolders()
{
    Refusals &all = refusals();
    const std::lock_guard guard(all.lock);
    return all.sentences;
}

QString describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none:
        return {};
    case Refusal::missing:
        return QStringLiteral("it is missing");
    case Refusal::link:
        return QStringLiteral("a link stands in its place");
    case Refusal::notOwn:
        return QStringLiteral("it belongs to another user");
    case Refusal::openToOthers:
        return QStringLiteral("others may write in it");
    case Refusal::wrongKind:
        return QStringLiteral("it is not a folder");
    }
    return {};
}

Refusal check(int fd, bool isFolder)
{
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return Refusal::missing;
    return judge(info, isFolder);
}

Refusal checkFolder(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Refusal::missing;
    return judge(info, true);
}

std::pair<Refusal, QString> checkFolders(const QString &folder, const QString &top)
{
    QString current = QDir::cleanPath(folder);
    const QString last = QDir::cleanPath(top);
    const bool inside = !last.isEmpty() && (current == last || current.startsWith(last + QLatin1Char('/')));
    for (;;) {
        if (const Refusal refusal = checkFolder(current); refusal != Refusal::none)
            return {refusal, current};
        if (!inside || current == last)
            return {Refusal::none, {}};
        current = current.section(QLatin1Char('/'), 0, -2);
        if (current.isEmpty())
            return {Refusal::none, {}};
    }
}

bool makeFolder(const QString &path, bool closeToOthers)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Judged before anything is made there, as a settings folder is.
    if (refuseKept(clean))
        return false;
    // From the top down: each folder made here is 0700 whatever the umask.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(current);
        if (::mkdir(name.constData(), 0700) == 0)
            ::chmod(name.constData(), 0700);
        else if (errno != EEXIST)
            return false;
    }
    const QByteArray name = QFile::encodeName(clean);
    UniqueFd folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        return false;
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // One that others may write is refused, as a settings folder is: what
    // they may have put there is not taken over by closing it now.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    return (info.st_mode & 077) == 0 || !closeToOthers || ::fchmod(folder.get(), 0700) == 0;
}

bool prepareFile(const QString &path)
{
    UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 07777) == 0600 || ::fchmod(file.get(), 0600) == 0;
}

} // namespace Orlicat::PrivateFiles
