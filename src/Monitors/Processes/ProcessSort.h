#pragma once

#include <QString>

#include <array>
#include <optional>

namespace Orlicat {

// The ranking of the process list, stored in the settings by its text value.
enum class ProcessSort { cpu, memory, network, disk, energy };

inline constexpr std::array<ProcessSort, 5> allProcessSorts{
    ProcessSort::cpu, ProcessSort::memory, ProcessSort::network, ProcessSort::disk, ProcessSort::energy};

QString rawValue(ProcessSort sort);
std::optional<ProcessSort> processSortFromRaw(const QString &raw);

} // namespace Orlicat
