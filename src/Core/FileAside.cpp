#include "Core/FileAside.h"

#include <QFile>
#include <QFileInfo>

namespace Orlicat {

std::optional<QString> setFileAside(const QString &path, const QDateTime &now)
{
    const QString stem = path + QStringLiteral(".bad-") + now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside))
        return std::nullopt;
    return aside;
}

} // namespace Orlicat
