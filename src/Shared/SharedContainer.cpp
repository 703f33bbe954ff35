#include "Shared/SharedContainer.h"

#include <QDir>
#include <QStandardPaths>

namespace Orlicat {

QString SharedContainer::directory()
{
    const QString override = qEnvironmentVariable(environmentVariable.latin1());
    if (!override.isEmpty())
        return QDir::isAbsolutePath(override) ? QDir::cleanPath(override) : QString();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(QStringLiteral("orlicat/shared"));
}

} // namespace Orlicat
