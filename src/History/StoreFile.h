#pragma once

#include "History/Sqlite.h"
#include "History/StoreCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace Orlicat {

// One store's SQLite file as its queue keeps it, with the rules every store
// follows: a file found damaged goes aside and a new one is made at once,
// which gets every row that still reads from the old; a step that failed a
// moment (an I/O error, a lock) is no damage; a file that could not be
// opened is opened again when a write needs it; the day's check of the
// whole file. DatabaseFiles gives each file, a copy too, a mark of its own.
// Lives on the store's queue: every member runs there, but check().
class StoreFile final
{
public:
    // Readies a fresh connection for the store (a migration); the reason it cannot serve, when it cannot.
    using Prepare = std::function<std::optional<QString>(sqlite3 *db)>;

    struct Opened
    {
        // Why there is no connection.
        std::optional<QString> error;
        // Where this open set a damaged file aside.
        std::optional<QString> setAside;
    };

    // `reopenInterval`: the least time between two reopen attempts not asked
    // for at once; `prepare` readies each connection made during the run.
    StoreFile(QString path, const char *schema, std::chrono::seconds reopenInterval = {}, Prepare prepare = {});

    // Opens the file now (at launch, after a rewrite), readied by `prepare`
    // rather than the run's; the rows of a file set aside come over once it
    // is open. A file this open sets aside is answered, not told.
    Opened open(const Prepare &prepare = {});
    // When the file is not open: opens it again, at once when `now` or else
    // when the interval has passed, and tells onReopened. Whether it is open.
    bool reopen(bool now);
    void close() { m_db.reset(); }

    // After a statement (a write or a read) failed with `failure`: a file
    // SQLite's quick check finds damaged is set aside, told (or kept as
    // unheard until someone listens) and a new one opened at once; whether
    // it was set aside.
    bool mendDamage(int failure);
    // The same for a read whose last step answered `step`; the statement is
    // finished first, as a file set aside must have none open.
    bool mendAfterRead(SqliteStatement &statement, int step);
    // What a read of one value found: the value (none for no row or NULL),
    // or that the read failed and the value is unknown.
    struct IntegerRead
    {
        std::optional<qint64> value;
        bool failed = false;
    };
    // The first column of `sql`'s first row, read as every read is: damage
    // the read finds is set aside and mended, and the value is read again
    // from the new file; a failure that is no damage (an I/O error) leaves
    // the file as it is and the value unknown. Without a file nothing fails.
    IntegerRead readInteger(const char *sql);
    // The day's check of the whole file (see StoreCheck): a damaged one is
    // set aside at once and its readable rows go into a new one.
    void checkIfDue(qint64 now);

    sqlite3 *connection() const { return m_db.get(); }
    bool isOpen() const { return m_db != nullptr; }
    // Why the last open or reopen gave no connection.
    const std::optional<QString> &openError() const { return m_openError; }
    // The newest file set aside that nobody was told of: the open's, or one a
    // read set aside before onSetAside was given.
    const std::optional<QString> &unheardSetAside() const { return m_unheard; }
    std::optional<QString> takeUnheardSetAside() { return std::exchange(m_unheard, std::nullopt); }
    void setOnSetAside(std::function<void(const QString &)> onSetAside) { m_onSetAside = std::move(onSetAside); }
    // Called here after each connection made during the run.
    void setOnReopened(std::function<void()> onReopened) { m_onReopened = std::move(onReopened); }
    // Stopped from the main thread too.
    StoreCheck &check() { return m_check; }

    // Rows waiting for a write are kept up to `cap`: beyond it the oldest go.
    // How many went.
    template <typename Row>
    static qsizetype capUnwritten(QList<Row> &rows, qsizetype cap)
    {
        const qsizetype over = rows.size() - cap;
        if (over <= 0)
            return 0;
        rows.remove(0, over);
        return over;
    }

private:
    // Opens the file and readies it by `prepare`; carries the rows of the
    // files set aside once it is open. Where the open set a damaged file aside.
    std::optional<QString> connect(const Prepare &prepare);
    // Tells whoever listens of a file set aside, or keeps it as unheard.
    void setAside(const QString &aside);

    const QString m_path;
    const char *m_schema;
    const std::chrono::seconds m_reopenInterval;
    const Prepare m_prepare;
    std::chrono::steady_clock::time_point m_nextReopen;
    SqliteConnection m_db;
    std::optional<QString> m_openError;
    // Files set aside whose rows wait for the new one.
    QStringList m_carryFrom;
    std::optional<QString> m_unheard;
    std::function<void(const QString &)> m_onSetAside;
    std::function<void()> m_onReopened;
    StoreCheck m_check;
};

} // namespace Orlicat
