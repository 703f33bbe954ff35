// The alert profiles' automation rules and state, stored as encoded data in
// the settings file. What decodes must encode back to the same value.
#include "Alerts/ProfileAutomation.h"
#include "FuzzTarget.h"

#include <cstdlib>

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray data = bytes(input);
    if (const std::optional<QList<ProfileRule>> rules = decodeRules(data)) {
        for (const ProfileRule &rule : *rules)
            ProfileRule::summary(rule.trigger);
        if (decodeRules(encodedRules(*rules)) != rules)
            std::abort();
    }
    if (const std::optional<ProfileAutomationState> state = ProfileAutomationState::decode(data)) {
        if (ProfileAutomationState::decode(state->encoded()) != state)
            std::abort();
    }
}

const Registration registration{"profile_automation", run};

} // namespace
} // namespace Orlicat::Fuzz
