/*
 * Turns a verb and the arguments typed after it into a command, then carries it out through
 * ControlClient and reports an exit status with output or error text. The two halves are separate:
 * parse works on the text alone, without the bus, and gives back either a command or a sentence
 * saying why there is none. run first checks that Orlicat can be reached, resolves a profile to
 * its id where one is given, then makes the verb's call and shapes the answer. Whether a profile
 * exists is therefore learnt only in run, while a page name is already checked in parse.
 */
#include "Intents/IntentCommand.h"

#include "Core/DisplayText.h"
#include "Intents/AppIntentHost.h"
#include "Intents/AppPage.h"
#include "Intents/ControlClient.h"
#include "Intents/ControlService.h"
#include "Settings/UuidText.h"
#include "Shared/ActivationToken.h"

namespace Orlicat {

namespace {

struct VerbName
{
    IntentCommand::Verb verb;
    const char *name;
};

// Read in both directions, by name and by verb. A verb left out here would have an empty name and
// could not be recognised on the command line.
constexpr VerbName verbNames[] = {
    {IntentCommand::Verb::status, "status"},   {IntentCommand::Verb::profiles, "profiles"},
    {IntentCommand::Verb::profile, "profile"}, {IntentCommand::Verb::mute, "mute"},
    {IntentCommand::Verb::unmute, "unmute"},   {IntentCommand::Verb::open, "open"},
    {IntentCommand::Verb::popover, "popover"}, {IntentCommand::Verb::testLatency, "test-latency"},
    {IntentCommand::Verb::focus, "focus"},
};

// Ends a text with exactly one line break where it had none: "done" gains one, "done\n" stays as
// it is. An empty text stays empty, so that nothing to say does not print a blank line.
QString line(const QString &text)
{
    return text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
}

// The same answer text goes to the error side or to the output side, never to both, depending on
// whether the call succeeded.
IntentCommand::Outcome answered(const ControlClient::Answer &answer)
{
    if (!answer.ok)
        return {IntentCommand::failed, {}, line(answer.text)};
    return {0, line(answer.text), {}};
}

// The raw names, in the order of allPages, serve both the help and the error for an unknown page,
// so the two cannot list different pages.
QStringList pageNames()
{
    QStringList names;
    for (const AppPage page : allPages())
        names.append(rawValue(page));
    return names;
}

} // namespace

QString IntentCommand::name(Verb verb)
{
    for (const VerbName &entry : verbNames) {
        if (entry.verb == verb)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

// The comparison is exact: "status" is found, "Status" is not.
std::optional<IntentCommand::Verb> IntentCommand::verb(const QString &name)
{
    for (const VerbName &entry : verbNames) {
        if (name == QLatin1String(entry.name))
            return entry.verb;
    }
    return std::nullopt;
}

// These rows are written by hand, apart from the name table: a new verb needs an entry in both.
QList<std::pair<QString, QString>> IntentCommand::helpRows()
{
    return {
        {QStringLiteral("status"), tr("Tells how the computer is doing.")},
        {QStringLiteral("profiles"), tr("Lists the alert profiles.")},
        {QStringLiteral("profile <id|name>"), tr("Changes the alert profile.")},
        {QStringLiteral("mute"), tr("Mutes notifications for 1 hour.")},
        {QStringLiteral("unmute"), tr("Turns notifications back on.")},
        //: %1 lists the page names, which stay in English: overview, network…
        {QStringLiteral("open [page]"), tr("Opens a page: %1.").arg(pageNames().join(QLatin1String(", ")))},
        {QStringLiteral("popover"), tr("Opens the popover, as a click on the tray icon does.")},
        {QStringLiteral("test-latency"), tr("Tests the latency of the connection.")},
        {QStringLiteral("focus [--profile <id|name>] [--mute]"),
         tr("Sets what Do Not Disturb would: a profile, muted notifications.")},
    };
}

std::variant<IntentCommand, QString> IntentCommand::parse(Verb verb, const QStringList &arguments)
{
    IntentCommand command(verb);
    const auto unexpected = [](const QString &argument) {
        return tr("unexpected argument '%1'").arg(displayText(argument));
    };
    switch (verb) {
    case Verb::profile:
        if (arguments.isEmpty())
            return tr("'profile' needs a profile id or name");
        // A name with spaces must arrive as one argument: `profile Night Shift` has two, and
        // 'Shift' is the one reported.
        if (arguments.size() > 1)
            return unexpected(arguments.at(1));
        command.m_argument = arguments.first();
        return command;
    case Verb::open:
        if (arguments.size() > 1)
            return unexpected(arguments.at(1));
        // Without an argument the page is the overview. The text itself is kept after the check,
        // because run passes the page on as text.
        command.m_argument = arguments.value(0, rawValue(AppPage::overview));
        if (!appPage(command.m_argument))
            return tr("unknown page '%1'; the pages are: %2")
                .arg(displayText(command.m_argument), pageNames().join(QLatin1String(", ")));
        return command;
    case Verb::focus:
        for (int i = 0; i < arguments.size(); ++i) {
            const QString &argument = arguments.at(i);
            if (argument == QLatin1String("--mute")) {
                command.m_mutes = true;
            } else if (argument == QLatin1String("--profile")) {
                // Whatever follows is taken as the value, even with dashes in front: `--profile
                // --mute` asks for a profile named "--mute". The bound is tested first, since at()
                // needs a valid index.
                if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                    return tr("'--profile' needs a profile id or name");
                // Steps over the value, so that the loop does not read it as an option. When the
                // option is repeated, the last profile wins.
                command.m_argument = arguments.at(++i);
            } else if (argument.startsWith(QLatin1String("--profile="))) {
                // "--profile=" is 10 characters long, so "--profile=Work" leaves "Work".
                command.m_argument = argument.mid(10);
                if (command.m_argument.isEmpty())
                    return tr("'--profile' needs a profile id or name");
            } else {
                return unexpected(argument);
            }
        }
        // No option at all is accepted too: run then sends no profile and no muting.
        return command;
    case Verb::mute:
        // People ask for a length ("mute 1h"); there is one.
        if (!arguments.isEmpty())
            return tr("'mute' mutes notifications for 1 hour and takes no duration");
        return command;
    // The verbs that take no argument: status, profiles, unmute, popover and test-latency.
    default:
        if (!arguments.isEmpty())
            return unexpected(arguments.first());
        return command;
    }
}

// A text that reads as an id is returned without asking the application, so it may belong to no
// profile; the call that uses it finds out. Any other text is looked up among the names the
// application lists.
std::variant<QUuid, IntentCommand::Outcome> IntentCommand::resolveProfile(ControlClient &client,
                                                                          const QString &given) const
{
    if (const std::optional<QUuid> id = UuidText::parse(given))
        return *id;
    const ControlClient::Answer answer = client.profiles();
    if (!answer.ok)
        return answered(answer);
    // The exact name first, then one that differs only in case.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // The whole list is searched once for each sensitivity, so with "work" and "Work" stored,
        // "Work" finds its own profile wherever it stands. Among equal names the first listed
        // wins.
        for (const QString &entry : answer.lines) {
            // An entry is an id, a space and the name. Only the first space splits it, so a name
            // such as "Night Shift" stays whole.
            const QString name = entry.mid(entry.indexOf(QLatin1Char(' ')) + 1);
            if (name.compare(given, sensitivity) == 0) {
                // A matching entry whose id cannot be read is passed over, and the search goes on.
                if (const std::optional<QUuid> id = UuidText::parse(entry.left(entry.indexOf(QLatin1Char(' ')))))
                    return *id;
            }
        }
    }
    return Outcome{failed, {}, line(IntentReport::profileUnknown(given))};
}

IntentCommand::Outcome IntentCommand::run(ControlClient &client) const
{
    if (!client.isRunning())
        return {failed, {}, line(ControlClient::notRunningText())};
    switch (m_verb) {
    case Verb::status:
        return answered(client.status());
    case Verb::profiles: {
        const ControlClient::Answer answer = client.profiles();
        if (!answer.ok)
            return answered(answer);
        // No profiles give an empty output and still exit status 0.
        QString output;
        for (const QString &entry : answer.lines)
            output += entry + QLatin1Char('\n');
        return {0, output, {}};
    }
    case Verb::profile: {
        const std::variant<QUuid, Outcome> id = resolveProfile(client, m_argument);
        if (const Outcome *failure = std::get_if<Outcome>(&id))
            return *failure;
        const ControlClient::Answer answer = client.activateProfile(std::get<QUuid>(id));
        // Given here by the person, an id that matches nothing may never have existed.
        if (!answer.ok && answer.errorName == QLatin1String(ControlService::profileNotFoundError))
            return {failed, {}, line(IntentReport::profileUnknown(m_argument))};
        return answered(answer);
    }
    case Verb::mute:
        return answered(client.setNotificationsMuted(true));
    case Verb::unmute:
        return answered(client.setNotificationsMuted(false));
    case Verb::open: {
        // The desktop's token for this launch lets the running Orlicat bring its window forward.
        const ControlClient::Answer answer = client.openPage(m_argument, ActivationToken::fromEnvironment());
        // The text stays the one the application gave; only the exit status changes, from 1 to 2,
        // when this computer lacks the page.
        Outcome outcome = answered(answer);
        if (!answer.ok && answer.errorName == QLatin1String(ControlService::pageUnavailableError))
            outcome.exitStatus = refused;
        return outcome;
    }
    case Verb::popover:
        return answered(client.openPopover(ActivationToken::fromEnvironment()));
    case Verb::testLatency:
        return answered(client.testLatency());
    case Verb::focus: {
        std::optional<QUuid> profile;
        // Empty means that no profile was asked for, as parse turns down an empty value. The call
        // then carries none.
        if (!m_argument.isEmpty()) {
            const std::variant<QUuid, Outcome> id = resolveProfile(client, m_argument);
            if (const Outcome *failure = std::get_if<Outcome>(&id))
                return *failure;
            profile = std::get<QUuid>(id);
        }
        return answered(client.applyFocus(profile, m_mutes));
    }
    }
    // Each verb returns from its own case; this line only answers for a value outside the enum.
    return {failed, {}, {}};
}

} // namespace Orlicat
