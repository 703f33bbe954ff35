#pragma once

#include "Readings/ProcessDetails.h"
#include "Platform/SysRoot.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

class ProcessInfoSource;

namespace ProcessInspector {

// The full path of the process's executable (/proc/<pid>/exe, without the
// kernel's " (deleted)" mark); absent when unreadable or empty.
std::optional<QString> executablePath(qint32 pid, const SysRoot &root = {});

// Never empty: the last component of the executable path; else the kernel's
// short name of the process; else "PID <pid>".
QString executableName(qint32 pid, const SysRoot &root = {});

// Sockets examined per descriptor walk, at most.
inline constexpr int maxSocketsExamined = 512;

// The identity part (from `previous` when it is of the same pid, else read
// anew) with a fresh live part; none when the process has ended or cannot be
// inspected, and when `previous`'s process ended and its pid was reused.
std::optional<ProcessDetails> inspect(qint32 pid, const std::optional<ProcessDetails> &previous,
                                      ProcessInfoSource &source);

// The open descriptors and the listening TCP ports among the first
// `maxSocketsExamined` sockets, ascending and without duplicates.
struct DescriptorFacts
{
    int openFiles = 0;
    QList<int> listeningPorts;

    bool operator==(const DescriptorFacts &) const = default;
};
// None when the descriptor list is unreadable.
std::optional<DescriptorFacts> descriptors(qint32 pid, ProcessInfoSource &source);

} // namespace ProcessInspector

} // namespace Orlicat
