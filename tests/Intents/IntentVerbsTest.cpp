#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestSupport::environmentOn;
using Orlicat::TestSupport::RunningOrlicat;

namespace {

struct VerbRun
{
    int exitStatus = -1;
    QString output;
    QString error;
};

VerbRun runVerb(const QProcessEnvironment &env, const QStringList &arguments)
{
    QProcess verb;
    verb.setProcessEnvironment(env);
    verb.start(QStringLiteral(ORLICAT_PROGRAM), arguments);
    VerbRun run;
    if (!verb.waitForStarted(5000) || !verb.waitForFinished(40000)) {
        verb.kill();
        verb.waitForFinished(5000);
        return run;
    }
    run.exitStatus = verb.exitStatus() == QProcess::NormalExit ? verb.exitCode() : -1;
    run.output = QString::fromLocal8Bit(verb.readAllStandardOutput());
    run.error = QString::fromLocal8Bit(verb.readAllStandardError());
    return run;
}

} // namespace

// A script drives the running Orlicat: status, profiles, mute, pages and Do
// Not Disturb, each with its sentence and exit status.
TEST(IntentVerbs, EachVerbAnswersFromTheRunningOrlicat)
{
    RunningOrlicat orlicat;
    if (!orlicat.whyNot().isEmpty())
        GTEST_SKIP() << orlicat.whyNot().toStdString();
    const QProcessEnvironment env = orlicat.env();

    const VerbRun status = runVerb(env, {"status"});
    EXPECT_EQ(status.exitStatus, 0) << status.error.toStdString();
    EXPECT_FALSE(status.output.trimmed().isEmpty());

    const VerbRun profiles = runVerb(env, {"profiles"});
    ASSERT_EQ(profiles.exitStatus, 0) << profiles.error.toStdString();
    const QStringList lines = profiles.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << profiles.output.toStdString();
    const QRegularExpression entry(QStringLiteral("^([0-9A-F-]{36}) (.+)$"));
    for (const QString &line : lines)
        EXPECT_TRUE(entry.match(line).hasMatch()) << line.toStdString();
    const QRegularExpressionMatch second = entry.match(lines.at(1));
    const QString id = second.captured(1);
    const QString name = second.captured(2);

    // By name, in any case, and by id; the answer names the stored profile.
    for (const QString &given : {name.toUpper(), id.toLower()}) {
        const VerbRun profile = runVerb(env, {"profile", given});
        EXPECT_EQ(profile.exitStatus, 0) << profile.error.toStdString();
        EXPECT_EQ(profile.output, "Alert profile: " + name + ".\n");
    }
    const QString unknownNames[] = {QStringLiteral("No such profile"), QUuid::createUuid().toString(QUuid::WithoutBraces)};
    for (const QString &unknown : unknownNames) {
        const VerbRun missing = runVerb(env, {"profile", unknown});
        EXPECT_EQ(missing.exitStatus, 1);
        EXPECT_EQ(missing.error, "That profile no longer exists. Choose another one.\n");
        EXPECT_TRUE(missing.output.isEmpty());
    }

    const VerbRun mute = runVerb(env, {"mute"});
    EXPECT_EQ(mute.exitStatus, 0) << mute.error.toStdString();
    EXPECT_TRUE(mute.output.startsWith("Notifications muted until")) << mute.output.toStdString();
    const VerbRun unmute = runVerb(env, {"unmute"});
    EXPECT_EQ(unmute.exitStatus, 0) << unmute.error.toStdString();
    EXPECT_EQ(unmute.output, "Notifications are back on.\n");

    const VerbRun open = runVerb(env, {"open", "thermal"});
    EXPECT_EQ(open.exitStatus, 0) << open.error.toStdString();
    EXPECT_TRUE(open.output.isEmpty());
    EXPECT_EQ(runVerb(env, {"open", "settings"}).exitStatus, 2);

    const VerbRun focus = runVerb(env, {"focus", "--profile", name, "--mute"});
    EXPECT_EQ(focus.exitStatus, 0) << focus.error.toStdString();
    EXPECT_TRUE(orlicat.waitForLog("Orlicat: Focus filter on, muted: true, profile changed:"));
    EXPECT_EQ(runVerb(env, {"focus"}).exitStatus, 0);
    EXPECT_TRUE(orlicat.waitForLog("Orlicat: Focus filter off, muted: false"));
    EXPECT_TRUE(orlicat.isRunning());
}

// A latency test whose caller goes away leaves Orlicat free for the next verb.
TEST(IntentVerbs, ALatencyTestWhoseCallerIsKilledFreesTheHost)
{
    RunningOrlicat orlicat;
    if (!orlicat.whyNot().isEmpty())
        GTEST_SKIP() << orlicat.whyNot().toStdString();
    QProcess latency;
    latency.setProcessEnvironment(orlicat.env());
    latency.start(QStringLiteral(ORLICAT_PROGRAM), {"test-latency"});
    ASSERT_TRUE(latency.waitForStarted(5000));
    latency.waitForFinished(700);
    latency.kill();
    latency.waitForFinished(5000);

    const VerbRun status = runVerb(orlicat.env(), {"status"});
    EXPECT_EQ(status.exitStatus, 0) << status.error.toStdString();
    EXPECT_TRUE(orlicat.isRunning());
}

// Without Orlicat on the bus, or without a bus, every verb says so and fails.
TEST(IntentVerbs, WithoutOrlicatEveryVerbSaysSo)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    for (const QString &address : {bus.address(), QString()}) {
        SCOPED_TRACE(address.toStdString());
        const VerbRun run = runVerb(environmentOn(address), {"mute"});
        EXPECT_EQ(run.exitStatus, 1);
        // The whole of stderr: nothing of Qt's own may follow the message at exit.
        EXPECT_EQ(run.error, "Open Orlicat first, then try again.\n");
        EXPECT_TRUE(run.output.isEmpty());
    }
}
