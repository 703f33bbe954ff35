/*
 * Swaps the application's translator for the one matching a locale and keeps its language code
 * behind a mutex, so other threads can ask for the code while a new translation is being
 * installed.
 */
#include "Core/Translations.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTranslator>

#include <memory>

namespace Orlicat {

namespace {

// The texts are written in English: without a translation they are English.
const QString sourceLanguage = QStringLiteral("en");

// Read by writers of stored texts on their own threads.
QMutex languageLock;
QString loadedLanguage = sourceLanguage;

void setLoadedLanguage(const QString &code)
{
    const QMutexLocker locker(&languageLock);
    loadedLanguage = code;
}

} // namespace

bool installTranslations(const QLocale &locale)
{
    static std::unique_ptr<QTranslator> current;
    // The old translator goes before the new load is tried, so a failed load leaves English and
    // not the previous language.
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    QLocale::setDefault(locale);

    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("orlicat"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        setLoadedLanguage(sourceLanguage);
        return false;
    }
    // Only the language part is kept: a file marked "pt_BR" is stored as "pt".
    const QString code = QLocale::languageToCode(QLocale(translator->language()).language());
    setLoadedLanguage(code.isEmpty() || code == QLatin1String("C") ? sourceLanguage : code);
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return true;
}

QString translationLanguage()
{
    const QMutexLocker locker(&languageLock);
    return loadedLanguage;
}

} // namespace Orlicat
