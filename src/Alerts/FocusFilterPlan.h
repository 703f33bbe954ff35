#pragma once

#include "Settings/FocusFilterState.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <optional>

namespace Orlicat {

class SilenceCenter;
class UserDefaults;

// What a Do Not Disturb filter asks for: a profile (none: keep the profile)
// and whether to mute notifications.
struct FocusRequest
{
    std::optional<QUuid> profileID;
    bool mutesNotifications = false;

    bool operator==(const FocusRequest &) const = default;

    // Asks for something.
    bool isActive() const { return profileID.has_value() || mutesNotifications; }
    // Do Not Disturb is off, or asks for nothing.
    static FocusRequest none() { return {}; }
};

// Which profile a filter request activates, and what to remember so that the
// profile it replaced comes back when it ends.
namespace FocusFilterPlan {

struct Outcome
{
    // None: no filter is in force, the saved state goes.
    std::optional<FocusFilterState> state;
    // None: no switch.
    std::optional<QUuid> activate;

    bool operator==(const Outcome &) const = default;
};

// `profiles` are the ids of the existing profiles, `activeID` the active one's.
Outcome apply(const FocusRequest &request, const std::optional<FocusFilterState> &state, const QUuid &activeID,
              const QList<QUuid> &profiles);

} // namespace FocusFilterPlan

namespace FocusFilterStore {

// Decides on `request` against the saved state and the stored profiles,
// saves the new state, activates the profile it names and refreshes the
// silence at `now`. Returns the activated profile's id.
std::optional<QUuid> apply(const FocusRequest &request, UserDefaults &defaults, SilenceCenter &silences,
                           const QDateTime &now);

} // namespace FocusFilterStore

} // namespace Orlicat
