#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

namespace Orlicat {

// Shows a file in the desktop's file manager.
namespace FileManager {
// Asks the file manager over the session bus to show `path` selected
// (org.freedesktop.FileManager1.ShowItems), when the one holding that name
// runs as this user; when none such answers, calls `openFolder` with the
// folder that holds it. Returns at once.
void showItem(QDBusConnection bus, const QString &path, std::function<void(const QUrl &folder)> openFolder);
} // namespace FileManager

} // namespace Orlicat
