#include "App/CommandLine.h"
#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

using namespace Orlicat;
using TestSupport::spinUntil;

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

namespace {

// Every verb as a person types it.
const QList<QStringList> everyVerb{{"status"}, {"profiles"}, {"profile", "Quiet"}, {"mute"}, {"unmute"},
                                   {"open", "thermal"}, {"popover"}, {"test-latency"}, {"focus", "--mute"},
                                   {"--notify", "status"}};

// A session bus that stopped answering: the daemon frozen, or a socket that
// takes connections and never reads them (a bus that went away under a
// peer that kept its socket).
enum class SilentBus { frozenDaemon, socketNobodyReads };

// `orlicat <arguments>` on the bus at `address`, in a network namespace of its own.
std::unique_ptr<QProcess> startVerb(const QString &address, const QStringList &arguments)
{
    auto verb = std::make_unique<QProcess>();
    verb->setProcessEnvironment(TestSupport::environmentOn(address));
    TestSupport::startsInOwnNetwork(*verb);
    verb->start(QStringLiteral(ORLICAT_PROGRAM), arguments);
    return verb;
}

std::chrono::milliseconds deadlineOf(const QStringList &arguments)
{
    return CommandLine::parse(QStringList{QStringLiteral("orlicat")} + arguments).deadline();
}

} // namespace

// Whatever the bus does, every verb ends within its own deadline, says that
// the bus does not answer and fails; the verbs run side by side, each timed.
TEST(CommandLine, EveryVerbEndsWithinItsDeadlineWhenTheBusDoesNotAnswer)
{
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PrivateBus frozen;
    if (!frozen.isRunning())
        GTEST_SKIP() << "no private bus: " << frozen.error().toStdString();
    frozen.freezeBus(true);
    QTemporaryDir folder;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(folder.filePath(QStringLiteral("bus"))));

    struct Run
    {
        SilentBus bus;
        QStringList arguments;
        std::unique_ptr<QProcess> verb;
        QElapsedTimer took;
        std::optional<qint64> endedMs;
    };
    std::vector<Run> runs;
    for (const SilentBus bus : {SilentBus::frozenDaemon, SilentBus::socketNobodyReads}) {
        for (const QStringList &arguments : everyVerb)
            runs.push_back({bus, arguments, {}, {}, {}});
    }
    for (Run &run : runs) {
        run.took.start();
        run.verb = startVerb(run.bus == SilentBus::frozenDaemon ? frozen.address()
                                                                : QStringLiteral("unix:path=") + silent.fullServerName(),
                             run.arguments);
        QObject::connect(run.verb.get(), &QProcess::finished, [&run] { run.endedMs = run.took.elapsed(); });
    }
    // Past its deadline, counted from its start: the time to load the program, long when twenty start at
    // once on a loaded machine. A verb that waits on the bus with no deadline of its own never ends.
    const int slack = 5000 * TestSupport::slowdown;
    const auto longest = std::max_element(everyVerb.begin(), everyVerb.end(), [](const auto &a, const auto &b) {
        return deadlineOf(a) < deadlineOf(b);
    });
    spinUntil([&] { return std::all_of(runs.begin(), runs.end(), [](const Run &run) { return run.endedMs; }); },
              int(deadlineOf(*longest).count()) + 2 * slack);
    frozen.freezeBus(false);

    for (Run &run : runs) {
        SCOPED_TRACE((run.bus == SilentBus::frozenDaemon ? "frozen daemon: " : "socket nobody reads: ")
                     + run.arguments.join(QLatin1Char(' ')).toStdString());
        const qint64 deadline = deadlineOf(run.arguments).count();
        EXPECT_TRUE(run.endedMs && *run.endedMs < deadline + slack)
            << (run.endedMs ? QStringLiteral("ended after %1 ms").arg(*run.endedMs) : QStringLiteral("did not end"))
                   .toStdString()
            << ", its deadline " << deadline << " ms";
        if (!run.endedMs) {
            run.verb->kill();
            run.verb->waitForFinished(5000);
            continue;
        }
        EXPECT_EQ(run.verb->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.verb->exitCode(), IntentCommand::failed);
        EXPECT_FALSE(run.verb->readAllStandardError().trimmed().isEmpty()) << "it said nothing";
    }
}

// A verb stopped by SIGTERM or SIGINT while its call waits on a bus that
// does not answer ends at once, as any command does.
TEST(CommandLine, EveryVerbEndsAtOnceOnSigtermOrSigintMidCall)
{
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir folder;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(folder.filePath(QStringLiteral("bus"))));
    std::vector<std::unique_ptr<QLocalSocket>> connections; // kept open, never read
    QObject::connect(&silent, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *connection = silent.nextPendingConnection())
            connections.emplace_back(connection);
    });
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        // A signal this process ignores, its children would ignore from the start (a job in the background).
        struct sigaction inherited = {};
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(signalNumber, &byDefault, &inherited);
        const auto restored = qScopeGuard([&] { ::sigaction(signalNumber, &inherited, nullptr); });
        for (const QStringList &arguments : everyVerb) {
            SCOPED_TRACE(std::string(signalNumber == SIGTERM ? "SIGTERM: " : "SIGINT: ")
                         + arguments.join(QLatin1Char(' ')).toStdString());
            const size_t before = connections.size();
            const std::unique_ptr<QProcess> verb =
                startVerb(QStringLiteral("unix:path=") + silent.fullServerName(), arguments);
            // Mid-call: connected, waiting for the bus's first answer.
            ASSERT_TRUE(spinUntil([&] { return connections.size() > before; })) << "it never called";
            ::kill(pid_t(verb->processId()), signalNumber);
            QElapsedTimer took;
            took.start();
            const bool ended = verb->waitForFinished(1000 * TestSupport::slowdown);
            EXPECT_TRUE(ended) << "still running " << took.elapsed() << " ms after the signal";
            if (!ended) {
                verb->kill();
                verb->waitForFinished(5000);
                continue;
            }
            EXPECT_EQ(verb->exitStatus(), QProcess::CrashExit) << "ended by itself, not by the signal";
        }
    }
}
