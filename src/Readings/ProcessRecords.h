#pragma once

#include "Core/TimeSeries.h"

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// One process as the system knows it: a pid alone is reused by the kernel, so
// the start time (clock ticks after boot, /proc/<pid>/stat field 22) tells a
// new process under an old pid apart.
struct ProcessKey
{
    qint32 pid = 0;
    quint64 startTime = 0;

    bool operator==(const ProcessKey &) const = default;
    auto operator<=>(const ProcessKey &) const = default;
};

inline size_t qHash(const ProcessKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.pid, key.startTime);
}

// One ranked process row; in ranked lists it stands for an application with
// the processes folded into it, under the application's pid.
struct ProcessUsage
{
    qint32 id = 0;
    quint64 startTime = 0;
    QString name;
    double cpuPercent = 0;
    quint64 memoryBytes = 0;
    QString icon; // theme icon name or icon file of the desktop entry; empty for non-applications
    QString historyKey;
    bool isUnresponsive = false;
    double networkIn = 0;
    double networkOut = 0;
    // Absent where Linux cannot tell (another user's I/O, energy): "not available", never zero.
    std::optional<double> diskRead;
    std::optional<double> diskWrite;
    std::optional<double> energyWatts;

    ProcessKey key() const { return {id, startTime}; }
    double networkTotal() const { return networkIn + networkOut; }
    double diskTotal() const { return diskRead.value_or(0) + diskWrite.value_or(0); }
};

// A reference to one process chosen by the user or named by an advice action.
struct ProcessRef
{
    qint32 pid = 0;
    quint64 startTime = 0;
    QString name;
    QString historyKey;

    ProcessKey key() const { return {pid, startTime}; }
    bool operator==(const ProcessRef &) const = default;
};

inline size_t qHash(const ProcessRef &ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, ref.pid, ref.startTime, ref.name, ref.historyKey);
}

// The short history of one followed process.
struct ProcessTrace
{
    TimeSeries cpu{TimeSeries::traceCapacity};
    TimeSeries memory{TimeSeries::traceCapacity};
    TimeSeries networkIn{TimeSeries::traceCapacity};
    TimeSeries networkOut{TimeSeries::traceCapacity};
    TimeSeries diskRead{TimeSeries::traceCapacity};
    TimeSeries diskWrite{TimeSeries::traceCapacity};
    TimeSeries energy{TimeSeries::traceCapacity};
    // The clock's monotonic seconds of the last append: the trace's age.
    double lastSeen = 0;

    // Appends the row's figures at `date`; figures that are not available are
    // left out of their series rather than recorded as zero.
    void append(const ProcessUsage &row, const QDateTime &date);
};

} // namespace Orlicat
