#include "Core/AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace Orlicat::AppInfo {
namespace {

#ifdef ORLICAT_VERSION
constexpr const char *builtVersion = ORLICAT_VERSION;
#else
constexpr const char *builtVersion = "";
#endif
#ifdef ORLICAT_BUILD_NUMBER
constexpr const char *builtNumber = ORLICAT_BUILD_NUMBER;
#else
constexpr const char *builtNumber = "";
#endif
#ifdef ORLICAT_WEBSITE
constexpr const char *website = ORLICAT_WEBSITE;
#else
constexpr const char *website = "https://orlicat.me";
#endif

// The language of a preferred-language tag that Orlicat has pages in.
QString pageLanguage(const QStringList &preferredLanguages)
{
    for (const QString &tag : preferredLanguages) {
        const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String("en") || language == QLatin1String("pt") || language == QLatin1String("es"))
            return language;
    }
    return QStringLiteral("en");
}

} // namespace

QString version()
{
    return displayedVersion(QString::fromUtf8(builtVersion));
}

QString buildNumber()
{
    return displayedVersion(QString::fromUtf8(builtNumber));
}

QString versionAndBuild()
{
    return versionAndBuild(QString::fromUtf8(builtVersion), QString::fromUtf8(builtNumber));
}

QString versionAndBuild(const QString &rawVersion, const QString &rawBuild)
{
    return displayedVersion(rawVersion) + QStringLiteral(" (") + displayedVersion(rawBuild) + QLatin1Char(')');
}

QString displayedVersion(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("\u2014") : trimmed;
}

QUrl pageURL(Page page, const QStringList &preferredLanguages)
{
    const QString language = pageLanguage(preferredLanguages);
    QString path;
    if (language == QLatin1String("pt"))
        path = page == Page::support ? QStringLiteral("/pt/suporte/") : QStringLiteral("/pt/privacidade/");
    else if (language == QLatin1String("es"))
        path = page == Page::support ? QStringLiteral("/es/soporte/") : QStringLiteral("/es/privacidad/");
    else
        path = page == Page::support ? QStringLiteral("/support/") : QStringLiteral("/privacy/");
    QUrl url(QString::fromUtf8(website));
    url.setPath(path);
    return url;
}

QUrl supportURL()
{
    // The default locale carries the language in force (the user's choice or the system's).
    return pageURL(Page::support, QLocale().uiLanguages());
}

QUrl privacyURL()
{
    return pageURL(Page::privacy, QLocale().uiLanguages());
}

bool isPackaged(const QString &executablePath)
{
    const QString path = QFileInfo(executablePath).absoluteFilePath();
    if (path.startsWith(QLatin1String("/usr/local/")))
        return false;
    return path.startsWith(QLatin1String("/usr/")) || path.startsWith(QLatin1String("/opt/"));
}

bool isPackaged()
{
    return QCoreApplication::instance() && isPackaged(QCoreApplication::applicationFilePath());
}

} // namespace Orlicat::AppInfo
