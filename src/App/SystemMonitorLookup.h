#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace Orlicat {

// Finds the desktop's own system monitor, which the notifications offer to start.
class SystemMonitorLookup final
{
public:
    // What the applications folders hold.
    struct Found
    {
        // The program to start; empty when none may be.
        QString program;
        // Why a desktop entry found was not used, for the person: it or the
        // program it names is not the user's or root's alone. Empty when none was refused.
        QString refusal;
    };

    // The installed system monitor of the desktop, from its desktop entry:
    // an entry and its program are trusted as a script is (PrivateFiles::judgeFile
    // up to `home`). Reads the applications folders: never on the event loop.
    static Found look(const QString &home);
    static QString find();
    // Runs `find` (the one above when none) off the event loop and hands its
    // answer to `done` on the main thread, unless `context` is gone.
    static void lookUp(QObject *context, std::function<void(QString)> done, std::function<QString()> find = {});
    // The same with why an entry found was refused.
    static void lookUpJudged(QObject *context, std::function<void(Found)> done, std::function<Found()> look);
};

} // namespace Orlicat
