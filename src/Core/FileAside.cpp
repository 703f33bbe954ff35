/*
 * Moves a file to a UTC-stamped name beside it; setFileAside gets a free name from
 * unusedAsidePath, then renames.
 */
#include "Core/FileAside.h"

#include <QFile>
#include <QFileInfo>

namespace Orlicat {

QString unusedAsidePath(const QString &base, const QDateTime &now)
{
    const QString stem = base + QStringLiteral(".bad-") + now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    return aside;
}

std::optional<QString> setFileAside(const QString &path, const QDateTime &now)
{
    const QString aside = unusedAsidePath(path, now);
    // QFile::rename refuses an existing target, so a name taken meanwhile fails here.
    if (!QFile::rename(path, aside))
        return std::nullopt;
    return aside;
}

} // namespace Orlicat
