#include "fakes/Power/PrivateBus.h"
#include "support/ProcessOutput.h"
#include "support/RunningOrlicat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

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
        // It never existed: the answer says what was given and where the names are.
        EXPECT_EQ(missing.error, "No alert profile is called \"" + unknown + "\". \"orlicat profiles\" lists them.\n");
        EXPECT_TRUE(missing.output.isEmpty());
    }

    const VerbRun mute = runVerb(env, {"mute"});
    EXPECT_EQ(mute.exitStatus, 0) << mute.error.toStdString();
    EXPECT_TRUE(mute.output.startsWith("Notifications muted until")) << mute.output.toStdString();
    // The status says that notifications are held back, and until when.
    const VerbRun muted = runVerb(env, {"status"});
    EXPECT_TRUE(muted.output.contains("\n" + mute.output)) << muted.output.toStdString();
    const VerbRun unmute = runVerb(env, {"unmute"});
    EXPECT_EQ(unmute.exitStatus, 0) << unmute.error.toStdString();
    EXPECT_EQ(unmute.output, "Notifications are back on.\n");

    // Every section of the window, by the names the help lists.
    for (const char *page : {"thermal", "processes", "computer", "devices", "settings", "events"}) {
        const VerbRun open = runVerb(env, {"open", page});
        EXPECT_EQ(open.exitStatus, 0) << page << open.error.toStdString();
        EXPECT_TRUE(open.output.isEmpty());
    }
    EXPECT_EQ(runVerb(env, {"open", "preferences"}).exitStatus, 2);
    // A page of a part this computer lacks is refused, as the window's menu disables it.
    const bool hasBattery = !QDir(QStringLiteral("/sys/class/power_supply"))
                                 .entryList({QStringLiteral("BAT*")}, QDir::Dirs | QDir::System)
                                 .isEmpty();
    if (!hasBattery) {
        const VerbRun battery = runVerb(env, {"open", "battery"});
        EXPECT_EQ(battery.exitStatus, 2);
        EXPECT_EQ(battery.error, "This computer has no battery page: Orlicat finds nothing to show there.\n");
    }

    const VerbRun focus = runVerb(env, {"focus", "--profile", name, "--mute"});
    EXPECT_EQ(focus.exitStatus, 0) << focus.error.toStdString();
    const QString focusMute =
        QStringLiteral("Notifications muted by Do Not Disturb or by \"orlicat focus --mute\" (\"orlicat focus\" ends it)");
    EXPECT_EQ(focus.output, "Alert profile: " + name + ". " + focusMute + ".\n");
    EXPECT_TRUE(orlicat.waitForLog("Orlicat: Focus filter on, muted: true, profile changed:"));
    // Ending the hour's mute leaves the focus request's mute, named for what it is.
    const VerbRun stillMuted = runVerb(env, {"unmute"});
    EXPECT_EQ(stillMuted.output, "The 1-hour mute is off. " + focusMute + ".\n");
    const VerbRun endFocus = runVerb(env, {"focus"});
    EXPECT_EQ(endFocus.exitStatus, 0);
    EXPECT_TRUE(endFocus.output.endsWith(". Notifications are on.\n")) << endFocus.output.toStdString();
    EXPECT_TRUE(orlicat.waitForLog("Orlicat: Focus filter off, muted: false"));
    EXPECT_TRUE(orlicat.isRunning());
}

// Settings whose file could not be read were reset at launch: the first
// status says so, naming the kept file, and the next ones do not repeat it.
TEST(IntentVerbs, TheStatusSaysOnceThatUnreadableSettingsWereReset)
{
    QTemporaryDir config(QDir::homePath() + QStringLiteral("/config-XXXXXX"));
    ASSERT_TRUE(config.isValid());
    const QString folder = config.filePath(QStringLiteral("orlicat"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(folder + QStringLiteral("/settings.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": 1, "values": {},})"); // a trailing comma
    }
    RunningOrlicat orlicat({}, [&](QProcessEnvironment &env) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    });
    if (!orlicat.whyNot().isEmpty())
        GTEST_SKIP() << orlicat.whyNot().toStdString();
    const QStringList kept = QDir(folder).entryList({QStringLiteral("settings.json.bad-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);

    const VerbRun first = runVerb(orlicat.env(), {"status"});
    EXPECT_EQ(first.exitStatus, 0) << first.error.toStdString();
    const QStringList lines = first.output.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2) << first.output.toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("Your settings file couldn't be read, so every setting is back to its "
                                          "default. The file is kept as %1.")
                               .arg(folder + u'/' + kept.constFirst()));
    const VerbRun second = runVerb(orlicat.env(), {"status"});
    EXPECT_EQ(second.exitStatus, 0) << second.error.toStdString();
    EXPECT_FALSE(second.output.contains(QStringLiteral("couldn't be read"))) << second.output.toStdString();
}

// What Orlicat cannot use is said where the person looks, with the real
// reason: a settings file the disk cannot read, settings or data in a folder
// others may write. `orlicat status` names it; `orlicat mute` says why its
// change is not saved, never a reason it does not know.
TEST(IntentVerbs, WhatOrlicatCannotUseIsSaidWithItsReason)
{
    QTemporaryDir home(QDir::homePath() + QStringLiteral("/unusable-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    const QString own = home.filePath(QStringLiteral("own"));
    const QString shared = home.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("/config/orlicat")));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString settings = own + QStringLiteral("/config/orlicat/settings.json");
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": 1, "values": {}})");
    }
    const struct
    {
        const char *what;
        QString config;
        QString data;
        bool unreadable;
        QString statusSays;
        QString muteSays; // empty: the mute is saved
    } cases[] = {
        {"a settings file the disk cannot read", own + QStringLiteral("/config"), own + QStringLiteral("/data"), true,
         QStringLiteral("settings cannot be read from %1: Input/output error").arg(settings),
         QStringLiteral("Settings can't be saved (settings cannot be read from %1: Input/output error").arg(settings)},
        {"a data folder in a folder others may write", own + QStringLiteral("/config"), shared + QStringLiteral("/data"),
         false,
         QStringLiteral("Orlicat does not use %1/data/orlicat: %1 (others may write in it)").arg(shared), {}},
        {"a settings folder in a folder others may write", shared + QStringLiteral("/config"),
         own + QStringLiteral("/data"), false,
         QStringLiteral("settings are not read from %1/config/orlicat: %1 (others may write in it)").arg(shared),
         QStringLiteral("Settings can't be saved (settings are not read from %1/config/orlicat").arg(shared)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RunningOrlicat orlicat({}, [&](QProcessEnvironment &env) {
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), c.config);
            env.insert(QStringLiteral("XDG_DATA_HOME"), c.data);
            env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
            if (c.unreadable) {
                env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORLICAT_FAILING_CALLS_LIBRARY));
                env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
                env.insert(QStringLiteral("ORLICAT_FAIL_CALL"), QStringLiteral("read"));
                env.insert(QStringLiteral("ORLICAT_FAIL_NAME"), QStringLiteral("settings.json"));
                env.insert(QStringLiteral("ORLICAT_FAIL_EVERY"), QStringLiteral("1"));
            }
        });
        if (!orlicat.whyNot().isEmpty())
            GTEST_SKIP() << orlicat.whyNot().toStdString();
        // The folders are judged off the event loop as Orlicat starts: asked until it has.
        VerbRun status;
        for (int attempt = 0; attempt < 50 && !status.output.contains(c.statusSays); ++attempt)
            status = runVerb(orlicat.env(), {"status"});
        EXPECT_EQ(status.exitStatus, 0) << status.error.toStdString();
        EXPECT_TRUE(status.output.contains(c.statusSays)) << status.output.toStdString();

        const VerbRun mute = runVerb(orlicat.env(), {"mute"});
        const QString said = mute.output + mute.error;
        if (c.muteSays.isEmpty()) {
            EXPECT_EQ(mute.exitStatus, 0) << mute.error.toStdString();
            EXPECT_TRUE(mute.output.startsWith("Notifications muted until")) << said.toStdString();
        } else {
            EXPECT_TRUE(said.contains(c.muteSays)) << said.toStdString();
        }
        EXPECT_FALSE(said.contains(QStringLiteral("read-only"))) << said.toStdString();
        // Nothing of Orlicat's is made in a folder it refuses.
        EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/data/orlicat")));
        EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/config/orlicat")));
    }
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

// `open` and `popover` with no Orlicat running start one that shows what was asked, as a link does.
TEST(IntentVerbs, OpenAndPopoverStartOrlicatToShowWhatTheyAsk)
{
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct Case
    {
        QStringList arguments;
        const char *shown;
    };
    const Case cases[] = {
        {{"open", "events"}, "Orlicat: started to show the events page"},
        {{"popover"}, "Orlicat: popover opened on request"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        PrivateBus bus;
        if (!bus.isRunning())
            GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
        QProcess launch;
        launch.setProcessEnvironment(environmentOn(bus.address()));
        launch.setProcessChannelMode(QProcess::MergedChannels);
        TestSupport::startsInOwnNetwork(launch);
        launch.start(QStringLiteral(ORLICAT_PROGRAM), c.arguments);
        ASSERT_TRUE(launch.waitForStarted(5000));
        QByteArray log;
        EXPECT_TRUE(TestSupport::readUntil(launch, log, c.shown, 30'000 * TestSupport::slowdown));
        EXPECT_EQ(runVerb(environmentOn(bus.address()), {"status"}).exitStatus, 0);
        ::kill(pid_t(launch.processId()), SIGTERM);
        if (!launch.waitForFinished(10000))
            launch.kill();
        launch.waitForFinished(5000);
    }
}

// `popover` opens the running Orlicat's popover, each time it is asked.
TEST(IntentVerbs, PopoverOpensTheRunningOrlicatsPopover)
{
    RunningOrlicat orlicat;
    if (!orlicat.whyNot().isEmpty())
        GTEST_SKIP() << orlicat.whyNot().toStdString();
    const VerbRun popover = runVerb(orlicat.env(), {"popover"});
    EXPECT_EQ(popover.exitStatus, 0) << popover.error.toStdString();
    EXPECT_TRUE(popover.output.isEmpty()) << popover.output.toStdString();
    EXPECT_TRUE(orlicat.waitForLog("Orlicat: popover opened on request"));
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
        QElapsedTimer took;
        took.start();
        const VerbRun run = runVerb(environmentOn(address), {"mute"});
        EXPECT_EQ(run.exitStatus, 1);
        // At once: nothing can start Orlicat on that bus, so there is nothing to wait for.
        EXPECT_LT(took.elapsed(), 4000);
        // The whole of stderr: nothing of Qt's own may follow the message at exit.
        EXPECT_EQ(run.error, "Open Orlicat first, then try again.\n");
        EXPECT_TRUE(run.output.isEmpty());
    }
}
