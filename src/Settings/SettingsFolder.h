#pragma once

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Orlicat::SettingsFolder {

// Why the settings file at `path` must be neither read nor written: its
// folder, or one above it up to `home` (up to the root outside the home), is
// not the user's alone, as for the scripts folder. None when it may be, or
// when the folder is not made yet.
std::optional<QString> refusal(const QString &path, const QString &home = QDir::homePath());

// Judges every folder Orlicat keeps by the settings folder's rule, off the
// event loop (a home may not answer), and hands the sentences of those
// refused now to `done` on the main thread, unless `context` is gone.
void judgeKeptFolders(QObject *context, std::function<void(QStringList refused)> done);

} // namespace Orlicat::SettingsFolder
