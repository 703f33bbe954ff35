#include "Core/Logging.h"
#include "Core/Translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(Translations, LoadsTheBuiltInLanguagesAndFallsBackToEnglishText)
{
    const QLocale previous;
    EXPECT_TRUE(installTranslations(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    EXPECT_TRUE(installTranslations(QLocale(QLocale::Spanish, QLocale::Mexico)));
    EXPECT_TRUE(installTranslations(QLocale(QLocale::Portuguese, QLocale::Portugal)));
    EXPECT_FALSE(installTranslations(QLocale(QLocale::Japanese, QLocale::Japan)));
    // Without a file the source texts show, and the locale still applies to numbers.
    EXPECT_EQ(QCoreApplication::translate("Format", "%1min"), QStringLiteral("%1min"));
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    installTranslations(previous);
}

TEST(Logging, MaskedHostsAreStableAndRevealNothing)
{
    const QString masked = maskedHost(QStringLiteral("Router.Example.net"));
    EXPECT_EQ(masked, maskedHost(QStringLiteral(" router.example.net ")));
    EXPECT_NE(masked, maskedHost(QStringLiteral("router.example.org")));
    EXPECT_FALSE(masked.contains(QStringLiteral("example"), Qt::CaseInsensitive));
    EXPECT_FALSE(maskedHost(QStringLiteral("192.168.1.1")).contains(QStringLiteral("192")));
    EXPECT_EQ(maskedHost(QString()), QStringLiteral("<host:empty>"));
}
