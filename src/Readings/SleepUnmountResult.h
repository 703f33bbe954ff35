#pragma once

#include <QDateTime>
#include <QStringList>

namespace Orlicat {

// What the last unmounting before sleep did.
struct SleepUnmountResult
{
    QDateTime date;
    QStringList unmounted;     // names of the volumes unmounted
    QStringList stayedMounted; // names of the volumes left mounted because they were in use

    bool operator==(const SleepUnmountResult &) const = default;
};

} // namespace Orlicat
