#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace Orlicat {

class UserDefaults;

// A global-shortcut combination: a Qt key code and its Ctrl/Alt/Super/Shift mask.
struct KeyCombo
{
    // Why a combination cannot be the global shortcut.
    enum class Problem { needsTwoModifiers, reserved, inUse, cannotUse };

    int key = 0;
    Qt::KeyboardModifiers modifiers;

    // The only modifier bits a combination ever carries.
    static constexpr Qt::KeyboardModifiers modifierMask =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Written beside the key code so that a later change of meaning reads as no shortcut.
    static constexpr int storedFormat = 1;

    KeyCombo() = default;
    KeyCombo(int key, Qt::KeyboardModifiers modifiers) : key(key), modifiers(modifiers & modifierMask) {}

    friend bool operator==(const KeyCombo &, const KeyCombo &) = default;

    // Whether `key` can stand as a combination's key: a real key that is not a modifier.
    static bool isUsableKey(int key);
    // The rule check: enough modifiers and not a combination the desktop keeps.
    std::optional<Problem> problem() const;

    // The stored combination, or none for no (or an unreadable) shortcut.
    static std::optional<KeyCombo> stored(const UserDefaults &defaults);
    void store(UserDefaults &defaults) const;
    static void removeStored(UserDefaults &defaults);

    static QString message(Problem problem);
    static QString inactiveNote(Problem problem);
    // Shown instead of the recorder where no global shortcut can be registered.
    static QString unavailableNote();
};

} // namespace Orlicat
