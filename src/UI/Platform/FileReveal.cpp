#include "UI/Platform/FileReveal.h"

#include "Platform/Desktop/FileManager.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>

namespace Orlicat::FileReveal {

QUrl fallbackFolder(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

void reveal(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return;
    // The file manager of this user only is told the path.
    FileManager::showItem(QDBusConnection::sessionBus(), path,
                          [](const QUrl &folder) { QDesktopServices::openUrl(folder); });
}

} // namespace Orlicat::FileReveal
