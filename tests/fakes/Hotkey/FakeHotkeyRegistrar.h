#pragma once

#include "Platform/Hotkey/HotkeyRegistrar.h"

#include <QList>

#include <optional>

namespace Orlicat {

// A hot-key service that records every call and refuses the combinations it is told are taken.
class FakeHotkeyRegistrar final : public HotkeyRegistrar
{
public:
    bool available = true;
    QList<KeyCombo> taken;
    QList<int> ungrabbable; // keys the desktop has no grab for
    std::optional<KeyCombo> held;
    int registerCalls = 0;
    int unregisterCalls = 0;

    bool isAvailable() const override { return available; }
    bool registerCombo(const KeyCombo &combo) override
    {
        ++registerCalls;
        if (held || taken.contains(combo))
            return false;
        held = combo;
        return true;
    }
    bool canUse(int qtKey) const override { return !ungrabbable.contains(qtKey); }
    void unregister() override
    {
        ++unregisterCalls;
        held.reset();
    }
    int calls() const { return registerCalls + unregisterCalls; }
    // A press on the keyboard.
    void press()
    {
        if (held && onPress)
            onPress();
    }
};

} // namespace Orlicat
