/*
 * Turns the version compiled into the build into display text; a blank or missing one becomes an
 * em dash.
 */
#include "Core/AppInfo.h"

namespace Orlicat::AppInfo {

QString version()
{
#ifdef ORLICAT_VERSION
    return displayedVersion(QStringLiteral(ORLICAT_VERSION));
#else
    return displayedVersion(QString());
#endif
}

QString displayedVersion(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("\u2014") : trimmed;
}

} // namespace Orlicat::AppInfo
