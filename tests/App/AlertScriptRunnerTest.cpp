#include "App/AlertScriptRunner.h"

#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace Orlicat;

namespace {

// Hands whether the script started to `started`.
AlertScriptRunner::Completion settles(std::shared_ptr<std::promise<bool>> started)
{
    return AlertScriptRunner::Completion::bind(
        [](const std::shared_ptr<std::promise<bool>> &started, bool ok) { started->set_value(ok); }, std::move(started));
}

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
        setup.home = dir.path();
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
        if (!runner->run(name, status, kind, clock.monotonicSeconds() + after,
                         settles(started)))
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
    // A script is run through the descriptor it was checked on: its interpreter names that.
    const QList<QByteArray> parts = file.readAll().split('|');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], "--input-path");
    EXPECT_TRUE(parts[1].startsWith("/proc/self/fd/") || parts[1].startsWith("/dev/fd/")) << parts[1].constData();
    EXPECT_EQ(parts[2], R"({"level":"critical","pillar":"memory","title":"Memory almost full"})");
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
    EXPECT_EQ(AlertScriptRunner::listScripts(rig.scripts, rig.dir.path()), QStringList({"ok"}));

    chmod(QFile::encodeName(rig.scripts).constData(), 0777);
    EXPECT_EQ(AlertScriptRunner::listScripts(rig.scripts, rig.dir.path()), std::nullopt);
    EXPECT_EQ(rig.runAndWait("ok"), false);
    chmod(QFile::encodeName(rig.scripts).constData(), 0720);
    EXPECT_EQ(rig.runAndWait("ok"), false);
    chmod(QFile::encodeName(rig.scripts).constData(), 0700);
    // A folder on the way up to the home that others may write: they could
    // put a folder of their own in the scripts folder's place.
    chmod(QFile::encodeName(rig.dir.path()).constData(), 0777);
    const AlertScriptRunner::Listing above = AlertScriptRunner::list(rig.scripts, rig.dir.path());
    EXPECT_EQ(above.folderRefusal, PrivateFiles::Refusal::openToOthers);
    EXPECT_EQ(above.refusedFolder, rig.dir.path());
    EXPECT_EQ(rig.runAndWait("ok"), false);
    chmod(QFile::encodeName(rig.dir.path()).constData(), 0700);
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
    ASSERT_TRUE(rig.runner->run("hang", critical(), NotificationKind::alert, rig.clock.monotonicSeconds(),
                                settles(started)));
    EXPECT_FALSE(rig.runner->run("hang", critical(), NotificationKind::alert, rig.clock.monotonicSeconds() + 700));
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

// Scripts that someone else could have written, or that lead elsewhere:
// none runs, and the listing says which and why.
TEST(AlertScriptRunner, RunsOnlyTheUsersOwnUnchangeableScript)
{
    using PrivateFiles::Refusal;
    ScriptRig rig;
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("foreign");
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
    }
    chmod(QFile::encodeName(foreign).constData(), 0755);
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> make;
        Refusal refusal;
    };
    const auto mode = [](mode_t bits) {
        return [bits](const QString &path) { chmod(QFile::encodeName(path).constData(), bits); };
    };
    const QList<Case> cases = {
        {"world-writable", mode(0777), Refusal::openToOthers},
        {"group-writable", mode(0770), Refusal::openToOthers},
        {"group-writable-only", mode(0720), Refusal::openToOthers},
        {"link-to-others",
         [&](const QString &path) {
             QFile::remove(path);
             QFile::link(foreign, path);
         },
         Refusal::link},
        {"link-to-own",
         [&](const QString &path) {
             QFile::remove(path);
             QFile::link(rig.scripts + "/ok", path);
         },
         Refusal::link},
    };
    rig.script("ok", "exit 0");
    for (const Case &c : cases) {
        rig.script(c.name, "exit 0");
        c.make(rig.scripts + "/" + c.name);
    }
    const AlertScriptRunner::Listing listing = AlertScriptRunner::list(rig.scripts, rig.dir.path());
    EXPECT_TRUE(listing.isUsable());
    EXPECT_EQ(listing.names, QStringList{"ok"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(listing.refused.contains(std::pair<QString, Refusal>(c.name, c.refusal)));
        EXPECT_EQ(rig.runAndWait(c.name), false);
    }

    // Another user's file in the folder, mode 0700 and all.
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other) {
        std::printf("[ SKIPPED  ] another user's script: %s\n", qPrintable(why));
        return;
    }
    rig.script("given-away", "exit 0");
    ASSERT_TRUE(other->give(rig.scripts + "/given-away"));
    EXPECT_TRUE(AlertScriptRunner::list(rig.scripts, rig.dir.path())
                    .refused.contains(std::pair<QString, Refusal>("given-away", Refusal::notOwn)));
    EXPECT_EQ(rig.runAndWait("given-away"), false);
}

// Quitting while a script runs does not wait for it: the runner goes at
// once, and the script, which ignores the terminate signal, is killed on its
// own bound soon after.
TEST(AlertScriptRunner, QuittingAbandonsARunningScript)
{
    auto rig = std::make_unique<ScriptRig>(3600);
    const QString pidFile = rig->dir.filePath("pid");
    rig->script("hang", "echo $$ > '" + pidFile.toUtf8() + "'; trap '' TERM; while :; do sleep 0.05; done");
    ASSERT_TRUE(rig->runner->run("hang", critical(), NotificationKind::alert, rig->clock.monotonicSeconds()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return QFileInfo(pidFile).size() > 0; }, 10'000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);

    auto gone = std::async(std::launch::async, [&] { rig->runner.reset(); });
    const bool quick = gone.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!quick)
        kill(-pid, SIGKILL); // lets the old runner's wait end
    gone.wait();
    EXPECT_TRUE(quick) << "the runner waited for its script";
    // The script ends within its own bound, without anyone waiting.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return kill(pid, 0) != 0; }, 15'000));
}

namespace {

// A runner over `scripts`, checked up to `home`, with one script in it that
// writes where it was told it lives.
struct FolderRig
{
    QTemporaryDir data;
    UserDefaults defaults{data.filePath("settings.json")};
    FakeClock clock;
    QString scripts;
    QString home;
    std::unique_ptr<AlertScriptRunner> runner;

    FolderRig(const QString &scriptsFolder, const QString &homeFolder)
        : scripts(scriptsFolder)
        , home(homeFolder)
    {
        AlertScriptRunner::Setup setup;
        setup.scriptsFolder = scripts;
        setup.home = home;
        setup.inputFolder = data.filePath("inputs");
        runner = std::make_unique<AlertScriptRunner>(defaults, clock, setup);
    }
    // Writes a script that notes $ORLICAT_SCRIPT_PATH in `out`.
    void placeScript(const QString &out) const
    {
        QFile file(scripts + "/where");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s' \"$ORLICAT_SCRIPT_PATH\" > '" + out.toUtf8() + "'\n");
        file.close();
        chmod(QFile::encodeName(file.fileName()).constData(), 0700);
    }
    // Each run an hour after the last, past the cooldown.
    bool runAndWait()
    {
        auto started = std::make_shared<std::promise<bool>>();
        std::future<bool> done = started->get_future();
        if (!runner->run("where", critical(), NotificationKind::alert, clock.monotonicSeconds() + 3600 * runs++,
                         settles(started)))
            return false;
        return done.get();
    }
    int runs = 0;
    AlertScriptRunner::Listing listing() const { return AlertScriptRunner::list(scripts, home); }
};

// `relative` below `base`, each folder made 0700 whatever the umask.
void makeFolders(const QString &base, const QString &relative)
{
    QString path = base;
    for (const QString &part : relative.split('/')) {
        path += '/' + part;
        QDir().mkdir(path);
        chmod(QFile::encodeName(path).constData(), 0700);
    }
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// A ~/.config kept by a dotfile manager is a link to the user's own folder:
// it is followed, and the script learns its real path (its $0 is a
// descriptor). Links that lead through folders others may write, loops and
// targets that climb out of a name are refused.
TEST(AlertScriptRunner, FollowsTheUsersOwnLinksOnTheWayToTheScripts)
{
    using PrivateFiles::Refusal;
    QTemporaryDir home;
    chmod(QFile::encodeName(home.path()).constData(), 0700);
    const QString config = home.filePath(".config");
    const QString real = home.filePath("dotfiles/config/orlicat/shortcuts");
    makeFolders(home.path(), "dotfiles/config/orlicat/shortcuts");
    ASSERT_TRUE(QFile::link("dotfiles/config", config));
    FolderRig rig(config + "/orlicat/shortcuts", home.path());
    const QString out = home.filePath("out");
    rig.placeScript(out);
    const AlertScriptRunner::Listing linked = rig.listing();
    EXPECT_TRUE(linked.isUsable()) << qPrintable(linked.refusedFolder);
    EXPECT_EQ(linked.names, QStringList{"where"});
    EXPECT_TRUE(rig.runAndWait());
    EXPECT_EQ(readAll(out), QFileInfo(real).canonicalFilePath() + "/where");

    struct Case
    {
        const char *what;
        QString target;
        std::function<void()> prepare;
        Refusal refusal;
        QString at;
    };
    const QString open = home.filePath("open");
    const Case cases[] = {
        {"through a folder others may write", open + "/config",
         [&] {
             makeFolders(home.path(), "open/config/orlicat/shortcuts");
             chmod(QFile::encodeName(open).constData(), 0777);
         },
         Refusal::openToOthers, open},
        {"a loop", home.filePath(".config2"), [&] { QFile::link(config, home.filePath(".config2")); }, Refusal::link,
         {}},
        {"a name and then ..", "dotfiles/x/../config", [&] { makeFolders(home.path(), "dotfiles/x"); },
         Refusal::link, config},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        QFile::remove(config);
        ASSERT_TRUE(QFile::link(c.target, config));
        const AlertScriptRunner::Listing refused = rig.listing();
        EXPECT_EQ(refused.folderRefusal, c.refusal);
        if (!c.at.isEmpty()) {
            EXPECT_EQ(refused.refusedFolder, c.at);
        }
        EXPECT_FALSE(rig.runAndWait());
    }

    // A link another user made in the user's folder.
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other) {
        std::printf("[ SKIPPED  ] another user's link: %s\n", qPrintable(why));
        return;
    }
    QFile::remove(config);
    ASSERT_TRUE(QFile::link("dotfiles/config", config));
    ASSERT_EQ(::lchown(QFile::encodeName(config).constData(), other->uid(), other->gid()), 0);
    EXPECT_EQ(rig.listing().folderRefusal, Refusal::notOwn);
    EXPECT_FALSE(rig.runAndWait());
}

// With XDG_CONFIG_HOME outside the home, every folder above the scripts
// folder is checked up to /: one others may write could hold a folder of
// theirs in its place.
TEST(AlertScriptRunner, AScriptsFolderOutsideTheHomeIsCheckedUpToTheRoot)
{
    QTemporaryDir home;
    // Made beside the tests, not in /tmp, which everyone may write.
    QTemporaryDir outside(QDir::currentPath() + "/outside-home-XXXXXX");
    ASSERT_TRUE(outside.isValid());
    if (const auto [refusal, at] = PrivateFiles::checkFolderChain(outside.path(), home.path());
        refusal != PrivateFiles::Refusal::none)
        GTEST_SKIP() << "the folders above " << qPrintable(outside.path()) << " are not root's alone: "
                     << qPrintable(at);
    const QString config = outside.filePath("config");
    FolderRig rig(config + "/orlicat/shortcuts", home.path());
    makeFolders(outside.path(), "config/orlicat/shortcuts");
    const QString out = outside.filePath("out");
    rig.placeScript(out);
    EXPECT_TRUE(rig.listing().isUsable());
    EXPECT_TRUE(rig.runAndWait());

    chmod(QFile::encodeName(config).constData(), 0777);
    const AlertScriptRunner::Listing open = rig.listing();
    EXPECT_EQ(open.folderRefusal, PrivateFiles::Refusal::openToOthers);
    EXPECT_EQ(open.refusedFolder, config);
    EXPECT_FALSE(rig.runAndWait());
    chmod(QFile::encodeName(config).constData(), 0700);

    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other) {
        std::printf("[ SKIPPED  ] another user's folder above: %s\n", qPrintable(why));
        return;
    }
    ASSERT_TRUE(other->give(config));
    EXPECT_EQ(rig.listing().folderRefusal, PrivateFiles::Refusal::notOwn);
    EXPECT_FALSE(rig.runAndWait());
}
