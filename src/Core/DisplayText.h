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

// A name from outside on its way to a view, a menu or copied text: the
// display text above, cut after `maxLength` code points (an ellipsis marks
// the cut), so that a long command line cannot fill a report or push a row
// apart; one that holds right-to-left letters comes in a first-strong
// isolate (U+2068 … U+2069), so that it cannot reorder the text beside it.
// Views elide it further to their cell.
QString outsideName(QStringView text, qsizetype maxLength = 64);

} // namespace Orlicat
