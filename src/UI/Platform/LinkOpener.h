#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace Orlicat {

// Opens web links with the desktop's `xdg-open`, without waiting for it; when
// it is missing or fails (no browser), the person is told so and offered the
// link to copy, never only a log line.
namespace LinkOpener {

void open(const QUrl &url);
// The same without telling the person when nothing opened (a folder shown
// where no file manager answers, as the desktop's own fallback would).
void openQuietly(const QUrl &url);

// Starts the desktop's system monitor, looked for off the event loop by
// `find` (the desktop entries when none); without one, says so and offers
// `showProcesses` (Orlicat's own Processes page) when given.
void openSystemMonitor(std::function<void()> showProcesses = {}, std::function<QString()> find = {});

// Something to do instead, offered beside the message.
struct Offer
{
    QString label;
    std::function<void()> act;
};

// Tells the person something could not be opened; `url`, when given, is
// shown selectable with a button that copies it; `offer`, when given, is a
// button of its own. Not modal: nothing waits.
void tellCannotOpen(const QString &message, const QUrl &url = {}, const Offer &offer = {});

} // namespace LinkOpener

} // namespace Orlicat
