#pragma once

#include "Platform/SysRoot.h"

#include <QString>

#include <optional>

namespace Orlicat::ProcessInspector {

// The full path of the process's executable (/proc/<pid>/exe, without the
// kernel's " (deleted)" mark); absent when unreadable or empty.
std::optional<QString> executablePath(qint32 pid, const SysRoot &root = {});

// Never empty: the last component of the executable path; else the kernel's
// short name of the process; else "PID <pid>".
QString executableName(qint32 pid, const SysRoot &root = {});

} // namespace Orlicat::ProcessInspector
