#pragma once

#include "Readings/MeteredSession.h"
#include "Readings/SpeedTestResult.h"

#include <functional>
#include <optional>

class QObject;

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

// Asks what it must and starts the test, or does nothing. Returns at once;
// the questions are answered later, and their answers count while the centre
// lives, whatever view asked meanwhile closed.
void begin(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults);

// `begin` bound to its objects, for the start buttons.
std::function<void()> starter(NetworkMonitor &network, SpeedTestCenter &center, UserDefaults &defaults);

// The M-Lab consent; "Run Test" stores the consent and calls `agreed`. "M-Lab
// Privacy Policy" opens that page and starts nothing. Answered while `context` lives.
void askMLabConsent(UserDefaults &defaults, QObject *context, std::function<void()> agreed);
// "You're on a hotspot … Run it anyway?" with the data the test will use;
// `confirmed` runs on "Run Test", while `context` lives.
void confirmMetered(MeteredKind kind, const std::optional<SpeedTestResult> &last, QObject *context,
                    std::function<void()> confirmed);

} // namespace SpeedTestFlow
} // namespace Orlicat
