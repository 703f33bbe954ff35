/*
 * Checks AppInfo's text for version and build, its choice of web pages by language, and its test
 * for an installed program, mostly with given values so that the machine's own settings do not
 * matter.
 */
#include "Core/AppInfo.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(AppInfo, VersionAndBuild)
{
    EXPECT_EQ(AppInfo::versionAndBuild("1.2", "40"), QString("1.2 (40)"));
    EXPECT_EQ(AppInfo::versionAndBuild("", "40"), QString::fromUtf8("— (40)"));
    // A build of blanks alone counts as missing, just as an empty one does.
    EXPECT_EQ(AppInfo::versionAndBuild("1.2", " "), QString::fromUtf8("1.2 (—)"));
    // The build's own facts.
    EXPECT_EQ(AppInfo::version(), QString(ORLICAT_VERSION));
    EXPECT_TRUE(AppInfo::versionAndBuild().startsWith(AppInfo::version() + " ("));
}

TEST(AppInfo, PagesInTheFirstLanguageOrlicatSpeaks)
{
    struct Case
    {
        QStringList languages;
        const char *support;
        const char *privacy;
    };
    // The first language that has pages wins, whatever its region and with either separator: de-DE
    // is passed over for es-ES, while en-GB stops the search before pt-PT. An empty list gives the
    // English pages.
    for (const Case &c : QList<Case>{
             {{"pt-BR", "en-US"}, "/pt/suporte/", "/pt/privacidade/"},
             {{"de-DE", "es-ES"}, "/es/soporte/", "/es/privacidad/"}, // no German pages
             {{"en-GB", "pt-PT"}, "/support/", "/privacy/"},
             {{"es_MX"}, "/es/soporte/", "/es/privacidad/"},
             {{}, "/support/", "/privacy/"},
         }) {
        const QUrl support = AppInfo::pageURL(AppInfo::Page::support, c.languages);
        EXPECT_EQ(support.path(), QString(c.support)) << c.languages.join(',').toStdString();
        EXPECT_EQ(AppInfo::pageURL(AppInfo::Page::privacy, c.languages).path(), QString(c.privacy));
        EXPECT_EQ(support.scheme(), QString("https"));
    }
}

TEST(AppInfo, PackagedMeansInstalledUnderASystemPrefix)
{
    EXPECT_TRUE(AppInfo::isPackaged("/usr/bin/orlicat"));
    EXPECT_TRUE(AppInfo::isPackaged("/opt/orlicat/bin/orlicat"));
    // Lies below /usr yet does not count as a package's place.
    EXPECT_FALSE(AppInfo::isPackaged("/usr/local/bin/orlicat"));
    EXPECT_FALSE(AppInfo::isPackaged("/home/ada/src/orlicat/build/src/orlicat"));
    // Begins with /usr/ but resolves to /home/ada/orlicat, so comparing the raw prefix would give
    // the wrong answer.
    EXPECT_FALSE(AppInfo::isPackaged("/usr/../home/ada/orlicat"));
    EXPECT_FALSE(AppInfo::isPackaged()); // the tests run from the build folder
}
