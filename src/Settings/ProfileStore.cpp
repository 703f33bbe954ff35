#include "Settings/ProfileStore.h"

#include "Settings/UserDefaults.h"

namespace Orlicat {

void ProfileStore::migrateIfNeeded(UserDefaults &defaults)
{
    // Profiles are not stored yet: nothing to build.
    Q_UNUSED(defaults);
}

} // namespace Orlicat
