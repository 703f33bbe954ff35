#pragma once

#include <QString>
#include <QUrl>

namespace Orlicat {

// Opens web links with the desktop's `xdg-open`, without waiting for it; when
// it is missing or fails (no browser), the person is told so and offered the
// link to copy, never only a log line.
namespace LinkOpener {

void open(const QUrl &url);

// Starts the desktop's system monitor; without one, says so.
void openSystemMonitor();

// Tells the person something could not be opened; `url`, when given, is
// shown selectable with a button that copies it. Not modal: nothing waits.
void tellCannotOpen(const QString &message, const QUrl &url = {});

} // namespace LinkOpener

} // namespace Orlicat
