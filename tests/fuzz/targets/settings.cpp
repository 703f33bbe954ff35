// The settings file: loaded by the store, every key read in each type, and
// the values stored as encoded data (alert profiles, the focus filter).
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Settings/AppLanguage.h"
#include "Settings/FocusFilterState.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot folder;
    folder.writeFile(QStringLiteral("settings.json"), QByteArrayView(bytes(input)));
    UserDefaults defaults(folder.root().root() + QStringLiteral("/settings.json"));
    for (const QString &key : SettingsKey::all()) {
        defaults.value(key);
        defaults.doubleValue(key);
        defaults.intValue(key);
        defaults.boolValue(key);
        defaults.stringValue(key);
        defaults.stringListValue(key);
        defaults.bytesValue(key);
    }
    ProfileStore::profiles(defaults);
    ProfileStore::active(defaults);
    FocusFilterStore::state(defaults);
    currentAppLanguage(defaults);
}

const Registration registration{"settings", run};

} // namespace
} // namespace Orlicat::Fuzz
