#include "Core/SafeFile.h"

#include "Core/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlicat::SafeFile {

namespace {

// The system's reason, as people read it ("No space left on device").
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Where the bytes go: a link of the user's own in the file's place is
// written through to its target, so a settings file kept elsewhere by a
// dotfile manager stays a link. Another user's link is never followed: the
// new file takes its place (or the rename is refused).
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 32 && info.isSymLink(); ++depth) {
        struct stat facts {};
        if (::lstat(QFile::encodeName(info.filePath()).constData(), &facts) != 0 || facts.st_uid != ::geteuid())
            return info.filePath();
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? path : info.filePath();
}

// An unnamed file in `folder` (O_TMPFILE), which nothing can leave behind:
// it has a name only from just before the rename. Invalid where the file
// system has none.
UniqueFd unnamedFile(const QByteArray &folder)
{
    return UniqueFd(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
}

// Gives the unnamed file `fd` a free name "<path>.XXXXXX" beside `path`; the name, or empty.
QByteArray nameUnnamed(int fd, const QByteArray &path)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(fd);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = path + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

std::optional<QString> writeAll(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return systemError(errno);
        if (written == 0)
            return systemError(EIO);
        next += written;
        left -= written;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                             Flush flush)
{
    Replacement file(finalPath(path), permissions, flush);
    file.append(bytes);
    return file.commit();
}

Replacement::Replacement(const QString &path, QFileDevice::Permissions permissions, Flush flush)
    : m_path(QFile::encodeName(QFileInfo(path).absoluteFilePath()))
    , m_flush(flush)
    , m_file(unnamedFile(QFile::encodeName(QFileInfo(path).absolutePath())))
{
    // A process killed mid-write leaves no temporary file in the user's
    // folder; only where the file system has no unnamed files is one named
    // from the start.
    m_unnamed = bool(m_file);
    if (!m_file) {
        m_temporary = m_path + ".XXXXXX";
        m_file = UniqueFd(::mkostemp(m_temporary.data(), O_CLOEXEC));
    }
    if (!m_file) {
        m_error = systemError(errno);
        m_temporary.clear();
        return;
    }
    if (::fchmod(m_file.get(), modeOf(permissions)) != 0)
        fail(systemError(errno));
}

Replacement::~Replacement()
{
    // Until the rename, the old file is untouched: the temporary file goes.
    m_file.reset();
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

void Replacement::fail(const QString &error)
{
    if (!m_error)
        m_error = error;
}

void Replacement::append(const QByteArray &bytes)
{
    if (m_error)
        return;
    if (const std::optional<QString> error = writeAll(m_file.get(), bytes))
        fail(*error);
}

std::optional<QString> Replacement::commit()
{
    if (m_error)
        return m_error;
    // The rename must not reach the disk before the bytes do; a failed sync
    // (EIO, ENOSPC on NFS or a thin volume) means the bytes may never be there.
    if (m_flush == Flush::toDisk && ::fdatasync(m_file.get()) != 0)
        return *(m_error = systemError(errno));
    if (m_unnamed) {
        m_temporary = nameUnnamed(m_file.get(), m_path);
        if (m_temporary.isEmpty())
            return *(m_error = systemError(errno));
    }
    if (::close(m_file.release()) != 0)
        return *(m_error = systemError(errno));
    if (::rename(m_temporary.constData(), m_path.constData()) != 0)
        return *(m_error = systemError(errno));
    m_temporary.clear();
    if (m_flush == Flush::none)
        return std::nullopt;

    // The rename itself lives in the folder: without this sync a power cut
    // can bring the old file back.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(m_path)).absolutePath());
    UniqueFd directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory)
        return systemError(errno);
    if (::fsync(directory.get()) != 0)
        return systemError(errno);
    return std::nullopt;
}

int removeStaleTemporaries(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const qint64 staleBefore = now.toSecsSinceEpoch() - 60;
    int removed = 0;
    const QDir folder = info.absoluteDir();
    for (const QString &name : folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
        // mkostemp's six letters and digits, nothing else.
        const QStringView suffix = QStringView(name).mid(prefix.size());
        if (!std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        struct stat facts{};
        if (::lstat(file.constData(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()
            || facts.st_mtime >= staleBefore)
            continue;
        if (::unlink(file.constData()) == 0)
            ++removed;
    }
    return removed;
}

Read read(const QString &path, qint64 maxBytes)
{
    const auto failed = [](Read::Outcome outcome, const QString &error) {
        Read result;
        result.outcome = outcome;
        result.error = error;
        return result;
    };
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO in the file's place cannot hold the program.
    UniqueFd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        const int error = errno;
        return failed(error == ENOENT ? Read::Outcome::missing : Read::Outcome::unreadable,
                      QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat facts{};
    if (::fstat(fd.get(), &facts) != 0)
        return failed(Read::Outcome::unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    // A folder in the file's place is someone's, not a bad file: unreadable.
    if (S_ISDIR(facts.st_mode))
        return failed(Read::Outcome::unreadable, QString::fromLocal8Bit(std::strerror(EISDIR)));
    if (!S_ISREG(facts.st_mode))
        return failed(Read::Outcome::notRegular, QStringLiteral("not a regular file"));
    if (facts.st_size > maxBytes)
        return failed(Read::Outcome::tooLarge, QStringLiteral("%1 bytes, more than %2").arg(facts.st_size).arg(maxBytes));

    Read result;
    result.outcome = Read::Outcome::read;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return failed(Read::Outcome::unreadable, QString::fromLocal8Bit(std::strerror(errno)));
        if (count == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (result.bytes.size() + count > maxBytes)
            return failed(Read::Outcome::tooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes));
        result.bytes.append(buffer, count);
    }
    return result;
}

} // namespace Orlicat::SafeFile
