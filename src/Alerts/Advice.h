#pragma once

#include "Alerts/AdviceAction.h"

#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

// A piece of advice and the one-click action that may come with it.
struct Advice
{
    QString text;
    std::optional<AdviceAction> action;

    bool operator==(const Advice &) const = default;
};

// Whether the program may offer to quit a process.
using TerminationCheck = std::function<bool(qint32 pid)>;

} // namespace Orlicat
