/*
 * Turns the folder checks of PrivateFiles into sentences for the user, at once for one settings
 * path, or on a queue of its own for every kept folder.
 */
#include "Settings/SettingsFolder.h"

#include "Core/LeftWork.h"
#include "Core/PrivateFiles.h"
#include "Core/SerialQueue.h"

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

void judgeKeptFolders(QObject *context, std::function<void(QStringList refused)> done)
{
    // Never destroyed: a home that never answers may outlive the program's parts.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.kept-folders"));
    // The home is looked up here, before the work is queued, and copied into it, so the work holds
    // no reference to the caller's data.
    LeftWork::runOn(*queue, context, [home = QDir::homePath()] {
        QStringList refused;
        for (const QString &folder : PrivateFiles::keptFolders()) {
            // A folder that passes adds nothing, so an empty list means none was refused.
            if (const auto why = PrivateFiles::refuseKept(folder, home))
                refused.append(PrivateFiles::refusalSentence(folder, *why));
        }
        return refused;
    }, std::move(done));
}

} // namespace Orlicat::SettingsFolder
