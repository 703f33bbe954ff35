#pragma once

#include "Settings/SettingsEnums.h"
#include "Settings/UserDefaults.h"

#include <QLocale>
#include <QObject>
#include <QString>

namespace Orlicat {

inline namespace AppLanguageMeta {
Q_NAMESPACE
// The interface language the user chose; `system` follows the system's.
// Stored as Orlicat's own language list (SettingsKey::languages) and applied
// at the next launch.
enum class AppLanguage { system, en, pt, es };
Q_ENUM_NS(AppLanguage)
} // namespace AppLanguageMeta

template <>
inline constexpr bool storedByName<AppLanguage> = true;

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
