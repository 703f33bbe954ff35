#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace Orlicat {

// Finds the desktop's own system monitor, which the notifications offer to start.
class SystemMonitorLookup final
{
public:
    // The installed system monitor of the desktop, from its desktop entry.
    // Reads the applications folders: never on the event loop.
    static QString find();
    // Runs `find` (the one above when none) off the event loop and hands its
    // answer to `done` on the main thread, unless `context` is gone.
    static void lookUp(QObject *context, std::function<void(QString)> done, std::function<QString()> find = {});
};

} // namespace Orlicat
