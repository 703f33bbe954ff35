#include "Core/SafeFile.h"

#include "Core/UniqueFd.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace Orlicat::SafeFile {

std::optional<QString> write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    // Buffered, QSaveFile can report a commit as done although the buffer
    // never reached a full disk; unbuffered, every failed write is seen.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (!file.setPermissions(permissions)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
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
