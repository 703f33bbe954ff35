#pragma once

#include <utility>

namespace Orlicat {

// When an observed property tells its observers: only on a real change (for
// values with equality), or at every assignment (rows, which have none).
enum class NotifyPolicy { OnChange, Always };

// One stored property of an observable object. `set` assigns and calls
// `notify` (usually a lambda emitting the changed signal) as the policy says.
template <typename T, NotifyPolicy Policy = NotifyPolicy::OnChange>
class Observed
{
public:
    Observed() = default;
    explicit Observed(T initial) : m_value(std::move(initial)) {}

    const T &get() const { return m_value; }
    operator const T &() const { return m_value; }

    // Returns whether observers were told.
    template <typename Notify>
    bool set(T value, Notify &&notify)
    {
        if constexpr (Policy == NotifyPolicy::OnChange) {
            if (m_value == value)
                return false;
        }
        m_value = std::move(value);
        std::forward<Notify>(notify)();
        return true;
    }

    // In-place change of a container; always tells.
    template <typename Change, typename Notify>
    void modify(Change &&change, Notify &&notify)
    {
        std::forward<Change>(change)(m_value);
        std::forward<Notify>(notify)();
    }

private:
    T m_value{};
};

} // namespace Orlicat
