#pragma once

#include "Platform/SysRoot.h"

#include <QByteArrayView>
#include <QDateTime>

#include <optional>

namespace Orlicat {

// The boot time in whole seconds from the "btime" line of /proc/stat; none
// when the line is missing, unreadable or not positive.
std::optional<QDateTime> parseBootTime(QByteArrayView procStat);
std::optional<QDateTime> readBootTime(const SysRoot &root);
// This machine's boot time, read once.
std::optional<QDateTime> systemBootTime();

} // namespace Orlicat
