#include "Settings/SettingsFolder.h"

#include "Core/PrivateFiles.h"

#include <QFileInfo>

namespace Orlicat::SettingsFolder {

std::optional<QString> refusal(const QString &path, const QString &home)
{
    const QString folder = QFileInfo(path).absolutePath();
    const auto refused = PrivateFiles::refuseFolder(folder, home);
    if (!refused)
        return std::nullopt;
    return QStringLiteral("settings are not read from %1: %2 (%3); using the defaults, and nothing is saved")
        .arg(folder, refused->second, PrivateFiles::describe(refused->first));
}

} // namespace Orlicat::SettingsFolder
