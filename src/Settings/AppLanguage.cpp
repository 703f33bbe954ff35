/*
 * Turns the stored language list into one of the supported languages or the system's, and back.
 * apply() writes the list and currentAppLanguage() reads it anew on each call, while
 * appLanguageAtLaunch() keeps its first answer for each store path, so a later apply() doesn't
 * change it.
 */
#include "Settings/AppLanguage.h"

#include "Settings/SettingsKey.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace Orlicat {

AppLanguage currentAppLanguage(const UserDefaults &defaults)
{
    // The user's own choice only, never a registered value.
    const QVariant stored = defaults.persistentValue(SettingsKey::languages);
    if (stored.typeId() != QMetaType::QStringList)
        return AppLanguage::system;
    const QStringList list = stored.toStringList();
    if (list.isEmpty())
        return AppLanguage::system;
    const QString &first = list.first();
    // Prefixes are compared, so "pt-BR" gives pt. Later entries don't count: "fr" followed by "en"
    // gives system.
    if (first.startsWith(QLatin1String("en")))
        return AppLanguage::en;
    if (first.startsWith(QLatin1String("pt")))
        return AppLanguage::pt;
    if (first.startsWith(QLatin1String("es")))
        return AppLanguage::es;
    return AppLanguage::system;
}

AppLanguage appLanguageAtLaunch(const UserDefaults &defaults)
{
    // Kept by the store's file, so that the store a program was given is the one read.
    static QMutex lock;
    static QHash<QString, AppLanguage> atLaunch;
    // Held over both the lookup and the insertion, so that two threads cannot record different
    // answers for one store.
    const QMutexLocker locker(&lock);
    if (const auto known = atLaunch.constFind(defaults.path()); known != atLaunch.cend())
        return *known;
    return *atLaunch.insert(defaults.path(), currentAppLanguage(defaults));
}

QLocale locale(AppLanguage language)
{
    return language == AppLanguage::system ? QLocale::system() : QLocale(rawValue(language));
}

void apply(AppLanguage language, UserDefaults &defaults)
{
    if (language == AppLanguage::system)
        defaults.remove(SettingsKey::languages);
    else
        defaults.setValue(SettingsKey::languages, QStringList{rawValue(language)});
}

} // namespace Orlicat
