#pragma once

#include "Alerts/NotificationKind.h"
#include "Alerts/PillarStatus.h"

namespace Orlicat {

// Runs the user's script on a posted critical alert.
class AbstractShortcutRunner
{
public:
    virtual ~AbstractShortcutRunner() = default;
    virtual void removeStaleInputs() = 0;
    virtual void notificationPosted(const PillarStatus &status, NotificationKind kind) = 0;
};

// Runs nothing.
class NoShortcutRunner final : public AbstractShortcutRunner
{
public:
    void removeStaleInputs() override {}
    void notificationPosted(const PillarStatus &, NotificationKind) override {}
};

} // namespace Orlicat
