#pragma once

namespace Orlicat {

class UserDefaults;

// The stored alert profiles and the active one.
class ProfileStore
{
public:
    // Builds the built-in profiles when `defaults` holds none yet; runs at the
    // end of settings registration, after the defaults are in place.
    static void migrateIfNeeded(UserDefaults &defaults);
};

} // namespace Orlicat
