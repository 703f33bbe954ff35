#include "App/DigestDateFile.h"

#include "Core/LeftWork.h"
#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"
#include "Core/SerialQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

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

// The date a file holds; none when it is missing or holds no date.
std::optional<QDateTime> readDate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(QString::fromUtf8(file.read(64)).trimmed(), Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

} // namespace

DigestDateFile::DigestDateFile(QString path) : m_path(std::move(path)) {}

void DigestDateFile::store(const std::optional<QDateTime> &date) const
{
    if (m_path.isEmpty())
        return;
    LeftWork::runOn(digestQueue(), nullptr, [path = m_path, date] {
        if (!date) {
            QFile::remove(path);
            return;
        }
        PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
        if (const std::optional<QString> error = SafeFile::write(path, date->toUTC().toString(Qt::ISODate).toUtf8()))
            qCWarning(lcNotifications, "digest date not stored: %s", qPrintable(*error));
    }, [] {});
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
