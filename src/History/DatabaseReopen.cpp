#include "History/DatabaseReopen.h"

#include "History/DatabaseFiles.h"
#include "History/RowRescue.h"

#include <utility>

namespace Orlicat {

DatabaseReopen::DatabaseReopen(QString path, const char *schema, std::chrono::seconds interval)
    : m_path(std::move(path))
    , m_schema(schema)
    , m_interval(interval)
{
}

SqliteConnection DatabaseReopen::attempt(bool now, const Prepare &prepare)
{
    const auto time = std::chrono::steady_clock::now();
    if (!now && time < m_next)
        return {};
    m_next = time + m_interval;
    DatabaseFiles::Opened opened = DatabaseFiles::openDatabase(m_path, m_schema);
    if (opened.db && prepare && prepare(opened.db.get()))
        return {};
    // A file set aside as damaged only now hands its readable rows to the new one.
    if (opened.db && opened.setAside)
        RowRescue::carryOver(opened.db.get(), *opened.setAside);
    return std::move(opened.db);
}

} // namespace Orlicat
