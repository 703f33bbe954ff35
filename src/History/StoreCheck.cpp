#include "History/StoreCheck.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {
namespace {

// When the file last passed its check.
constexpr const char *lastCheck = "SELECT MAX(at) FROM store_checks";

// The virtual machine's steps between two looks at the stop.
constexpr int stepsPerLook = 10000;

} // namespace

int StoreCheck::progress(void *check)
{
    return static_cast<StoreCheck *>(check)->m_stopped.load() ? 1 : 0;
}

StoreCheck::Result StoreCheck::runIfDue(sqlite3 *db, qint64 now)
{
    if (!db || m_stopped.load())
        return Result::notRun;
    if (const std::optional<qint64> last = Sqlite::singleInteger(db, lastCheck);
        last && *last <= now && now - *last < intervalSeconds)
        return Result::notDue;

    sqlite3_progress_handler(db, stepsPerLook, &StoreCheck::progress, this);
    const bool sound = Sqlite::passesQuickCheck(db);
    const int code = sqlite3_extended_errcode(db);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);

    if (sound) {
        const std::optional<QString> error = Sqlite::writeBatch(db, [db, now] {
            if (!Sqlite::exec(db, "DELETE FROM store_checks"))
                return false;
            auto insert = Sqlite::prepare(db, "INSERT INTO store_checks(at) VALUES (?)");
            if (!insert)
                return false;
            sqlite3_bind_int64(insert.get(), 1, now);
            return sqlite3_step(insert.get()) == SQLITE_DONE;
        });
        if (error)
            qCWarning(lcHistory).noquote() << "a store's check passed but could not be noted:" << *error;
        return Result::sound;
    }
    // The check answered rows that are not "ok" (its statement ended well), or SQLite said the file is damaged.
    const int primary = code & 0xff;
    if (!m_stopped.load() && (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE || Sqlite::isDamage(code)))
        return Result::damaged;
    if (!m_stopped.load())
        qCInfo(lcHistory).noquote() << "a store's check could not run and is tried again later:" << Sqlite::errorMessage(db);
    return Result::notRun;
}

} // namespace Orlicat
