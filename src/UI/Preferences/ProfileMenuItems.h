#pragma once

class QMenu;

namespace Orlicat {

class UserDefaults;

// The alert-profile entries of a menu: one per profile in stored order, the
// active one checked; choosing an entry makes that profile active (again,
// when it already was).
namespace ProfileMenuItems {

// Appends the entries of the stored profiles to `menu`, as they are now.
void addEntries(QMenu *menu, UserDefaults &defaults);

} // namespace ProfileMenuItems

} // namespace Orlicat
