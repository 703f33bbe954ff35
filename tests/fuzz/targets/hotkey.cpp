// The stored global shortcut: the settings file's key code, modifier bits and
// format, read back as a combination, checked against the rules and turned
// into the X keysym that would be grabbed.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Hotkey/KeyCombo.h"
#include "Platform/Hotkey/X11HotkeyRegistrar.h"
#include "Settings/UserDefaults.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot folder;
    folder.writeFile(QStringLiteral("settings.json"), QByteArrayView(bytes(input)));
    const UserDefaults defaults(folder.root().root() + QStringLiteral("/settings.json"));
    const std::optional<KeyCombo> combo = KeyCombo::stored(defaults);
    if (!combo)
        return;
    if (const auto problem = combo->problem())
        KeyCombo::message(*problem);
    X11HotkeyRegistrar::keysym(combo->key);
}

const Registration registration{"hotkey", run};

} // namespace
} // namespace Orlicat::Fuzz
