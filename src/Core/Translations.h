#pragma once

#include <QLocale>
#include <QString>

namespace Orlicat {

// Loads Orlicat's texts for `locale` (replacing those loaded before) and makes
// `locale` the default for number and date formatting. English is the source
// language; its file carries only the plural forms. Returns whether a
// translation file was found for the locale's language.
bool installTranslations(const QLocale &locale);

// The language of Orlicat's texts now: the loaded translation's ("pt", "es"),
// "en" when none is loaded. Safe to call from any thread.
QString translationLanguage();

} // namespace Orlicat
