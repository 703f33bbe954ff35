#include "App/DigestDateFile.h"

#include "Core/LeftWork.h"
#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"
#include "Core/SerialQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

namespace Orlicat {

namespace {

SerialQueue &digestQueue()
{
    // One for reads and writes, in order. Never destroyed: a call the data
    // folder never answers may outlive the manager.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.digest-date"));
    return *queue;
}

// The date a file holds; none when it is missing or holds no date. A pipe
// or a device in its place is read as no date, never waited on.
std::optional<QDateTime> readDate(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (PrivateFiles::refuseKept(folder) || PrivateFiles::checkFolder(folder) != PrivateFiles::Refusal::none)
        return std::nullopt;
    const SafeFile::Read file = SafeFile::read(path, 64);
    if (file.outcome != SafeFile::Read::Outcome::read)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(QString::fromUtf8(file.bytes).trimmed(), Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

// Keeps `date` at `path`, or removes what the last run kept. Nothing is done in
// a folder that is not the user's alone, and whatever stands at the name
// (a link, a pipe, another user's file) is replaced by a new file or left
// alone, never written through nor followed.
void storeDate(const QString &path, const std::optional<QDateTime> &date)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!date) {
        if (PrivateFiles::refuseKept(folder) || PrivateFiles::checkFolder(folder) != PrivateFiles::Refusal::none)
            return;
        // Only the file this program kept goes: a link is no date of ours.
        struct stat info {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(name.constData());
        return;
    }
    if (!PrivateFiles::makeFolder(folder)) {
        qCWarning(lcNotifications, "digest date not stored: its folder is not yours alone");
        return;
    }
    SafeFile::Replacement file(path);
    file.append(date->toUTC().toString(Qt::ISODate).toUtf8());
    if (const std::optional<QString> error = file.commit())
        qCWarning(lcNotifications, "digest date not stored: %s", qPrintable(*error));
}

} // namespace

DigestDateFile::DigestDateFile(QString path) : m_path(std::move(path)) {}

void DigestDateFile::store(const std::optional<QDateTime> &date) const
{
    if (m_path.isEmpty())
        return;
    LeftWork::runOn(digestQueue(), nullptr, [path = m_path, date] { storeDate(path, date); }, [] {});
}

void DigestDateFile::read(QObject *context)
{
    if (m_path.isEmpty()) {
        m_stored.emplace();
        return;
    }
    LeftWork::runOn(digestQueue(), context, [path = m_path] { return readDate(path); },
                    [this](const std::optional<QDateTime> &stored) { m_stored = stored; });
}

} // namespace Orlicat
