#include "History/RetentionSetting.h"

#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>
#include <climits>

namespace Orlicat::RetentionSetting {

std::optional<int> days(const UserDefaults &defaults)
{
    // A value this version cannot read (a number written as text, a bare
    // number typed by hand, a switch) is the user's, not the default's.
    if (defaults.hasUnreadableValue(SettingsKey::historyRetentionDays))
        return std::nullopt;
    const QVariant stored = defaults.persistentValue(SettingsKey::historyRetentionDays);
    if (stored.isValid() && stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Double)
        return std::nullopt;
    const qint64 chosen = defaults.intValue(SettingsKey::historyRetentionDays);
    return chosen < 1 ? defaultDays : int(std::min<qint64>(chosen, INT_MAX));
}

RetentionPolicy::Setting read(const UserDefaults &defaults)
{
    return {days(defaults), defaults.persistentValue(SettingsKey::historyRetentionDays).isValid(),
            defaults.fileState() == UserDefaults::FileState::read};
}

} // namespace Orlicat::RetentionSetting
