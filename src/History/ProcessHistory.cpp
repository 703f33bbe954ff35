#include "History/ProcessHistory.h"

#include "History/HistoryStore.h"

namespace Orlicat {

QString ProcessHistory::fileURL()
{
    static const QString url = HistoryStore::directory() + QLatin1Char('/') + fileName();
    return url;
}

std::unique_ptr<ProcessHistory> ProcessHistory::create(const QString &, ChartLoads &)
{
    // The per-process store is not built yet: nothing is kept.
    return std::make_unique<NullProcessHistory>();
}

} // namespace Orlicat
