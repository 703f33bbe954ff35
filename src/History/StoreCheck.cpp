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
    const Sqlite::Check check = Sqlite::quickCheck(db);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);

    if (check == Sqlite::Check::sound) {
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
    // Damage only when the check ran on files that read: a passing I/O error is tried again later.
    if (!m_stopped.load() && check == Sqlite::Check::damaged)
        return Result::damaged;
    if (!m_stopped.load())
        qCInfo(lcHistory).noquote() << "a store's check could not run and is tried again later:" << Sqlite::errorMessage(db);
    return Result::notRun;
}

} // namespace Orlicat
