#pragma once

#include <QLoggingCategory>
#include <QString>

// Logging categories are named subsystem.category. Each subsystem declares its
// own next to its code; the shell's general category lives here.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace Orlicat {

// A host name or address as it may appear in a log: a short stable hash, so
// that lines about the same host can be matched without revealing it.
QString maskedHost(const QString &host);

} // namespace Orlicat
