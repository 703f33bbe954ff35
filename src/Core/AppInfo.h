#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The application's own facts, as the build states them.
namespace Orlicat::AppInfo {

// The id of the program's desktop entry (orlicat.desktop).
inline QString desktopFileId()
{
    return QStringLiteral("orlicat");
}

// The version the build carries ("0.1.0"); an em dash when it carries none.
QString version();

// The build number the build carries; an em dash when it carries none.
QString buildNumber();

// "1.2 (40)": the version, then the build number in brackets.
QString versionAndBuild();
QString versionAndBuild(const QString &rawVersion, const QString &rawBuild);

// `raw` as shown to people: an em dash stands in for a missing version.
QString displayedVersion(const QString &raw);

// The maker's pages, in the language of the first preferred language that
// Orlicat speaks (English when none of them).
enum class Page { support, privacy };
QUrl pageURL(Page page, const QStringList &preferredLanguages);
QUrl supportURL();
QUrl privacyURL();

// Whether the program runs as installed by the system's packages (under /usr
// or /opt, not /usr/local), rather than from a build folder.
bool isPackaged(const QString &executablePath);
bool isPackaged();

} // namespace Orlicat::AppInfo
