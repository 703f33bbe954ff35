#include "Shared/SharedContainer.h"

#include <QDir>
#include <QStandardPaths>

namespace Orlicat {

SharedContainer::Place SharedContainer::place()
{
    const QString override = qEnvironmentVariable(environmentVariable.latin1());
    if (!override.isEmpty())
        return {QDir::isAbsolutePath(override) ? QDir::cleanPath(override) : QString()};
    // The session's own folder lives in memory and goes at logout: nothing
    // there needs a sync, and no stale snapshot outlives the session.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return {QDir(QDir::cleanPath(runtime)).filePath(QStringLiteral("orlicat")), SafeFile::Flush::none};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return {QDir(data).filePath(QStringLiteral("orlicat/shared"))};
}

} // namespace Orlicat
