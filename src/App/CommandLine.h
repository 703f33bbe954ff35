#pragma once

#include "Intents/IntentCommand.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace Orlicat {

// What a launch's command line asks: to run, handing the `orlicat://` links it
// names to the running Orlicat; a verb for the running Orlicat; or to answer
// and exit: the help, the version, or a refusal of what it cannot take.
struct CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // The exit status of a command line that cannot be taken.
    static constexpr int usageError = 2;

    // Set when the launch answers and exits instead of running.
    std::optional<int> exitStatus;
    // For standard output (help, version) and standard error (refusals).
    QString output;
    QString error;
    QStringList links;
    // A verb to hand to the running Orlicat instead of starting.
    std::optional<IntentCommand> command;
    // `--notify` before the verb: its answer comes as a desktop notification
    // too. The desktop entry's actions ask it; nobody reads their output.
    bool notify = false;
    // The page `open` asked for when no Orlicat was there to show it: this launch starts one.
    QString page;
    // `popover` asked with no Orlicat there to show it: this launch starts one and shows it.
    bool popover = false;
    // Started at login by the autostart entry: nobody asked for a window.
    bool autostart = false;

    // `arguments` as QCoreApplication::arguments() gives them, the program first.
    static CommandLine parse(const QStringList &arguments);
    // How long the verb may take whatever the session bus does: to connect
    // and find Orlicat, its calls' own waits, and the notification's.
    std::chrono::milliseconds deadline() const;
    // Said when the deadline passed: the bus did not answer in time.
    static QString busSilentText();
    static QString helpText(const QString &program);
};

} // namespace Orlicat
