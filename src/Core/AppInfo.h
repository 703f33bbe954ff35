#pragma once

#include <QString>

// The application's own facts, as the build states them.
namespace Orlicat::AppInfo {

// The version the build carries ("0.1.0"); an em dash when it carries none.
QString version();

// `raw` as shown to people: an em dash stands in for a missing version.
QString displayedVersion(const QString &raw);

} // namespace Orlicat::AppInfo
