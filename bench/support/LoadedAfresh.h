#pragma once

#include "History/HistoryReads.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace Orlicat::Bench {

// What a cached history read answers once loaded afresh, the way a chart gets
// it: marked for reload, asked, and taken once its load lands on this thread.
template <typename Ask>
auto loadedAfresh(HistoryReads &reads, Ask ask)
{
    reads.invalidateStored();
    reads.invalidateSummaries();
    const auto entry = ask(reads);
    while (!entry->isLoaded() || entry->isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return entry->value();
}

} // namespace Orlicat::Bench
