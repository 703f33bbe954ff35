#pragma once

#include <QString>
#include <QStringView>

namespace Orlicat {

// A name from outside (a process, volume, device or network name, an answer
// from the bus, an argument given on the command line) as one line fit for a
// terminal, a log, a tooltip or a notification: line feeds, carriage returns
// and tabs read as the escapes \n, \r and \t; every other control or format
// character, and every line or paragraph separator, is removed. Judged per
// code point, so characters beyond U+FFFF are caught too. Markup is left
// alone: a reader that takes markup escapes it itself.
QString displayText(QStringView text);

} // namespace Orlicat
