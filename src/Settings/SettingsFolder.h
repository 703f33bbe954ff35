#pragma once

#include <QDir>
#include <QString>

#include <optional>

namespace Orlicat::SettingsFolder {

// Why the settings file at `path` must be neither read nor written: its
// folder, or one above it up to `home` (up to the root outside the home), is
// not the user's alone, as for the scripts folder. None when it may be, or
// when the folder is not made yet.
std::optional<QString> refusal(const QString &path, const QString &home = QDir::homePath());

} // namespace Orlicat::SettingsFolder
