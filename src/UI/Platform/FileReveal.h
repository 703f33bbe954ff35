#pragma once

#include <QString>
#include <QUrl>

namespace Orlicat {

// Shows a file in the file manager, selected: the freedesktop file manager
// interface (`org.freedesktop.FileManager1.ShowItems`), else the folder that
// holds it. Never opens the file itself.
namespace FileReveal {

// The folder opened when no file manager answers: the file's parent.
QUrl fallbackFolder(const QString &path);

// Asks without waiting; the fallback runs when no file manager of this user answers.
void reveal(const QString &path);

} // namespace FileReveal

} // namespace Orlicat
