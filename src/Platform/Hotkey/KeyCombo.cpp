/*
 * Judges, saves and words the global shortcut's combination. problem() applies the rules that need
 * no desktop, so it returns only two of the four reasons; inUse and cannotUse have to come from
 * whoever tries to register. The stored form is three settings that belong together: a format
 * number, the key code and the modifier mask. stored() checks that they are readable and that the
 * key is usable, but not the rules, so a combination it returns can still have a problem().
 */
#include "Platform/Hotkey/KeyCombo.h"

#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <array>
#include <climits>

namespace Orlicat {

namespace {

struct ReservedCombo
{
    int key;
    Qt::KeyboardModifiers modifiers;
};

constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// What X servers, display managers and the common desktops keep for themselves.
// Matched on the exact modifier mask.
const std::array reservedCombos{
    ReservedCombo{Qt::Key_Delete, ctrlAlt},    ReservedCombo{Qt::Key_Backspace, ctrlAlt},
    ReservedCombo{Qt::Key_F1, ctrlAlt},        ReservedCombo{Qt::Key_F2, ctrlAlt},
    ReservedCombo{Qt::Key_F3, ctrlAlt},        ReservedCombo{Qt::Key_F4, ctrlAlt},
    ReservedCombo{Qt::Key_F5, ctrlAlt},        ReservedCombo{Qt::Key_F6, ctrlAlt},
    ReservedCombo{Qt::Key_F7, ctrlAlt},        ReservedCombo{Qt::Key_F8, ctrlAlt},
    ReservedCombo{Qt::Key_F9, ctrlAlt},        ReservedCombo{Qt::Key_F10, ctrlAlt},
    ReservedCombo{Qt::Key_F11, ctrlAlt},       ReservedCombo{Qt::Key_F12, ctrlAlt},
    ReservedCombo{Qt::Key_L, ctrlAlt},         ReservedCombo{Qt::Key_T, ctrlAlt},
    ReservedCombo{Qt::Key_Left, ctrlAlt},      ReservedCombo{Qt::Key_Right, ctrlAlt},
    ReservedCombo{Qt::Key_Up, ctrlAlt},        ReservedCombo{Qt::Key_Down, ctrlAlt},
    ReservedCombo{Qt::Key_Tab, Qt::AltModifier | Qt::MetaModifier},
};

} // namespace

bool KeyCombo::isUsableKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    // Key_unknown is 0x01ffffff, just below ShiftModifier's 0x02000000, so the range test below
    // would let it through.
    case Qt::Key_unknown:
        return false;
    default:
        // Qt key codes never reach the modifier bits.
        return key > 0 && key < int(Qt::ShiftModifier);
    }
}

std::optional<KeyCombo::Problem> KeyCombo::problem() const
{
    // Shift is left out of the count: Ctrl+Shift+K has one and is refused, Ctrl+Alt+K has two and
    // passes.
    const int counted = int(modifiers.testFlag(Qt::ControlModifier)) + int(modifiers.testFlag(Qt::AltModifier))
                        + int(modifiers.testFlag(Qt::MetaModifier));
    if (counted < 2)
        return Problem::needsTwoModifiers;
    for (const ReservedCombo &reserved : reservedCombos) {
        // Ctrl+Alt+T is reserved, while Ctrl+Alt+Shift+T is another mask and passes.
        if (reserved.key == key && reserved.modifiers == modifiers)
            return Problem::reserved;
    }
    return std::nullopt;
}

std::optional<KeyCombo> KeyCombo::stored(const UserDefaults &defaults)
{
    const QVariant keyValue = defaults.value(SettingsKey::popoverHotkeyKeyCode);
    bool isInt = false;
    const qint64 key = keyValue.toLongLong(&isInt);
    // toLongLong() rounds a double instead of failing. A stored 65.4 gives 65, differs from it and
    // is refused; 65.0 passes.
    const bool integral = keyValue.typeId() != QMetaType::Double || keyValue.toDouble() == double(key);
    // The upper bound is tested before the cast to int, which would turn 4294967361 into 65, the
    // code of A. A different format number makes the whole entry read as no shortcut.
    if (!keyValue.isValid() || !isInt || !integral || key > INT_MAX || !isUsableKey(int(key))
        || defaults.intValue(SettingsKey::popoverHotkeyFormat) != storedFormat)
        return std::nullopt;
    const auto bits = quint32(defaults.intValue(SettingsKey::popoverHotkeyModifiers));
    // The constructor drops bits outside modifierMask, so a stray one in the settings, such as the
    // keypad's, cannot make the result differ from the same combination freshly made.
    return KeyCombo(int(key), Qt::KeyboardModifiers::fromInt(int(bits)));
}

void KeyCombo::store(UserDefaults &defaults) const
{
    // The format goes with every write, because stored() refuses a key code that has no matching
    // format beside it.
    defaults.setValue(SettingsKey::popoverHotkeyFormat, storedFormat);
    defaults.setValue(SettingsKey::popoverHotkeyKeyCode, key);
    defaults.setValue(SettingsKey::popoverHotkeyModifiers, int(modifiers.toInt()));
}

void KeyCombo::removeStored(UserDefaults &defaults)
{
    defaults.remove(SettingsKey::popoverHotkeyKeyCode);
    defaults.remove(SettingsKey::popoverHotkeyModifiers);
    defaults.remove(SettingsKey::popoverHotkeyFormat);
}

QString KeyCombo::message(Problem problem)
{
    // There is no default label, so compilers can warn when a new Problem has no text here. The
    // empty string after the switch is for values outside the enumeration.
    switch (problem) {
    case Problem::needsTwoModifiers:
        return QCoreApplication::translate("KeyCombo", "Use at least two of Ctrl, Alt and Super.");
    case Problem::reserved:
        return QCoreApplication::translate("KeyCombo", "Your desktop already uses that shortcut.");
    case Problem::inUse:
        return QCoreApplication::translate("KeyCombo", "That shortcut is already in use.");
    case Problem::cannotUse:
        return QCoreApplication::translate("KeyCombo", "Orlicat can't use that key.");
    }
    return {};
}

QString KeyCombo::inactiveNote(Problem problem)
{
    // Only inUse depends on another program; the other three reasons share the text that asks for
    // a new choice.
    if (problem == Problem::inUse)
        return QCoreApplication::translate("KeyCombo", "Not active: another app is using it.");
    return QCoreApplication::translate("KeyCombo", "Not active: this combination can't be used. Choose another one.");
}

QString KeyCombo::unavailableNote()
{
    return QCoreApplication::translate(
        "KeyCombo",
        "A global shortcut isn't available on this desktop. In your desktop's keyboard settings, add a custom "
        "shortcut that runs “orlicat popover”.");
}

} // namespace Orlicat
