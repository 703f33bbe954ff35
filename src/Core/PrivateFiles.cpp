#include "Core/PrivateFiles.h"

#include "Core/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlicat::PrivateFiles {

namespace {

Refusal judge(const struct stat &info, bool isFolder)
{
    if (S_ISLNK(info.st_mode))
        return Refusal::link;
    if (isFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return Refusal::wrongKind;
    // Judged by owner and mode, not by whether it opens: root opens anything.
    if (info.st_uid != ::geteuid())
        return Refusal::notOwn;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refusal::openToOthers;
    return Refusal::none;
}

} // namespace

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
    if ((info.st_mode & 077) != 0 && closeToOthers && ::fchmod(folder.get(), 0700) != 0)
        return false;
    return closeToOthers || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
