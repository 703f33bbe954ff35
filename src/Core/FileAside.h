#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace Orlicat {

// Moves a file that cannot be read as what it should be out of the way, to
// "<path>.bad-<yyyyMMdd-HHmmss>" beside it ("-2", "-3" … added when taken),
// so that the next write does not destroy it. The new path, or none when the
// file could not be moved.
std::optional<QString> setFileAside(const QString &path, const QDateTime &now);

// A free "<base>.bad-<yyyyMMdd-HHmmss>" path (with "-2", "-3" … when taken), for
// keeping a copy of something unreadable beside `base`.
QString unusedAsidePath(const QString &base, const QDateTime &now);

} // namespace Orlicat
