#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// Live facts about one process for its detail page. Everything but the pid
// is absent where it cannot be read; nothing unreadable is shown as zero.
struct ProcessDetails
{
    qint32 pid = 0;
    quint64 startTime = 0; // with the pid, names the process (a pid may be reused)
    // Identity: read once per pid.
    std::optional<qint32> parentPID;
    std::optional<QString> parentName;
    std::optional<QString> user;
    std::optional<QDateTime> startDate;
    std::optional<QString> path;
    std::optional<QString> desktopId; // the desktop-file id of a running application
    std::optional<QString> version;
    std::optional<QString> architecture;
    // The file of the background item that starts the process (a user unit or an autostart entry).
    std::optional<QString> autostartEntryPath;
    // Live part: read at every refresh.
    std::optional<double> cpuTime; // seconds
    std::optional<int> threadCount;
    std::optional<quint64> residentBytes;
    std::optional<quint64> virtualBytes;
    std::optional<quint64> pageIns;
    std::optional<quint64> footprintBytes;
    std::optional<quint64> diskReadBytes;
    std::optional<quint64> diskWrittenBytes;
    // Descriptor facts: read every fifth refresh.
    std::optional<int> openFileCount;
    std::optional<QList<int>> listeningPorts;

    bool operator==(const ProcessDetails &) const = default;
};

} // namespace Orlicat
