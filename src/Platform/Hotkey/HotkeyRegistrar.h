#pragma once

#include "Platform/Hotkey/KeyCombo.h"

#include <QtGlobal>

#include <functional>

namespace Orlicat {

// The desktop service that owns one global shortcut for the program.
class HotkeyRegistrar
{
public:
    virtual ~HotkeyRegistrar() = default;
    // False where this session offers no global shortcuts at all.
    virtual bool isAvailable() const = 0;
    // Takes the combination; false when the desktop refuses it (another client holds it).
    // An earlier registration stays: callers unregister first.
    virtual bool registerCombo(const KeyCombo &combo) = 0;
    virtual void unregister() = 0;
    // False for a key this desktop cannot grab at all (none on the keyboard,
    // or none the registrar knows), whoever holds what.
    virtual bool canUse(int qtKey) const
    {
        Q_UNUSED(qtKey)
        return true;
    }

    // Called on the main thread once per press of the registered combination.
    std::function<void()> onPress;
};

} // namespace Orlicat
