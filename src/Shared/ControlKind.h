#pragma once

#include <QLatin1StringView>

namespace Orlicat {

// The names of the widget's two controls; the application reloads the mute
// control by its name.
namespace ControlKind {
inline constexpr QLatin1StringView mute{"OrlicatMuteControl"};
inline constexpr QLatin1StringView latency{"OrlicatLatencyControl"};
} // namespace ControlKind

} // namespace Orlicat
