#include "History/StoreFile.h"

#include "History/DatabaseFiles.h"
#include "History/RowRescue.h"

#include <utility>

namespace Orlicat {

StoreFile::StoreFile(QString path, const char *schema, std::chrono::seconds reopenInterval, Prepare prepare)
    : m_path(std::move(path))
    , m_schema(schema)
    , m_reopenInterval(reopenInterval)
    , m_prepare(std::move(prepare))
{
}

StoreFile::Opened StoreFile::open(const Prepare &prepare)
{
    Opened found;
    found.setAside = connect(prepare);
    if (found.setAside)
        m_unheard = found.setAside;
    found.error = m_openError;
    return found;
}

std::optional<QString> StoreFile::connect(const Prepare &prepare)
{
    DatabaseFiles::Opened opened = DatabaseFiles::openDatabase(m_path, m_schema);
    if (opened.setAside)
        m_carryFrom.append(*opened.setAside);
    m_db = std::move(opened.db);
    m_openError = m_db ? std::nullopt : std::optional(opened.error);
    // A file left in an earlier layout is tried again at the next open.
    if (m_db && prepare) {
        if (std::optional<QString> refused = prepare(m_db.get())) {
            m_db.reset();
            m_openError = std::move(refused);
        }
    }
    if (m_db) {
        for (const QString &aside : std::exchange(m_carryFrom, {}))
            RowRescue::carryOver(m_db.get(), aside);
    }
    return opened.setAside;
}

bool StoreFile::reopen(bool now)
{
    if (m_db)
        return true;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time < m_nextReopen)
        return false;
    m_nextReopen = time + m_reopenInterval;
    // A file this open sets aside is said as one a statement found damaged.
    if (const std::optional<QString> aside = connect(m_prepare))
        setAside(*aside);
    if (!m_db)
        return false;
    if (m_onReopened)
        m_onReopened();
    return m_db != nullptr;
}

bool StoreFile::mendDamage(int failure)
{
    const std::optional<QString> aside = DatabaseFiles::setAsideIfDamaged(m_db, m_path, failure);
    if (!aside)
        return false;
    m_carryFrom.append(*aside);
    setAside(*aside);
    // The new file at once, with the rows that still read; one that cannot
    // be made now is made by the next write.
    reopen(true);
    return true;
}

void StoreFile::setAside(const QString &aside)
{
    if (m_onSetAside)
        m_onSetAside(aside);
    else
        m_unheard = aside;
}

bool StoreFile::mendAfterRead(SqliteStatement &statement, int step)
{
    if (step == SQLITE_ROW || step == SQLITE_DONE || !m_db)
        return false;
    const int failure = sqlite3_extended_errcode(m_db.get());
    statement.reset();
    return mendDamage(failure);
}

StoreFile::IntegerRead StoreFile::readInteger(const char *sql)
{
    if (!m_db)
        return {};
    // Once more at most: a file set aside is replaced by one that holds the rows that still read.
    for (int attempt = 0; attempt < 2 && m_db; ++attempt) {
        SqliteStatement statement = Sqlite::prepare(m_db.get(), sql);
        const int step = statement ? sqlite3_step(statement.get()) : sqlite3_extended_errcode(m_db.get());
        if (step == SQLITE_ROW && sqlite3_column_type(statement.get(), 0) != SQLITE_NULL)
            return {sqlite3_column_int64(statement.get(), 0)};
        if (step == SQLITE_ROW || step == SQLITE_DONE)
            return {};
        const bool mended = statement ? mendAfterRead(statement, step) : mendDamage(step);
        if (!mended)
            return {std::nullopt, true};
    }
    return {std::nullopt, true};
}

void StoreFile::checkIfDue(qint64 now)
{
    if (m_check.runIfDue(m_db.get(), now) == StoreCheck::Result::damaged)
        mendDamage(SQLITE_CORRUPT);
}

} // namespace Orlicat
