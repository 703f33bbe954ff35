#include "App/AlertScriptRunner.h"

#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>

using namespace Orlicat;

namespace {

PillarStatus critical(Pillar pillar = Pillar::memory)
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = AlertLevel::critical;
    s.title = QStringLiteral("Memory almost full");
    return s;
}

// A scripts folder of the user's own, an input folder and a runner over them.
struct ScriptRig
{
    QTemporaryDir dir;
    QString scripts = dir.filePath("shortcuts");
    QString inputs = dir.filePath("data");
    UserDefaults defaults{dir.filePath("settings.json")};
    FakeClock clock;
    std::unique_ptr<AlertScriptRunner> runner;

    explicit ScriptRig(double timeout = 30)
    {
        QDir().mkpath(scripts);
        chmod(QFile::encodeName(scripts).constData(), 0700);
        AlertScriptRunner::Setup setup;
        setup.scriptsFolder = scripts;
        setup.inputFolder = inputs;
        setup.timeout = timeout;
        setup.terminateWait = 0.2;
        runner = std::make_unique<AlertScriptRunner>(defaults, clock, setup);
    }
    void script(const QString &name, const QByteArray &body)
    {
        QFile file(scripts + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        chmod(QFile::encodeName(file.fileName()).constData(), 0700);
    }
    // Runs and waits: none when the guards refused, else whether it started.
    std::optional<bool> runAndWait(const QString &name, const PillarStatus &status = critical(),
                                   NotificationKind kind = NotificationKind::alert, double after = 0)
    {
        auto started = std::make_shared<std::promise<bool>>();
        std::future<bool> done = started->get_future();
        if (!runner->run(name, status, kind, clock.now().addMSecs(qint64(after * 1000)),
                         [started](bool ok) { started->set_value(ok); }))
            return std::nullopt;
        return done.get();
    }
    QStringList inputFiles() const { return QDir(inputs).entryList(QDir::Files); }
};

} // namespace

// The script runs by path with --input-path and the alert as JSON; the file
// is gone afterwards; the cooldown counts from the posting of a started run;
// warnings, reminders, recoveries and no name run nothing.
TEST(AlertScriptRunner, RunsTheScriptWithItsInputOncePerCooldown)
{
    ScriptRig rig;
    const QString out = rig.dir.filePath("out");
    rig.script("notify me", "printf '%s|%s|' \"$1\" \"$0\" > '" + out.toUtf8() + "'; cat \"$2\" >> '" + out.toUtf8()
                                + "'; exit 3");

    EXPECT_EQ(rig.runAndWait("notify me"), true);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "--input-path|" + QFile::encodeName(rig.scripts) + "/notify me|"
                                  + R"({"level":"critical","pillar":"memory","title":"Memory almost full"})");
    EXPECT_TRUE(rig.inputFiles().isEmpty());

    EXPECT_EQ(rig.runAndWait("notify me", critical(), NotificationKind::alert, 599), std::nullopt);
    EXPECT_EQ(rig.runAndWait("notify me", critical(), NotificationKind::alert, 600), true);

    ScriptRig quiet;
    quiet.script("x", "exit 0");
    PillarStatus warning = critical();
    warning.level = AlertLevel::warning;
    EXPECT_EQ(quiet.runAndWait("x", warning), std::nullopt);
    EXPECT_EQ(quiet.runAndWait("x", critical(), NotificationKind::reminder), std::nullopt);
    EXPECT_EQ(quiet.runAndWait("x", critical(), NotificationKind::recovery), std::nullopt);
    EXPECT_EQ(quiet.runAndWait(""), std::nullopt);
}

// Names that leave the folder, names that are not there, a folder others
// may write to: nothing starts, and the next alert may try again at once.
TEST(AlertScriptRunner, RefusesBadNamesAndUnsafeFolders)
{
    ScriptRig rig;
    rig.script("ok", "exit 0");
    QFile::link("/bin/true", rig.dir.filePath("outside"));
    for (const QString &name : {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(".."),
                                QStringLiteral("missing"), QStringLiteral(" ok")}) {
        SCOPED_TRACE(qPrintable(name));
        EXPECT_EQ(rig.runAndWait(name), false);
    }
    EXPECT_EQ(AlertScriptRunner::listScripts(rig.scripts), QStringList({"ok"}));

    chmod(QFile::encodeName(rig.scripts).constData(), 0777);
    EXPECT_EQ(AlertScriptRunner::listScripts(rig.scripts), std::nullopt);
    EXPECT_EQ(rig.runAndWait("ok"), false);
    chmod(QFile::encodeName(rig.scripts).constData(), 0720);
    EXPECT_EQ(rig.runAndWait("ok"), false);
    chmod(QFile::encodeName(rig.scripts).constData(), 0700);
    EXPECT_EQ(rig.runAndWait("ok"), true);
}

// A script that ignores the terminate signal is killed after the limit; the
// run counts, its input file is removed, and a second alert meanwhile is dropped.
TEST(AlertScriptRunner, StopsAHangingScript)
{
    ScriptRig rig(0.3);
    rig.script("hang", "trap '' TERM; while :; do :; done");
    auto started = std::make_shared<std::promise<bool>>();
    std::future<bool> done = started->get_future();
    ASSERT_TRUE(rig.runner->run("hang", critical(), NotificationKind::alert, rig.clock.now(),
                                [started](bool ok) { started->set_value(ok); }));
    EXPECT_FALSE(rig.runner->run("hang", critical(), NotificationKind::alert, rig.clock.now().addSecs(700)));
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(done.get());
    EXPECT_TRUE(rig.inputFiles().isEmpty());
    EXPECT_EQ(rig.runAndWait("hang", critical(), NotificationKind::alert, 10), std::nullopt);
}

// At launch the leftover input files go, exactly those.
TEST(AlertScriptRunner, RemovesStaleInputsOnly)
{
    ScriptRig rig;
    QDir().mkpath(rig.inputs);
    for (const char *name : {"shortcut-input-1.json", "shortcut-input-2.JSON", "other.json", "shortcut-input-3"})
        QFile(rig.inputs + "/" + name).open(QIODevice::WriteOnly);
    rig.runner->removeStaleInputs();
    rig.runner->waitUntilIdle();
    EXPECT_EQ(rig.inputFiles(), QStringList({"other.json", "shortcut-input-2.JSON", "shortcut-input-3"}));
}
