#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace Orlicat {

// How every file of the program is written and read back.
namespace SafeFile {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Replaces the file at `path` with `bytes`: written unbuffered to a temporary
// file beside it and renamed over the old one only when every byte reached
// the disk, so a full disk or any other failure leaves the old file as it was.
// The folder must exist. The error text, or none when the file is written.
std::optional<QString> write(const QString &path, const QByteArray &bytes,
                             QFileDevice::Permissions permissions = ownerOnly);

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
