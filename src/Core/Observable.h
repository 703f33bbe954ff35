#pragma once

#include <utility>

namespace Orlicat {

// Assigns `value` to `field` only when it differs, then calls `notify`
// (usually a lambda that emits the property's changed signal). Observers
// therefore hear of real changes only. Returns whether anything changed.
template <typename T, typename U, typename Notify>
bool assignIfChanged(T &field, U &&value, Notify &&notify)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    std::forward<Notify>(notify)();
    return true;
}

} // namespace Orlicat
