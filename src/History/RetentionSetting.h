#pragma once

#include "History/RetentionPolicy.h"

#include <optional>

namespace Orlicat {

class UserDefaults;

// The user's retention as the settings hold it, read for the policy and the views.
namespace RetentionSetting {

inline constexpr int defaultDays = 7;

// The retention the user chose (below 1: the default); none when the stored
// value cannot be read as a number of days.
std::optional<int> days(const UserDefaults &defaults);

// What the policy reads of the settings.
RetentionPolicy::Setting read(const UserDefaults &defaults);

} // namespace RetentionSetting

} // namespace Orlicat
