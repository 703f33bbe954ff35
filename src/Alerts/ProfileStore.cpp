#include "Alerts/ProfileStore.h"

#include "App/UserDefaults.h"

namespace Orlicat {

void ProfileStore::migrateIfNeeded(UserDefaults &defaults)
{
    // Profiles are not stored yet: nothing to build.
    Q_UNUSED(defaults);
}

} // namespace Orlicat
