#pragma once

#include <functional>

namespace Orlicat {

// The global key combination that opens and closes the popover.
class AbstractHotkey
{
public:
    virtual ~AbstractHotkey() = default;
    // Registers the combination stored in the settings, or none.
    virtual void sync() = 0;
    // Releases the registered combination at exit.
    virtual void release() = 0;
    std::function<void()> onPress;
};

// No hot key on this desktop.
class NoHotkey final : public AbstractHotkey
{
public:
    void sync() override {}
    void release() override {}
};

} // namespace Orlicat
