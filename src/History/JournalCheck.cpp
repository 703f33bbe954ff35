#include "History/JournalCheck.h"

#include "History/Sqlite.h"

#include <QFile>
#include <QSet>
#include <QUrl>

#include <sys/stat.h>

namespace Orlicat::JournalCheck {
namespace {

quint32 bigEndian32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

QByteArray readStart(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// The database's page size from its header; 0 when it has none.
quint32 databasePageSize(const QByteArray &header)
{
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return 0;
    const quint32 size = (quint32(quint8(header[16])) << 8) | quint8(header[17]);
    return size == 1 ? 65536 : size;
}

// The log's page size when it holds a frame SQLite would read: a valid header
// and a first frame carrying the header's salts. 0 otherwise (SQLite ignores it).
quint32 journalPageSize(const QString &walPath)
{
    const QByteArray start = readStart(walPath, 32 + 24);
    if (start.size() < 32 + 24)
        return 0;
    const quint32 magic = bigEndian32(start, 0);
    if ((magic & ~1u) != 0x377f0682 || bigEndian32(start, 4) != 3007000)
        return 0;
    if (bigEndian32(start, 32 + 8) != bigEndian32(start, 16) || bigEndian32(start, 32 + 12) != bigEndian32(start, 20))
        return 0;
    return bigEndian32(start, 8);
}

struct View
{
    bool readable = false;
    QSet<QString> tables;
    bool sound = false;   // the quick check ran and passed
    bool damaged = false; // the quick check ran and found faults
    qint64 identity = 0; // the store's mark, see DatabaseFiles::openDatabase
    std::optional<FileIdentity> file; // the file the mark was given to
};

// The database as a connection opened with `uri` sees it: read only, and
// with nothing written back when it closes.
View look(const QByteArray &uri)
{
    View view;
    const SqliteConnection db = Sqlite::openReadOnlyUri(uri);
    if (!db)
        return view;
    sqlite3 *raw = db.get();
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (auto names = Sqlite::prepare(raw, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(names.get())) == SQLITE_ROW)
            view.tables.insert(Sqlite::columnText(names.get(), 0));
        view.readable = step == SQLITE_DONE;
    }
    view.identity = Sqlite::singleInteger(raw, "PRAGMA application_id").value_or(0);
    view.file = recordedFile(raw);
    // Also when the tables do not read: a schema the log made malformed is damage.
    const Sqlite::Check check = Sqlite::quickCheck(raw);
    view.sound = check == Sqlite::Check::sound;
    view.damaged = check == Sqlite::Check::damaged;
    return view;
}

// The tables `schema` makes in an empty database.
QSet<QString> schemaTables(const char *schema)
{
    sqlite3 *raw = nullptr;
    sqlite3_open(":memory:", &raw);
    SqliteConnection db(raw);
    Sqlite::exec(raw, schema);
    QSet<QString> tables;
    if (auto names = Sqlite::prepare(raw, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
        while (sqlite3_step(names.get()) == SQLITE_ROW)
            tables.insert(Sqlite::columnText(names.get(), 0));
    }
    return tables;
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

std::optional<FileIdentity> recordedFile(sqlite3 *db)
{
    auto statement = Sqlite::prepare(db, "SELECT device, inode FROM store_file LIMIT 1");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return FileIdentity{quint64(sqlite3_column_int64(statement.get(), 0)), quint64(sqlite3_column_int64(statement.get(), 1))};
}

std::optional<QString> foreignJournal(const QString &path, const char *schema)
{
    const QString walPath = path + QStringLiteral("-wal");
    const quint32 journalPage = journalPageSize(walPath);
    if (journalPage == 0)
        return std::nullopt;
    const quint32 databasePage = databasePageSize(readStart(path, 100));
    if (databasePage == 0)
        return std::nullopt; // a new or damaged file: the open decides
    if (journalPage != databasePage)
        return QStringLiteral("its pages are of %1 bytes, the database's of %2").arg(journalPage).arg(databasePage);

    const QByteArray file = QUrl::fromLocalFile(path).toEncoded();
    const View with = look(file + "?mode=ro");
    // Immutable: the database file alone, the log left out.
    const View alone = look(file + "?immutable=1");
    if (!alone.readable)
        return std::nullopt;
    // The file's mark sits on its first page, which a log carries whenever the
    // file grew or freed pages since its last checkpoint: another copy's log
    // shows the other copy's mark. A file not yet marked (new) takes any.
    // Each copy is marked anew at its first open, in a transaction of its own
    // that records the file: a log holding that transaction (a run killed
    // right after it) names this very file.
    const bool markedHere = with.file && with.file != alone.file && with.file == fileIdentity(path);
    if (alone.identity != 0 && with.readable && with.identity != alone.identity && !markedHere)
        return QStringLiteral("it belongs to another copy of the store");
    const QSet<QString> own = alone.tables + schemaTables(schema) + schemaTables(fileRecordSchema);
    for (const QString &table : with.tables) {
        // A rewrite's table, the samples a paused run kept and SQLite's own come and go with the data.
        if (!own.contains(table) && table != QLatin1String("samples_compact") && table != QLatin1String("samples_waiting")
            && !table.startsWith(QLatin1String("sqlite_")))
            return QStringLiteral("it brings tables the database does not have");
    }
    // A check the disk kept from running says nothing of the log.
    if (alone.sound && with.damaged)
        return QStringLiteral("the database is sound without it and damaged with it");
    return std::nullopt;
}

} // namespace Orlicat::JournalCheck
