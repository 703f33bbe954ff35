#pragma once

#include <QDateTime>
#include <QString>

namespace Orlicat {

// Why new samples wait in memory instead of reaching history.sqlite: the
// stored samples are being rewritten in the compact layout, or that rewrite
// stopped (the disk was short of space, or it failed) and is tried again at
// `retryAt`. Samples gathered meanwhile are written once it is done.
struct HistoryPause
{
    enum class Reason { rewriting, shortOfSpace, failed };
    Reason reason = Reason::rewriting;
    QDateTime retryAt;
    qint64 neededBytes = 0;
    qint64 freeBytes = 0;
    QString error;
    bool operator==(const HistoryPause &) const = default;
};

} // namespace Orlicat
