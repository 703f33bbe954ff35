#pragma once

#include "Monitors/Network/MeteredSession.h"
#include "Monitors/SpeedTest/SpeedTestResult.h"

#include <functional>
#include <optional>

namespace Orlicat {

class NetworkMonitor;
class SpeedTestCenter;
class UserDefaults;

// The one way the interface starts a speed test: only while idle and online,
// after the person agreed once to M-Lab's terms, and on a metered link after
// they confirmed this very start with the data it will use. Every question
// goes through the dialog presenter in force. Main thread.
namespace SpeedTestFlow {

// The engine the interface runs: M-Lab's ndt7, the one engine Linux has.
constexpr SpeedTestEngine engine = SpeedTestEngine::mlab;

// Asks what it must and starts the test, or does nothing. Returns once every
// question it asked was answered.
void begin(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults);

// `begin` bound to its objects, for the start buttons.
std::function<void()> starter(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults);

// The M-Lab consent; "Run Test" stores the consent. "M-Lab Privacy Policy"
// opens that page and starts nothing.
bool askMLabConsent(UserDefaults &defaults);
// "You're on a hotspot … Run it anyway?" with the data the test will use.
bool confirmMetered(MeteredKind kind, const std::optional<SpeedTestResult> &last);

} // namespace SpeedTestFlow
} // namespace Orlicat
