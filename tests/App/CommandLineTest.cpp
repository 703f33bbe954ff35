#include "App/CommandLine.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// Each command line either runs with the links it names or answers and exits
// with the right status, output and error.
TEST(CommandLine, AnswersOrRunsWithTheLinks)
{
    struct Case
    {
        QStringList arguments;
        std::optional<int> exitStatus;
        QString output;  // contained in standard output
        QString error;   // contained in standard error
        QStringList links;
    };
    const QString usage = QStringLiteral("Usage: orlicat [options] [link...]");
    const QString tryHelp = QStringLiteral("Try 'orlicat --help' for more information.");
    const QList<Case> cases{
        {{}, std::nullopt, {}, {}, {}},
        {{"orlicat://overview", "ORLICAT://pillar/cpu"}, std::nullopt, {}, {}, {"orlicat://overview", "ORLICAT://pillar/cpu"}},
        {{"--help"}, 0, usage, {}, {}},
        {{"-h"}, 0, "orlicat://pillar/<area>", {}, {}},
        {{"--help", "/etc/passwd"}, 0, usage, {}, {}},
        {{"--version"}, 0, "orlicat " ORLICAT_VERSION "\n", {}, {}},
        {{"-v"}, 0, "orlicat " ORLICAT_VERSION "\n", {}, {}},
        {{"--frobnicate"}, 2, {}, "orlicat: unknown option 'frobnicate'\n" + tryHelp, {}},
        {{"-x", "orlicat://events"}, 2, {}, "unknown option 'x'", {}},
        {{"--help-all"}, 2, {}, "unknown option 'help-all'", {}},
        {{"/etc/passwd"}, 2, {}, "orlicat: '/etc/passwd' is not an orlicat:// link\n" + tryHelp, {}},
        // A mistyped verb is no link.
        {{"stauts"}, 2, {}, "orlicat: unknown command 'stauts'\n" + tryHelp, {}},
        // What is echoed is one line of text, whatever was given.
        {{"x\n\x1b[31morlicat: fake"}, 2, {}, "orlicat: 'x\\n[31morlicat: fake' is not an orlicat:// link\n", {}},
        {{"--\x1b]0;x\x07y"}, 2, {}, "orlicat: unknown option ']0;xy'\n", {}},
        {{"orlicat://events", "https://example.org"}, 2, {}, "'https://example.org' is not an orlicat:// link", {}},
        {{"orlicat://" + QString(3000, QLatin1Char('a'))}, 2, {}, "is not an orlicat:// link", {}},
        // Qt's own options pass, for QApplication to take.
        {{"-platform", "offscreen", "-session", "1234", "-reverse", "orlicat://summary"}, std::nullopt, {}, {}, {"orlicat://summary"}},
        {{"-platform"}, 2, {}, "-platform", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).left(80).toStdString());
        const CommandLine line = CommandLine::parse(QStringList{QStringLiteral("/usr/bin/orlicat")} + c.arguments);
        EXPECT_EQ(line.exitStatus, c.exitStatus);
        EXPECT_TRUE(line.output.contains(c.output)) << line.output.toStdString();
        EXPECT_TRUE(line.error.contains(c.error)) << line.error.toStdString();
        EXPECT_EQ(line.output.isEmpty(), c.output.isEmpty()) << line.output.toStdString();
        EXPECT_EQ(line.error.isEmpty(), c.error.isEmpty()) << line.error.toStdString();
        EXPECT_EQ(line.links, c.links);
    }
}

TEST(CommandLine, HelpListsTheOptionsAndEveryLink)
{
    const QString help = CommandLine::helpText(QStringLiteral("orlicat"));
    for (const char *expected : {"-h, --help", "-v, --version", "orlicat://overview", "orlicat://events",
                                 "orlicat://summary", "orlicat://pillar/<area>",
                                 "network, cpu, memory, disk, gpu, battery, thermal", "status", "profiles",
                                 "profile <id|name>", "mute", "unmute", "open [page]", "popover", "test-latency",
                                 "focus [--profile <id|name>] [--mute]"})
        EXPECT_TRUE(help.contains(QLatin1String(expected))) << expected;
}

// A verb takes the rest of the line; what it cannot take is refused before
// anything reaches the running Orlicat.
TEST(CommandLine, VerbsAndTheirArguments)
{
    struct Case
    {
        QStringList arguments;
        std::optional<IntentCommand::Verb> verb;
        QString error; // contained in standard error when refused
    };
    using Verb = IntentCommand::Verb;
    const QList<Case> cases{
        {{"status"}, Verb::status, {}},
        {{"profiles"}, Verb::profiles, {}},
        {{"profile", "Gaming"}, Verb::profile, {}},
        {{"profile"}, std::nullopt, "'profile' needs a profile id or name"},
        {{"profile", "a", "b"}, std::nullopt, "unexpected argument 'b'"},
        {{"mute"}, Verb::mute, {}},
        {{"mute", "1h"}, std::nullopt, "'mute' mutes notifications for 1 hour and takes no duration"},
        {{"unmute", "--now"}, std::nullopt, "unexpected argument '--now'"},
        {{"open"}, Verb::open, {}},
        {{"open", "thermal"}, Verb::open, {}},
        {{"open", "Thermal"}, std::nullopt, "unknown page 'Thermal'"},
        {{"open", "../etc"}, std::nullopt, "unknown page"},
        {{"open", "\x1b[2Jx\ny"}, std::nullopt, "unknown page '[2Jx\\ny'"},
        {{"profile", "a", "b\u202Ec"}, std::nullopt, "unexpected argument 'bc'"},
        {{"popover"}, Verb::popover, {}},
        {{"popover", "overview"}, std::nullopt, "unexpected argument 'overview'"},
        {{"test-latency"}, Verb::testLatency, {}},
        {{"focus"}, Verb::focus, {}},
        {{"focus", "--mute", "--profile", "Quiet"}, Verb::focus, {}},
        {{"focus", "--profile=Quiet"}, Verb::focus, {}},
        {{"focus", "--profile"}, std::nullopt, "'--profile' needs a profile id or name"},
        {{"focus", "--loud"}, std::nullopt, "unexpected argument '--loud'"},
        // Only the desktop entry's actions ask for a notification, before the verb.
        {{"--notify", "status"}, Verb::status, {}},
        {{"--notify", "stauts"}, std::nullopt, "unknown command 'stauts'"},
        {{"--notify"}, std::nullopt, "'--notify' goes before a command"},
        {{"status", "--notify"}, std::nullopt, "unexpected argument '--notify'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = CommandLine::parse(QStringList{QStringLiteral("orlicat")} + c.arguments);
        ASSERT_EQ(line.command.has_value(), c.verb.has_value());
        if (c.verb) {
            EXPECT_EQ(line.command->verb(), *c.verb);
            EXPECT_FALSE(line.exitStatus);
            EXPECT_EQ(line.notify, c.arguments.first() == QLatin1String("--notify"));
        } else {
            EXPECT_EQ(line.exitStatus, CommandLine::usageError);
            EXPECT_TRUE(line.error.contains(c.error)) << line.error.toStdString();
            // The refusal and the hint to the help: two lines, nothing forged between them.
            EXPECT_EQ(line.error.count(QLatin1Char('\n')), 2) << line.error.toStdString();
        }
    }
}
