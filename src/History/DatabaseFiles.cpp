#include "History/DatabaseFiles.h"

#include "Core/FileAside.h"
#include "Core/PrivateFiles.h"
#include "History/JournalCheck.h"
#include "Core/UserHomes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat::DatabaseFiles {
namespace {

// Whether the file is empty or starts as every SQLite database does.
bool hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // SQLite will say what is wrong
    if (file.size() == 0)
        return true; // made just now: a new database
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(magic.size()) == magic;
}

// Moves a damaged database and its journals aside; the new path.
std::optional<QString> setDatabaseAside(const QString &path)
{
    const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTimeUtc());
    if (!aside)
        return std::nullopt;
    // The journals go with it under matching names, so that SQLite still reads them as its own.
    for (const QLatin1String suffix : {QLatin1String("-wal"), QLatin1String("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, *aside + suffix);
    }
    return aside;
}

// Moves a write-ahead log that is not the database's (and its index) aside; the new path.
std::optional<QString> setJournalAside(const QString &path)
{
    const QString journal = path + QStringLiteral("-wal");
    const QString aside = unusedAsidePath(journal, QDateTime::currentDateTimeUtc());
    if (!QFile::rename(journal, aside))
        return std::nullopt;
    // Its index goes with it under the same date (SQLite rebuilds one for the database).
    if (QFileInfo::exists(path + QStringLiteral("-shm")))
        QFile::rename(path + QStringLiteral("-shm"), path + QStringLiteral("-shm") + aside.mid(journal.size()));
    return aside;
}

// Marks a file with a random identity and records which file it was given
// to. A copy of the file (a synced folder, a restored backup) is another
// file: it gets a mark of its own at its first open, so that a log the other
// copy writes shows the other's mark. Runs after the open replayed the log,
// which was checked against the mark the file had until now.
void markIdentity(sqlite3 *db, const QString &path)
{
    const std::optional<JournalCheck::FileIdentity> file = JournalCheck::fileIdentity(path);
    const qint64 mark = Sqlite::singleInteger(db, "PRAGMA application_id").value_or(1);
    if (!file || (mark != 0 && JournalCheck::recordedFile(db) == file))
        return;
    qint32 identity = 0;
    while (identity == 0 || identity == mark)
        identity = qint32(QRandomGenerator::system()->generate());
    // A number of our own making: PRAGMA takes no bound value.
    const QByteArray sql = "PRAGMA application_id = " + QByteArray::number(identity);
    const std::optional<QString> error = Sqlite::writeBatch(db, [&] {
        auto record = Sqlite::prepare(db, "INSERT INTO store_file(device, inode) VALUES (?, ?)");
        if (!record || !Sqlite::exec(db, "DELETE FROM store_file"))
            return false;
        sqlite3_bind_int64(record.get(), 1, qint64(file->device));
        sqlite3_bind_int64(record.get(), 2, qint64(file->inode));
        return sqlite3_step(record.get()) == SQLITE_DONE && Sqlite::exec(db, sql.constData());
    });
    if (error) {
        qCWarning(lcHistory).noquote() << "a database could not be marked as its store's:" << *error;
        return;
    }
    // In the file itself at once: a log holding the new mark while the file
    // holds the old one reads as another copy's (unless it names this file).
    Sqlite::checkpoint(db);
    if (mark != 0)
        qCInfo(lcHistory).noquote() << "a copy of a store became a store of its own:" << path;
}

} // namespace

QString directory()
{
    static const QString folder =
        UserHomes::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orlicat");
    return folder;
}

QString unusableFileReason(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("the database cannot be made: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("the database is a link");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the database belongs to another user");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder stands where the database should be");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("the database is not a regular file but a %1")
            .arg(S_ISFIFO(info.st_mode) ? QStringLiteral("named pipe")
                 : S_ISSOCK(info.st_mode) ? QStringLiteral("socket")
                                          : QStringLiteral("device"));
    if ((info.st_mode & 0600) != 0600)
        return QStringLiteral("the database may not be read and written (mode %1)")
            .arg(QString::number(info.st_mode & 07777, 8).rightJustified(3, QLatin1Char('0')));
    return QStringLiteral("the database cannot be opened");
}

Opened openDatabase(const QString &path, const char *schema)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // The folder and the database are the user's alone; SQLite gives its
    // journals the database's mode.
    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateFiles::makeFolder(folder))
        return {{}, QStringLiteral("the folder %1 is missing, a link, not yours, or others may write in it").arg(folder), {}};

    QString message;
    std::optional<QString> setAside;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!PrivateFiles::prepareFile(path))
            return {{}, unusableFileReason(path), setAside};
        // A file that is no database at all goes aside before SQLite sees it,
        // so that its journals go with it as they were.
        if (attempt == 0 && !hasDatabaseHeader(path)) {
            setAside = setDatabaseAside(path);
            if (!setAside)
                return {{}, QStringLiteral("the database is damaged and cannot be set aside"), {}};
            qCWarning(lcHistory).noquote() << "a file that is no database was set aside as" << *setAside;
            continue;
        }
        // Another database's log (or one older than a restored backup) is not replayed into this one.
        if (attempt == 0) {
            if (const std::optional<QString> foreign = JournalCheck::foreignJournal(path, schema)) {
                const std::optional<QString> aside = setJournalAside(path);
                if (!aside)
                    return {{}, QStringLiteral("a journal that is not the database's (%1) cannot be set aside").arg(*foreign), {}};
                qCWarning(lcHistory).noquote() << "a journal that is not the database's was set aside as" << *aside
                                               << "-" << *foreign;
                setAside = aside;
            }
        }
        sqlite3 *raw = nullptr;
        int result = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Sqlite::fileLayer);
        Sqlite::distrustSchema(raw);
        // Another process holding the file a moment must not turn history off.
        if (result == SQLITE_OK) {
            sqlite3_busy_timeout(raw, busyTimeoutMs);
            Sqlite::noteCheckpointFailures(raw);
        }
        if (result == SQLITE_OK)
            result = sqlite3_exec(raw, schema, nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            result = sqlite3_exec(raw, JournalCheck::fileRecordSchema, nullptr, nullptr, nullptr);
        if (result == SQLITE_OK) {
            markIdentity(raw, path);
            return {SqliteConnection(raw), {}, setAside};
        }

        // The message belongs to the failed call: take it before closing.
        message = raw ? Sqlite::errorMessage(raw) : QStringLiteral("out of memory");
        const int primary = result & 0xff;
        // Only when SQLite's own check agrees: a read that failed a moment (a
        // flaky disk, a network home) is no damage, and the open is tried again.
        const bool damaged = attempt == 0 && !setAside && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            && Sqlite::foundDamaged(raw);
        // Kept for whoever can mend it, never deleted; moved before the close,
        // which would remove the journals.
        if (damaged)
            setAside = setDatabaseAside(path);
        sqlite3_close_v2(raw);
        if (!damaged)
            break;
        if (!setAside) {
            message = QStringLiteral("the database is damaged (%1) and cannot be set aside").arg(message);
            break;
        }
        qCWarning(lcHistory).noquote() << "a damaged database was set aside as" << *setAside << "-" << message;
    }
    return {{}, message, setAside};
}

std::optional<QString> setAsideIfDamaged(SqliteConnection &db, const QString &path, int failure)
{
    // A check that cannot run now (the disk failing a moment) is no damage:
    // the rows wait and the next write tries again.
    if (!db || !Sqlite::isDamage(failure) || !Sqlite::foundDamaged(db.get()))
        return std::nullopt;
    // Moved before the close, which would otherwise take the journals.
    const std::optional<QString> aside = setDatabaseAside(path);
    db.reset();
    if (aside)
        qCWarning(lcHistory).noquote() << "a database found damaged was set aside as" << *aside;
    else
        qCWarning(lcHistory).noquote() << "a database found damaged cannot be set aside:" << path;
    return aside;
}

} // namespace Orlicat::DatabaseFiles
