/*
 * Checks which language the texts take for a given locale, and how host names are masked for
 * logging. Installing translations also changes the process-wide default locale, so the two
 * translation tests save it first and put it back at the end, keeping later tests in the same
 * program unaffected.
 */
#include "Core/Logging.h"
#include "Core/Translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(Translations, LoadsTheBuiltInLanguagesAndFallsBackToEnglishText)
{
    // A default-constructed QLocale copies the current default, so this must come before the first
    // install.
    const QLocale previous;
    EXPECT_TRUE(installTranslations(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    EXPECT_TRUE(installTranslations(QLocale(QLocale::Spanish, QLocale::Mexico)));
    EXPECT_TRUE(installTranslations(QLocale(QLocale::Portuguese, QLocale::Portugal)));
    // False means that no translation was loaded, not that the call had no effect: the default
    // locale becomes Japanese all the same.
    EXPECT_FALSE(installTranslations(QLocale(QLocale::Japanese, QLocale::Japan)));
    // Without a file the source texts show, and the locale still applies to numbers.
    EXPECT_EQ(QCoreApplication::translate("Format", "%1 min"), QStringLiteral("%1 min"));
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    installTranslations(previous);
}

TEST(Translations, TheTextsLanguageIsTheLoadedTranslations)
{
    const QLocale previous;
    const struct
    {
        QLocale locale;
        const char *language;
    } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "pt"},
        {QLocale(QLocale::Spanish, QLocale::Mexico), "es"},
        // No German texts: the texts are English, whatever the numbers follow.
        {QLocale(QLocale::German, QLocale::Germany), "en"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en"},
        {QLocale::c(), "en"},
    };
    for (const auto &c : cases) {
        installTranslations(c.locale);
        // The language follows the texts loaded, not the locale asked for, so the German case
        // gives "en".
        EXPECT_EQ(translationLanguage(), QLatin1String(c.language)) << c.locale.name().toStdString();
    }
    installTranslations(previous);
}

TEST(Logging, MaskedHostsAreStableAndRevealNothing)
{
    const QString masked = maskedHost(QStringLiteral("Router.Example.net"));
    // Letter case and surrounding spaces do not count, so both spellings of one host get the same
    // mask.
    EXPECT_EQ(masked, maskedHost(QStringLiteral(" router.example.net ")));
    EXPECT_NE(masked, maskedHost(QStringLiteral("router.example.org")));
    EXPECT_FALSE(masked.contains(QStringLiteral("example"), Qt::CaseInsensitive));
    EXPECT_FALSE(maskedHost(QStringLiteral("192.168.1.1")).contains(QStringLiteral("192")));
    // An empty name gets a fixed marker of its own, which keeps it recognisable in a log.
    EXPECT_EQ(maskedHost(QString()), QStringLiteral("<host:empty>"));
}
