#pragma once

#include <optional>

namespace Orlicat {

// The level scale the desktop widget knows; mirrors the alert engine's levels
// case for case and is stored as its number.
enum class SnapshotLevel { normal = 0, warning = 1, critical = 2 };

// None for any number other than 0, 1 or 2.
constexpr std::optional<SnapshotLevel> snapshotLevel(long long number)
{
    if (number < 0 || number > 2)
        return std::nullopt;
    return SnapshotLevel(number);
}

} // namespace Orlicat
