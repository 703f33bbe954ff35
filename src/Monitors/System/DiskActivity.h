#pragma once

#include "Core/TimeSeries.h"
#include "Platform/SysRoot.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The disks' operations per second and the system's open files, worked out
// from successive reads of the kernel's counters.
class DiskActivity final : public QObject
{
    Q_OBJECT
public:
    // Completed operations summed over the whole disks (not loop, ram, zram, dm, md).
    struct BlockStatistics
    {
        std::uint64_t readOperations = 0;
        std::uint64_t writeOperations = 0;
        int drivers = 0;
    };
    // Which device names are whole disks backed by hardware, as last looked up:
    // a name keeps its answer for as long as it stays in the statistics.
    using HardwareDisks = QHash<QString, bool>;

    using QObject::QObject;

    double readIOPS() const { return m_readIOPS; }
    double writeIOPS() const { return m_writeIOPS; }
    qint64 openFileCount() const { return m_openFileCount; }
    const TimeSeries &readHistory() const { return m_readHistory; }
    const TimeSeries &writeHistory() const { return m_writeHistory; }
    // The answers the next read may reuse.
    const HardwareDisks &hardwareDisks() const { return m_hardwareDisks; }

    // Takes one read's findings, stamped with the clock's monotonic seconds and wall time when it was asked for.
    void apply(const std::optional<BlockStatistics> &statistics, const HardwareDisks &hardwareDisks,
               const std::optional<qint64> &openFiles, double uptime, const QDateTime &now);

    // `known`, when given, spares a look in /sys for names already answered.
    static std::optional<BlockStatistics> blockStorageStatistics(const SysRoot &root, HardwareDisks *known = nullptr);
    // Open files of the whole system; none when it cannot be read.
    static std::optional<qint64> openFiles(const SysRoot &root);

private:
    void applyStatistics(const BlockStatistics &statistics, double uptime, const QDateTime &now);

    double m_readIOPS = 0;
    double m_writeIOPS = 0;
    qint64 m_openFileCount = 0;
    TimeSeries m_readHistory;
    TimeSeries m_writeHistory;
    std::optional<std::uint64_t> m_previousReadOps;
    std::optional<std::uint64_t> m_previousWriteOps;
    std::optional<double> m_previousTimestamp; // monotonic seconds
    int m_previousDriverCount = 0;
    HardwareDisks m_hardwareDisks;
};

} // namespace Orlicat
