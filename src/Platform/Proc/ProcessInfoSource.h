#pragma once

#include "Platform/SysRoot.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// A process's processor time, threads and memory as the scheduler keeps them.
struct ProcTaskInfo
{
    quint64 startTime = 0; // clock ticks after boot: with the pid, it names the process
    double cpuSeconds = 0;
    int threadCount = 0;
    std::optional<quint64> residentBytes; // kernel threads have none
    quint64 virtualBytes = 0;
    quint64 pageIns = 0; // major faults: pages read in from storage

    bool operator==(const ProcTaskInfo &) const = default;
};

// Who started a process, as whom and when.
struct ProcBasicInfo
{
    qint32 ppid = 0;
    uid_t uid = 0;
    std::optional<QDateTime> startDate;

    bool operator==(const ProcBasicInfo &) const = default;
};

// A process's own memory and its storage traffic; each absent where unreadable
// (another user's storage counters need privileges).
struct ProcResourceUsage
{
    std::optional<quint64> footprintBytes;
    std::optional<quint64> diskReadBytes;
    std::optional<quint64> diskWrittenBytes;

    bool operator==(const ProcResourceUsage &) const = default;
};

// The application a process is, as the desktop names it.
struct ProcApplication
{
    QString name;
    QString desktopId; // empty when it has none
    QString version;   // empty when its entry names none

    bool operator==(const ProcApplication &) const = default;
};

// What the process inspection reads of one process. Thread-safe: the
// inspection reads on the main thread, its background-item lookup on a queue.
class ProcessInfoSource
{
public:
    virtual ~ProcessInfoSource() = default;

    // None when the process has ended or cannot be read.
    virtual std::optional<ProcTaskInfo> taskInfo(qint32 pid) = 0;
    virtual std::optional<ProcBasicInfo> basicInfo(qint32 pid) = 0;
    virtual std::optional<ProcResourceUsage> resourceUsage(qint32 pid) = 0;
    // The account name of `uid`; none when the password database has no entry.
    virtual std::optional<QString> userName(uid_t uid) = 0;
    virtual std::optional<QString> executablePath(qint32 pid) = 0;
    // Never empty (see ProcReader::executableName).
    virtual QString executableName(qint32 pid) = 0;
    // Only when the process is a running application itself (not one of its helpers).
    virtual std::optional<ProcApplication> application(qint32 pid) = 0;
    // The instruction set the executable was built for ("x86-64", "ARM64" ...);
    // none when unreadable or of another kind.
    virtual std::optional<QString> architecture(qint32 pid) = 0;
    // The open descriptors in descriptor order: a socket's inode, 0 for
    // anything else. None when the list is unreadable.
    virtual std::optional<std::vector<std::uint64_t>> descriptors(qint32 pid) = 0;
    // The local port of every listening TCP socket of the machine, by inode.
    virtual std::optional<QHash<std::uint64_t, quint16>> listeningTcpPorts() = 0;
    // The systemd unit the process runs in (the last part of its cgroup); empty when unknown.
    virtual QString cgroupUnit(qint32 pid) = 0;
};

class AppRegistry;

// Reads /proc under a root folder, the password database, the kernel's socket
// diagnostics and the desktop's applications.
class LinuxProcessInfoSource final : public ProcessInfoSource
{
public:
    explicit LinuxProcessInfoSource(SysRoot root = {}, std::shared_ptr<AppRegistry> apps = {});
    ~LinuxProcessInfoSource() override;

    std::optional<ProcTaskInfo> taskInfo(qint32 pid) override;
    std::optional<ProcBasicInfo> basicInfo(qint32 pid) override;
    std::optional<ProcResourceUsage> resourceUsage(qint32 pid) override;
    std::optional<QString> userName(uid_t uid) override;
    std::optional<QString> executablePath(qint32 pid) override;
    QString executableName(qint32 pid) override;
    std::optional<ProcApplication> application(qint32 pid) override;
    std::optional<QString> architecture(qint32 pid) override;
    std::optional<std::vector<std::uint64_t>> descriptors(qint32 pid) override;
    std::optional<QHash<std::uint64_t, quint16>> listeningTcpPorts() override;
    QString cgroupUnit(qint32 pid) override;

    // The instruction set named by the first bytes of an ELF file; none for
    // anything else.
    static std::optional<QString> elfArchitecture(QByteArrayView header);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Orlicat
