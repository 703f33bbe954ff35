/*
 * Turns the launch arguments into a CommandLine value and supplies the texts and the time limit
 * that go with it. parse() looks for a verb first and hands it the rest of the line. Without a
 * verb the options are read, help and version answer at once, and the words left over must be
 * links. Refusals share one lambda that sets the exit status and the error. deadline() relies on
 * the verb and the notify flag that parse() stored.
 */
#include "App/CommandLine.h"

#include "Alerts/Pillar.h"
#include "App/SingleInstance.h"
#include "Core/DisplayText.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Shared/AppBus.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace Orlicat {

namespace {

// Qt's own options, which QApplication takes off the command line later
// (a session manager restores a program with `-session`, for one). They are
// accepted without a word and left in place for it.
const char *const qtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                          "qwindowicon", "icon", "session", "display", "name", "style",
                                          "stylesheet"};
// Kept apart from the list above because these take no value: the word after `-sync` is still read
// as a link of its own.
const char *const qtFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

const QString notifyFlag = QStringLiteral("--notify");

// A word shaped like a verb ("stauts", "mute2") that is none: refused as an
// unknown command; anything else (a path, an address) as a wrong link.
bool looksLikeVerb(const QString &argument)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
    return word.match(argument).hasMatch();
}

} // namespace

// Adds up the longest wait of each step: `--notify mute` gives hostTimeoutMs + savingCallTimeoutMs
// + 1000 + 3000 ms, and `mute` alone 3000 less. Without a verb there is nothing to wait for, hence
// zero.
std::chrono::milliseconds CommandLine::deadline() const
{
    using std::chrono::milliseconds;
    if (!command)
        return milliseconds(0);
    // The calls each verb makes, each with the wait its answer may take.
    milliseconds calls{AppBus::callTimeoutMs};
    // Without a default case, a compiler that checks switches over enums can point out a verb
    // added without a wait. The first group keeps the single-call value set above.
    switch (command->verb()) {
    case IntentCommand::Verb::status:
    case IntentCommand::Verb::profiles:
    case IntentCommand::Verb::open:
    case IntentCommand::Verb::popover:
        break;
    case IntentCommand::Verb::mute:
    case IntentCommand::Verb::unmute:
        calls = milliseconds(AppBus::savingCallTimeoutMs);
        break;
    case IntentCommand::Verb::profile:
    case IntentCommand::Verb::focus:
        // The profiles to find the one named, then the change.
        calls = milliseconds(AppBus::callTimeoutMs + AppBus::savingCallTimeoutMs);
        break;
    case IntentCommand::Verb::testLatency:
        calls = milliseconds(AppBus::latencyTimeoutMs);
        break;
    }
    // Connecting and the bus's own answers (who holds the name) take a second at most on a live bus.
    const milliseconds bus{1000};
    const milliseconds notification{notify ? 3000 : 0};
    return milliseconds(AppBus::hostTimeoutMs) + calls + bus + notification;
}

QString CommandLine::busSilentText()
{
    return tr("The session bus is not answering: Orlicat could not be asked.");
}

QString CommandLine::helpText(const QString &program)
{
    QStringList areas;
    for (const Pillar pillar : allCases<Pillar>())
        areas.append(rawValue(pillar));
    const auto row = [](const QString &left, const QString &right) {
        // The negative width pads on the right, so descriptions start after 2 + 26 + 2 = 30
        // characters.
        return QStringLiteral("  %1  %2\n").arg(left, -26).arg(right);
    };
    QString text;
    text += tr("Usage: %1 [options] [link...]").arg(program) + QLatin1Char('\n');
    text += tr("       %1 <command> [arguments]").arg(program) + QLatin1Char('\n');
    text += tr("Keeps a quiet watch over your computer and speaks up when something is wrong.") + QLatin1String("\n\n");
    text += tr("Options:") + QLatin1Char('\n');
    text += row(QStringLiteral("-h, --help"), tr("Shows this help."));
    text += row(QStringLiteral("-v, --version"), tr("Shows the version."));
    text += QLatin1Char('\n');
    text += tr("Commands for the running Orlicat:") + QLatin1Char('\n');
    // A usage of 26 characters still fits its column. A longer one gets a line to itself, with its
    // description below it after an empty left column, so the descriptions stay aligned.
    for (const auto &[usage, what] : IntentCommand::helpRows())
        text += usage.size() > 26 ? QStringLiteral("  %1\n").arg(usage) + row(QString(), what) : row(usage, what);
    text += row(notifyFlag + QStringLiteral(" <command>"),
                tr("Also shows the answer as a desktop notification, for the desktop's menu."));
    text += QLatin1Char('\n');
    text += tr("Links, opened in Orlicat's window:") + QLatin1Char('\n');
    text += row(QStringLiteral("orlicat://overview"), tr("The overview"));
    text += row(QStringLiteral("orlicat://events"), tr("The events"));
    text += row(QStringLiteral("orlicat://summary"), tr("The weekly summary"));
    //: %1 lists the area names, which stay in English: network, cpu, memory…
    text += row(QStringLiteral("orlicat://pillar/<area>"), tr("One area: %1").arg(areas.join(QLatin1String(", "))));
    return text;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    const QString program =
        arguments.isEmpty() ? QStringLiteral("orlicat") : displayText(QFileInfo(arguments.first()).fileName());
    QCommandLineParser parser;
    // In this mode `-session x` is one option named session; by default Qt would take it for a run
    // of short options, s, e, s and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    QCommandLineOption autostart(QString::fromLatin1(AutostartEntry::launchOption));
    autostart.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(autostart);
    // The value name makes an option take the next word with it: in `-platform xcb`, `xcb` would
    // otherwise be left over as a positional argument and be refused as an unknown command.
    for (const char *name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    CommandLine line;
    // Links gathered before the bad argument are dropped, so a refused line is never carried out
    // in part: a good link followed by a bad word gives status 2, an error and no links.
    const auto refuse = [&](const QString &message) {
        line.exitStatus = usageError;
        line.links.clear();
        line.error = program + QLatin1String(": ") + message + QLatin1Char('\n')
                     + tr("Try '%1 --help' for more information.").arg(program) + QLatin1Char('\n');
        return line;
    };
    // A verb takes the rest of the line as its own arguments.
    const bool notify = arguments.size() > 1 && arguments.at(1) == notifyFlag;
    // Index 0 is the program, so the verb stands at 1, or at 2 after the flag. `--notify` alone
    // has size 2 and verbAt 2: no verb is looked up, and the refusal further down says where the
    // flag belongs.
    const qsizetype verbAt = notify ? 2 : 1;
    if (arguments.size() > verbAt) {
        // Done before the option parser runs, so that a word such as `--x` after a verb reaches
        // IntentCommand::parse() instead of being refused here as an unknown option.
        if (const std::optional<IntentCommand::Verb> verb = IntentCommand::verb(arguments.at(verbAt))) {
            std::variant<IntentCommand, QString> command = IntentCommand::parse(*verb, arguments.mid(verbAt + 1));
            if (const QString *why = std::get_if<QString>(&command))
                return refuse(*why);
            line.command = std::get<IntentCommand>(std::move(command));
            line.notify = notify;
            return line;
        }
    }
    if (notify)
        return refuse(arguments.size() > verbAt
                          ? tr("unknown command '%1'").arg(displayText(arguments.at(verbAt)))
                          : tr("'%1' goes before a command").arg(notifyFlag));
    // parse() only reports a failure, where process() would print it and end the program; the
    // refusal thus keeps its own wording and exit status.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refuse(tr("unknown option '%1'").arg(displayText(unknown.first())));
        return refuse(displayText(parser.errorText()));
    }
    // Tested before the version and the links, so `--help --version` shows the help, and so does
    // `--help` beside a wrong link.
    if (parser.isSet(help)) {
        line.exitStatus = 0;
        line.output = helpText(program);
        return line;
    }
    if (parser.isSet(version)) {
        line.exitStatus = 0;
        line.output = program + QLatin1Char(' ') + QStringLiteral(ORLICAT_VERSION) + QLatin1Char('\n');
        return line;
    }
    line.autostart = parser.isSet(autostart);
    for (const QString &argument : parser.positionalArguments()) {
        if (SingleInstance::acceptedLinks({argument}).isEmpty())
            return refuse(looksLikeVerb(argument) ? tr("unknown command '%1'").arg(displayText(argument))
                                                  : tr("'%1' is not an orlicat:// link").arg(displayText(argument)));
        line.links.append(argument);
    }
    return line;
}

} // namespace Orlicat
