#pragma once

#include "Alerts/Pillar.h"

#include <optional>

namespace Orlicat {

// A place in the main window that a notification, a deep link or a menu opens.
struct WindowSection
{
    enum class Kind { pillar, process, overview, processes, machine, devices, events, summary, preferences };

    Kind kind = Kind::overview;
    std::optional<Pillar> pillar;  // for `pillar`
    std::optional<qint32> process; // for `process`

    bool operator==(const WindowSection &) const = default;
};

} // namespace Orlicat
