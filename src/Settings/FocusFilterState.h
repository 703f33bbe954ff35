#pragma once

#include "Settings/UserDefaults.h"

#include <QByteArray>
#include <QUuid>

#include <optional>

namespace Orlicat {

// What a Do Not Disturb filter has done, remembered across restarts: the
// profile it made active, the one it replaced, and whether it mutes.
struct FocusFilterState
{
    std::optional<QUuid> appliedProfileID;
    std::optional<QUuid> previousProfileID;
    bool mutesNotifications = false;

    bool operator==(const FocusFilterState &) const = default;

    // Compact JSON: "appliedProfileID" and "previousProfileID" as canonical
    // UUID text (left out when absent), "mutesNotifications" as a boolean.
    QByteArray encoded() const;
    // None unless "mutesNotifications" is a boolean and each id present is a UUID.
    static std::optional<FocusFilterState> decode(const QByteArray &data);
};

// The saved state under `focusFilterState`. A settings reset keeps it.
namespace FocusFilterStore {

// None when nothing is saved or it cannot be read.
std::optional<FocusFilterState> state(const UserDefaults &defaults = UserDefaults::standard());
// Saves `state` when its bytes differ from the saved ones; none removes the key.
void setState(const std::optional<FocusFilterState> &state, UserDefaults &defaults = UserDefaults::standard());

} // namespace FocusFilterStore

} // namespace Orlicat
