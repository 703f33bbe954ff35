#pragma once

#include <QString>

#include <optional>

namespace Orlicat {

// The desktop's focus filter for Orlicat: the profile it chooses and whether
// it mutes notifications.
struct FocusFilterReading
{
    std::optional<QString> profileID;
    bool mutesNotifications = false;

    bool operator==(const FocusFilterReading &) const = default;
};

// Linux desktops have no per-application focus filter, so the reading always
// fails and the program applies "no filter".
//
// How to wire: once at launch, `FocusRequest` = `currentFocusFilter()` mapped
// to its profile and mute flag, else `FocusRequest.none`, then apply it.
inline std::optional<FocusFilterReading> currentFocusFilter()
{
    return std::nullopt;
}

} // namespace Orlicat
