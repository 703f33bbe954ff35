/*
 * Checks how a tool's JSON becomes a measurement, and how the tool is run, timed out and
 * cancelled, with small shell scripts standing in for the real program. Results come back through
 * callbacks, so each run is started first and the test then spins until a result has arrived or
 * the wait runs out. One runner takes its runs in turn, and several tests lean on that order. The
 * measuring test at the end joins both halves: a script's output goes through the runner and comes
 * out parsed.
 */
#include "Monitors/SpeedTest/AppleSpeedTest.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Orlicat;
using namespace Orlicat::AppleSpeedTest;
using namespace std::chrono_literals;

TEST(AppleSpeedTestParse, ReadsTheToolsKeysByTheNumberRule)
{
    struct Case
    {
        const char *json;
        // The values stand for download, upload, responsiveness, base round trip and bytes, as the
        // last case shows with 80, 20, 1500, 12.5 and 150. An absent figure is {}, but absent byte
        // counts give 0.
        std::optional<Measurement> expected;
    };
    // Throughputs are divided by a million: 250000000 reads as 250, and true, read as 1, as
    // 0.000001. A missing, zero, negative or quoted dl_throughput leaves no measurement, and
    // neither does a good one beside an error_code of 0 or null. Bytes are cut after the addition:
    // 1500.7 + 800.6 is 2301.3, hence 2301, where cutting each first would give 2300. A sum too
    // large for qint64 stops at its maximum.
    const QList<Case> cases{
        {R"({"dl_throughput": 250000000})", Measurement{250, {}, {}, {}, 0}},
        {R"({"dl_throughput": 0})", std::nullopt},
        {R"({"dl_throughput": -5})", std::nullopt},
        {R"({"dl_throughput": "250000000"})", std::nullopt},
        {R"({"ul_throughput": 1000000})", std::nullopt},
        {R"({"dl_throughput": 1e6, "error_code": 0})", std::nullopt},
        {R"({"dl_throughput": 1e6, "error_code": null})", std::nullopt},
        {R"([{"dl_throughput": 1e6}])", std::nullopt},
        {"", std::nullopt},
        {"not json", std::nullopt},
        // Responsiveness: the overall figure first, else the smaller of the two directions.
        {R"({"dl_throughput": 1e6, "responsiveness": 700, "dl_responsiveness": 900})", Measurement{1, {}, 700, {}, 0}},
        {R"({"dl_throughput": 1e6, "dl_responsiveness": 900, "ul_responsiveness": 1200})",
         Measurement{1, {}, 900, {}, 0}},
        {R"({"dl_throughput": 1e6, "ul_responsiveness": 1200})", Measurement{1, {}, 1200, {}, 0}},
        {R"({"dl_throughput": 1e6, "responsiveness": 0, "ul_responsiveness": 1200})", Measurement{1, {}, 1200, {}, 0}},
        // Bytes: both directions added, the fraction dropped.
        {R"({"dl_throughput": 1e6, "dl_bytes_transferred": 1500.7, "ul_bytes_transferred": 800.6})",
         Measurement{1, {}, {}, {}, 2301}},
        {R"({"dl_throughput": 1e6, "dl_bytes_transferred": 1500, "ul_bytes_transferred": "800"})",
         Measurement{1, {}, {}, {}, 1500}},
        {R"({"dl_throughput": 1e6, "dl_bytes_transferred": 1e300})",
         Measurement{1, {}, {}, {}, std::numeric_limits<qint64>::max()}},
        // A boolean reads as a number: true is 1, false counts as absent.
        {R"({"dl_throughput": true, "base_rtt": false})", Measurement{0.000001, {}, {}, {}, 0}},
        {R"({"dl_throughput": 8e7, "ul_throughput": 2e7, "base_rtt": 12.5, "responsiveness": 1500,
             "dl_bytes_transferred": 100, "ul_bytes_transferred": 50, "other": [1]})",
         Measurement{80, 20, 1500, 12.5, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(parse(QByteArray(c.json)), c.expected);
    }
}

namespace {

// Fake tools written by the test: small shell scripts in a private folder.
class Tools
{
public:
    QString write(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Closed before anyone runs it: this flushes the text, and Linux refuses to execute a file
        // that is still open for writing.
        file.close();
        // A file made by QFile has no execute permission of its own, and without it the script
        // could not be launched.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Only builds the name and creates nothing, so it also serves for missing tools and for marker
    // files that a script may touch.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    // Deleted with its contents when Tools goes. The tests declare Tools ahead of the runner, so
    // the scripts outlast it.
    QTemporaryDir m_dir;
};

// What one run handed back, and how long after the call.
struct Heard
{
    // Empty until the callback has run, which is what the tests spin on; a failure or a cancel
    // fills it too.
    std::optional<Subprocess::Output> output;
    qint64 afterMs = -1;
};

// The callback writes into heard by reference, so heard must stay alive until the result has come
// or the context is gone.
Cancel run(Subprocess &runner, QObject &context, const QString &program, std::chrono::milliseconds timeout,
           Heard &heard, const QStringList &arguments = {})
{
    // Shared with the callback, which can run after this function has returned. It starts before
    // the call, so time spent queued counts as well.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return runner.output(program, arguments, timeout, &context, [&heard, clock](Subprocess::Output output) {
        heard.output = std::move(output);
        heard.afterMs = clock->elapsed();
    });
}

constexpr SubprocessLimits shortLimits{300ms, 300ms};

} // namespace

// Every way a tool can behave ends with the caller hearing back within the
// time limit plus the grace periods.
TEST(AppleSpeedTestSubprocess, EveryRunResumesTheCallerWithinItsBound)
{
    Tools tools;
    // Touched only if the grandchild's subshell outlives its sleep. Ending the sleep alone would
    // let the subshell go on and create it.
    const QString group = tools.path(QStringLiteral("group-left"));
    struct Case
    {
        const char *name;
        QByteArray script;
        Subprocess::Output expected;
    };
    // A run that ends by itself yields its stdout whatever the exit status, even when empty; one
    // that runs too long yields timedOut. With exec the sleep takes the shell's place and receives
    // SIGTERM itself. An ignored signal is inherited, so after the trap the sleeps ignore SIGTERM
    // as the shell does, and it takes SIGKILL to end them.
    const QList<Case> cases{
        {"prints and exits", "printf '{\"dl_throughput\": 1}'\n", QByteArray(R"({"dl_throughput": 1})")},
        {"fails but printed", "echo out\nexit 3\n", QByteArray("out\n")},
        {"prints nothing", "exit 0\n", QByteArray()},
        {"stderr is not read", "echo noise >&2\necho out\n", QByteArray("out\n")},
        {"runs too long", "exec sleep 30\n", Failure::timedOut},
        {"ignores SIGTERM", "trap '' TERM\nsleep 30\nsleep 30\n", Failure::timedOut},
        // The grandchild keeps the output open after the tool has gone: what
        // the tool printed still counts, and the grandchild's group is ended.
        {"grandchild holds stdout", "(sleep 30; touch " + QFile::encodeName(group) + ") &\necho done\n",
         QByteArray("done\n")},
        // Out of the group's reach: reading stops after the drain all the same.
        {"escaped grandchild", "setsid sleep 3 &\necho done\n", QByteArray("done\n")},
    };
    // Shared by all the cases, so each one also shows that the run before it, timed out or held
    // open, left the runner usable.
    Subprocess runner(shortLimits);
    QObject context;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard;
        run(runner, context, tools.write(QString::fromLatin1(c.name).replace(' ', '-'), c.script), 1500ms, heard);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return heard.output.has_value(); }));
        EXPECT_EQ(*heard.output, c.expected);
        // Time limit, then at most the grace to SIGKILL and the grace after it (or the drain).
        EXPECT_LT(heard.afterMs, 1500 + 300 + 300 + 1000);
    }
    // The grandchild in the tool's group did not live on to touch its file.
    EXPECT_FALSE(QFile::exists(group));
}

TEST(AppleSpeedTestSubprocess, AToolThatCannotStartIsALaunchFailure)
{
    Tools tools;
    QFile plain(tools.path(QStringLiteral("not-executable")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    Subprocess runner(shortLimits);
    QObject context;
    // The bare name sh fails like the other two although a search of PATH would find it: programs
    // have to be given by path.
    for (const QString &program : {tools.path(QStringLiteral("missing")), plain.fileName(), QStringLiteral("sh")}) {
        SCOPED_TRACE(program.toStdString());
        Heard heard;
        // Were sh started after all, these arguments would make it print hi, and the result would
        // be bytes instead of a launch failure.
        run(runner, context, program, 1000ms, heard, {QStringLiteral("-c"), QStringLiteral("echo hi")});
        ASSERT_TRUE(TestSupport::spinUntil([&] { return heard.output.has_value(); }));
        EXPECT_EQ(*heard.output, Subprocess::Output(Failure::launch));
    }
    EXPECT_FALSE(isAvailable(tools.path(QStringLiteral("missing"))));
    EXPECT_FALSE(isAvailable(plain.fileName()));
    EXPECT_TRUE(isAvailable(tools.write(QStringLiteral("tool"), "exit 0\n")));
}

TEST(AppleSpeedTestSubprocess, CancellingEndsARunningToolOrKeepsAQueuedOneFromStarting)
{
    Tools tools;
    const QString started = tools.path(QStringLiteral("second-started"));
    const QString slow = tools.write(QStringLiteral("slow"), "echo partial\nexec sleep 30\n");
    const QString marks = tools.write(QStringLiteral("marks"), "touch " + QFile::encodeName(started) + "\necho hi\n");
    Subprocess runner(shortLimits);
    QObject context;

    Heard first;
    Heard second;
    const Cancel cancelFirst = run(runner, context, slow, 10s, first);
    const Cancel cancelSecond = run(runner, context, marks, 10s, second);
    cancelSecond(); // still queued behind the first
    QElapsedTimer clock;
    clock.start();
    // The slow tool gets time to start and print; the wait has to run out, as no result may come
    // while it is still running.
    ASSERT_FALSE(TestSupport::spinUntil([&] { return first.output.has_value(); }, 300));
    cancelFirst();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return first.output && second.output; }));
    // What the tool had printed before the cancel is dropped: the result is Cancelled, not
    // "partial".
    EXPECT_EQ(*first.output, Subprocess::Output(Cancelled{}));
    EXPECT_EQ(*second.output, Subprocess::Output(Cancelled{}));
    EXPECT_LT(clock.elapsed(), 300 + 1000);
    // Has to be checked before the third run, which uses the same script and creates this file.
    EXPECT_FALSE(QFile::exists(started));

    // A cancel that comes after the end changes nothing.
    Heard third;
    const Cancel cancelThird = run(runner, context, marks, 10s, third);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return third.output.has_value(); }));
    cancelThird();
    EXPECT_EQ(*third.output, Subprocess::Output(QByteArray("hi\n")));
}

TEST(AppleSpeedTestSubprocess, NothingReachesAContextThatHasGone)
{
    Tools tools;
    Subprocess runner(shortLimits);
    bool heard = false;
    {
        // Destroyed at the end of this block, before the test has spun for the result, so the
        // callback loses its context while the run is outstanding.
        QObject context;
        runner.output(tools.write(QStringLiteral("quick"), "echo hi\n"), {}, 5s, &context,
                      [&heard](Subprocess::Output) { heard = true; });
    }
    QObject later;
    Heard after;
    // Queued behind the first run on the same runner. Once this result is in, the first has had
    // its turn, so a silent callback then means it was dropped and not merely late.
    run(runner, later, tools.write(QStringLiteral("after"), "echo hi\n"), 5s, after);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return after.output.has_value(); }));
    EXPECT_FALSE(heard);
}

TEST(AppleSpeedTestMeasure, ParsesWhatTheToolPrintsWhateverItsExitStatus)
{
    Tools tools;
    Subprocess runner(shortLimits);
    QObject context;
    // Output decides, not the exit status: the first script exits with 1 and its 8e6 still reads
    // as 8. The last prints only if its whole argument list is -c, so an extra or missing argument
    // would end in noMeasurement.
    const QList<std::pair<QByteArray, Outcome>> cases{
        {"echo \"$1\" >&2; printf '{\"dl_throughput\": 8e6}'; exit 1\n", Measurement{8, {}, {}, {}, 0}},
        {"printf '{\"error_code\": -1}'\n", Failure::noMeasurement},
        {"exit 0\n", Failure::noMeasurement},
        // The tool is given "-c" and nothing else.
        {"[ \"$*\" = -c ] && printf '{\"dl_throughput\": 1e6}'\n", Measurement{1, {}, {}, {}, 0}},
    };
    int n = 0;
    for (const auto &[script, expected] : cases) {
        SCOPED_TRACE(script.toStdString());
        std::optional<Outcome> outcome;
        measure(&context, [&outcome](Outcome o) { outcome = std::move(o); }, runner,
                tools.write(QStringLiteral("tool%1").arg(n++), script));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, expected);
    }
    // No Linux system ships the tool.
    EXPECT_EQ(executable(), QStringLiteral("/usr/bin/networkQuality"));
}
