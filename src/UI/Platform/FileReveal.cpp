#include "UI/Platform/FileReveal.h"

#include "Platform/Desktop/FileManager.h"
#include "UI/Platform/LinkOpener.h"

#include <QDBusConnection>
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
                          [](const QUrl &folder) { LinkOpener::openQuietly(folder); });
}

} // namespace Orlicat::FileReveal
