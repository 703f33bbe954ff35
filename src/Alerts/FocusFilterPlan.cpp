/*
 * Decides which alert profile a Do Not Disturb filter switches to, and which one returns when the
 * filter ends. FocusFilterPlan::apply only computes, from the request, the saved state and the
 * profile ids. FocusFilterStore::apply gathers those inputs, then saves the new state, activates
 * the chosen profile and refreshes the silences, in that order.
 */
#include "Alerts/FocusFilterPlan.h"

#include "Alerts/SilenceCenter.h"
#include "Settings/AlertProfile.h"
#include "Settings/ProfileStore.h"

namespace Orlicat {

namespace FocusFilterPlan {

Outcome apply(const FocusRequest &request, const std::optional<FocusFilterState> &state, const QUuid &activeID,
              const QList<QUuid> &profiles)
{
    // A deleted profile counts as none.
    std::optional<QUuid> requested;
    if (request.profileID && profiles.contains(*request.profileID))
        requested = request.profileID;

    // The profile the filter put in place is still the active one.
    const bool stillApplied = state && state->appliedProfileID && *state->appliedProfileID == activeID;

    // Stays empty if another profile became active while the filter was on, so that choice is
    // kept. A previous profile deleted in the meantime gives way to the default one.
    std::optional<QUuid> restore;
    if (stillApplied && state->previousProfileID) {
        restore = profiles.contains(*state->previousProfileID) ? *state->previousProfileID : AlertProfile::defaultID;
        if (*restore == activeID)
            restore.reset();
    }

    if (!request.isActive())
        return {std::nullopt, restore};
    if (!requested)
        return {FocusFilterState{std::nullopt, std::nullopt, request.mutesNotifications}, restore};

    // Going straight from one filter to another carries the first profile along: from P to A to B,
    // the state still remembers P, not A.
    const QUuid previous = stillApplied ? state->previousProfileID.value_or(activeID) : activeID;
    Outcome outcome{FocusFilterState{requested, previous, request.mutesNotifications}, requested};
    if (*requested == activeID)
        outcome.activate.reset();
    return outcome;
}

} // namespace FocusFilterPlan

namespace FocusFilterStore {

std::optional<QUuid> apply(const FocusRequest &request, UserDefaults &defaults, SilenceCenter &silences,
                           const QDateTime &now)
{
    QList<QUuid> ids;
    for (const AlertProfile &profile : ProfileStore::profiles(defaults))
        ids.append(profile.id);
    const FocusFilterPlan::Outcome outcome =
        FocusFilterPlan::apply(request, state(defaults), ProfileStore::activeID(defaults), ids);
    setState(outcome.state, defaults);
    if (outcome.activate)
        ProfileStore::activate(*outcome.activate, defaults);
    silences.refresh(now);
    return outcome.activate;
}

} // namespace FocusFilterStore

} // namespace Orlicat
