#pragma once

#include "Intents/WindowSection.h"

namespace Orlicat {

// The main window's controller as the shell drives it; the window itself
// comes and goes behind it.
class AbstractMainWindow
{
public:
    virtual ~AbstractMainWindow() = default;
    virtual void installMainMenu() = 0;
    virtual void show(std::optional<WindowSection> section) = 0;
    // Leaves a request to trace the route, which the network page takes up
    // when it shows (at once when it already does). None by default.
    virtual void requestTraceroute() {}
    // The program is quitting: what the window keeps in the settings (its
    // frame) is set now, before their last save. Nothing by default.
    virtual void willQuit() {}
};

// No window yet: nothing to show.
class NoMainWindow final : public AbstractMainWindow
{
public:
    void installMainMenu() override {}
    void show(std::optional<WindowSection>) override {}
};

} // namespace Orlicat
