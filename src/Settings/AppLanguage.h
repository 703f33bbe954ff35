#pragma once

#include "Settings/SettingsEnums.h"
#include "Settings/UserDefaults.h"

#include <QLocale>
#include <QString>

#include <array>

namespace Orlicat {

// The interface language the user chose; `system` follows the system's.
// Stored as Orlicat's own language list (SettingsKey::languages) and applied
// at the next launch.
enum class AppLanguage { system, en, pt, es };

template <>
constexpr auto allCases<AppLanguage>()
{
    return std::array{AppLanguage::system, AppLanguage::en, AppLanguage::pt, AppLanguage::es};
}
QString rawValue(AppLanguage language);

// The language the stored list asks for: its first entry decides.
AppLanguage currentAppLanguage(const UserDefaults &defaults = UserDefaults::standard());
// The language of this run: currentAppLanguage() of `defaults`, the program's
// store, read on the first call for that store (at launch) and never again.
AppLanguage appLanguageAtLaunch(const UserDefaults &defaults);
// The locale of the texts in `language`: the system's for `system`.
QLocale locale(AppLanguage language);
// Stores `language` for the next launch; `system` removes the list.
void apply(AppLanguage language, UserDefaults &defaults = UserDefaults::standard());

} // namespace Orlicat
