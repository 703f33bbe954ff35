#pragma once

#include <QString>

namespace Orlicat {

// The grade of a Wi-Fi signal.
enum class WiFiQuality { strong, good, weak };

// "strong Wi-Fi" and so on, never wrapping.
QString phrase(WiFiQuality quality);

} // namespace Orlicat
