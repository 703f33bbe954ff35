#include "Core/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace Orlicat {

bool installTranslations(const QLocale &locale)
{
    static std::unique_ptr<QTranslator> current;
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    QLocale::setDefault(locale);

    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("orlicat"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return false;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return true;
}

} // namespace Orlicat
