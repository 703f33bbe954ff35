#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/DeadlineReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

using namespace Orlicat;
using namespace std::string_view_literals;

namespace {

LinuxAppRegistry fixtureRegistry()
{
    const QString root = TestSupport::fixturePath(QStringLiteral("proc-apps"));
    return LinuxAppRegistry(SysRoot(root), {root + QStringLiteral("/usr/share/applications")}, 1000);
}

// The fixture's tree copied into `dir`, for a test that changes it.
void copyFixtureTree(const QTemporaryDir &dir)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/cp"),
                                {QStringLiteral("-a"), TestSupport::fixturePath(QStringLiteral("proc-apps")) + "/.",
                                 dir.path()}),
              0);
}

void writeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
    QFile file(dir.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

TEST(AppRegistry, FindsApplicationsAndFoldsTheirHelpers)
{
    LinuxAppRegistry registry = fixtureRegistry();
    const AppSnapshot snapshot = registry.runningApplications();

    const QList<RunningApplication> expected{
        // By its systemd app scope (escaped dash in the id); bundle = the /opt prefix.
        {2000, 20000, QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"), QStringLiteral("firefox-esr"),
         QStringLiteral("/opt/firefox"), true, {}},
        // By the launcher's GIO_LAUNCHED_DESKTOP_FILE.
        {3000, 30000, QStringLiteral("org.gnome.gedit"), QStringLiteral("Text Editor"),
         QStringLiteral("org.gnome.gedit"), {}, true, {}},
        // By the program its Exec line starts (past "env").
        {4000, 40000, QStringLiteral("vlc"), QStringLiteral("VLC media player"), QStringLiteral("vlc"), {}, true, {}},
        // A service unit of an entry that is not shown in menus.
        {7000, 70000, QStringLiteral("org.example.Tray"), QStringLiteral("Tray Helper"),
         QStringLiteral("/usr/share/tray/tray.png"), {}, false, {}},
    };
    EXPECT_EQ(snapshot.applications, expected);
    // Helpers: same scope, inherited launch, child running the same program.
    // Not: a shell with a hidden entry, another user's process, kernel threads.
    EXPECT_EQ(snapshot.helpers, (QHash<RunningProcess, RunningProcess>{{{2010, 20100}, {2000, 20000}},
                                                               {{3010, 30100}, {3000, 30000}},
                                                               {{4010, 40100}, {4000, 40000}}}));
}

TEST(AppRegistry, DesktopIdOfUnit)
{
    const QHash<QString, DesktopEntry> entries{{QStringLiteral("firefox-esr"), {}},
                                               {QStringLiteral("org.gnome.gedit"), {}},
                                               {QStringLiteral("kde-konsole"), {}}};
    const struct {
        const char *unit;
        const char *id;
    } cases[] = {
        {"app-gnome-firefox\\x2desr-2000.scope", "firefox-esr"},
        {"app-firefox\\x2desr-2000.scope", "firefox-esr"},
        {"app-flatpak-org.gnome.gedit-1234.scope", "org.gnome.gedit"},
        {"app-org.gnome.gedit@0f3a.service", "org.gnome.gedit"},
        {"app-gnome-org.gnome.gedit@0f3a.service", "org.gnome.gedit"},
        {"app-kde-konsole-77.scope", "kde-konsole"},
        {"app-unknown-1.scope", nullptr},
        {"session-2.scope", nullptr},
        {"app-org.gnome.gedit.slice", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto id = LinuxAppRegistry::desktopIdOfUnit(QString::fromLatin1(c.unit), entries);
        if (c.id)
            EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.unit;
        else
            EXPECT_FALSE(id) << c.unit;
    }
}

TEST(AppRegistry, ParsesDesktopEntriesInTheAppLanguage)
{
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=Files\nName[pt]=Arquivos\n"
                            "Name[pt_BR]=Arquivos BR\nExec=\"/usr/bin/my files\" %U\n"
                            "[Desktop Action x]\nName=Other\nIcon=other\n";
    {
        TestSupport::ScopedLanguage portuguese(QLocale(QStringLiteral("pt_BR")));
        const auto entry = LinuxAppRegistry::parseDesktopEntry(QStringLiteral("files"), text);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, QStringLiteral("Arquivos BR"));
        EXPECT_EQ(entry->program, QStringLiteral("my files"));
        EXPECT_TRUE(entry->icon.isEmpty()); // the action's icon is not the entry's
    }
    EXPECT_EQ(LinuxAppRegistry::parseDesktopEntry(QStringLiteral("files"), text)->name, QStringLiteral("Files"));
    EXPECT_FALSE(LinuxAppRegistry::parseDesktopEntry(QStringLiteral("x"), "[Desktop Entry]\nType=Link\nName=x\n"));
    EXPECT_FALSE(LinuxAppRegistry::parseDesktopEntry(QStringLiteral("x"),
                                                     "[Desktop Entry]\nType=Application\nName=x\nHidden=true\n"));
}

TEST(AppRegistry, BundlePathOf)
{
    EXPECT_EQ(LinuxAppRegistry::bundlePathOf(QStringLiteral("/opt/google/chrome/chrome")), QStringLiteral("/opt/google"));
    EXPECT_EQ(LinuxAppRegistry::bundlePathOf(QStringLiteral("/app/bin/gimp")), QStringLiteral("/app"));
    EXPECT_EQ(LinuxAppRegistry::bundlePathOf(QStringLiteral("/tmp/.mount_Krita1a/usr/bin/krita")),
              QStringLiteral("/tmp/.mount_Krita1a"));
    EXPECT_TRUE(LinuxAppRegistry::bundlePathOf(QStringLiteral("/usr/bin/vlc")).isEmpty());
    EXPECT_TRUE(LinuxAppRegistry::bundlePathOf(QStringLiteral("/opt/tool")).isEmpty());
}

// Later walks read only processes they have not settled on: a process keeps
// its scope, launch and program once it is past its first moments; a new
// process at an old pid, and a young process, are read afresh.
TEST(AppRegistry, LaterWalksReadOnlyNewOrYoungProcesses)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(copyFixtureTree(dir));
    const auto write = [&](const QString &relative, const QByteArray &text) { writeFile(dir, relative, text); };
    const auto stat = [](int pid, const char *name, int startTicks) {
        return QStringLiteral("%1 (%2) S 1 %1 %1 0 -1 4194304 10 0 0 0 1 1 0 0 20 0 1 0 %3 1000 100 "
                              "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n")
            .arg(pid)
            .arg(QLatin1String(name))
            .arg(startTicks)
            .toLatin1();
    };
    const QByteArray outside = "0::/user.slice/user-1000.slice/session-2.scope\n";
    const QByteArray trayUnit =
        "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.example.Tray@a1b2.service\n";
    // 1 000 s after boot: the fixture's processes started long ago; 8000 started 1 s ago, not yet in its scope.
    write("proc/uptime", "1000.00 3000.00\n");
    write("proc/loadavg", "0.10 0.20 0.30 1/300 9000\n");
    QDir().mkpath(dir.filePath("proc/8000"));
    write("proc/8000/stat", stat(8000, "tray", 99'900));
    write("proc/8000/status", "Name:\ttray\nPPid:\t1\nUid:\t1000\t1000\t1000\t1000\n");
    write("proc/8000/cgroup", outside);
    LinuxAppRegistry registry(SysRoot(dir.path()), {dir.filePath("usr/share/applications")}, 1000);
    const auto pids = [&] {
        QList<qint32> list;
        for (const RunningApplication &app : registry.runningApplications().applications)
            list.append(app.pid);
        return list;
    };
    ASSERT_EQ(pids(), (QList<qint32>{2000, 3000, 4000, 7000}));

    // Settled 7000 is not read again (read again, it would be no application
    // now); young 8000 is, and has joined its scope.
    write("proc/7000/cgroup", outside);
    ASSERT_TRUE(QFile::remove(dir.filePath("proc/7000/exe")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/true"), dir.filePath("proc/7000/exe")));
    write("proc/8000/cgroup", trayUnit);
    write("proc/loadavg", "0.10 0.20 0.30 1/300 9100\n");
    EXPECT_EQ(pids(), (QList<qint32>{2000, 3000, 4000, 7000, 8000}));

    // The pids wrapped round: another process at pid 7000 (a later start) is read afresh.
    write("proc/7000/stat", stat(7000, "tray", 90'000));
    write("proc/loadavg", "0.10 0.20 0.30 1/300 120\n");
    EXPECT_EQ(pids(), (QList<qint32>{2000, 3000, 4000, 8000}));
}

// A process's environment waits on its memory: it is read once per program
// the process runs, not at every walk while the process is young. A fork
// shows its parent's environment until it runs its own program, and that
// program's launch is still found.
TEST(AppRegistry, ReadsAnEnvironmentOncePerProgramTheProcessRuns)
{
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(copyFixtureTree(dir));
    const auto write = [&](const QString &relative, const QByteArray &text) { writeFile(dir, relative, text); };
    const auto link = [&](const QString &relative, const QString &target) {
        QFile::remove(dir.filePath(relative));
        ASSERT_TRUE(QFile::link(target, dir.filePath(relative)));
    };
    // 1 000 s after boot; 8000 started 1 s ago: a shell's fork, not yet in any scope.
    write("proc/uptime", "1000.00 3000.00\n");
    write("proc/loadavg", "0.10 0.20 0.30 1/300 9000\n");
    write("proc/8000/stat", "8000 (bash) S 1 8000 8000 0 -1 4194304 10 0 0 0 1 1 0 0 20 0 1 0 99900 1000 100 "
                            "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n");
    write("proc/8000/status", "Name:\tbash\nPPid:\t1\nUid:\t1000\t1000\t1000\t1000\n");
    write("proc/8000/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n");
    write("proc/8000/comm", "bash\n");
    const auto bytes = [](std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); };
    write("proc/8000/environ", bytes("HOME=/home/u\0"sv));
    link("proc/8000/exe", QStringLiteral("/bin/bash"));

    struct Reads
    {
        std::mutex mutex;
        QList<qint32> pids;
    };
    const auto reads = std::make_shared<Reads>();
    const QString root = dir.path();
    auto memory = std::make_shared<DeadlineReader>([reads, root](qint32 pid, const char *name) -> std::optional<QByteArray> {
        {
            const std::lock_guard lock(reads->mutex);
            reads->pids.append(pid);
        }
        QFile file(QStringLiteral("%1/proc/%2/%3").arg(root).arg(pid).arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    });
    LinuxAppRegistry registry(SysRoot(root), {dir.filePath("usr/share/applications")}, 1000, memory);
    // The environments each walk reads, and the applications it finds.
    const auto walk = [&] {
        {
            const std::lock_guard lock(reads->mutex);
            reads->pids.clear();
        }
        // Vectors: an empty QList compared with another hands memcmp a null pointer.
        std::vector<qint32> apps;
        for (const RunningApplication &app : registry.runningApplications().applications)
            apps.push_back(app.pid);
        const std::lock_guard lock(reads->mutex);
        return std::pair(std::vector<qint32>(reads->pids.cbegin(), reads->pids.cend()), apps);
    };
    using Pids = std::vector<qint32>;

    const auto [firstReads, firstApps] = walk();
    EXPECT_NE(std::find(firstReads.cbegin(), firstReads.cend(), 8000), firstReads.cend());
    EXPECT_EQ(firstApps, (Pids{2000, 3000, 4000, 7000}));
    // Still young, still the same program: nothing is read again.
    EXPECT_EQ(walk(), std::pair(Pids{}, Pids{2000, 3000, 4000, 7000}));

    // It runs the editor its launcher started: a new executable and name.
    write("proc/8000/comm", "gedit\n");
    write("proc/8000/environ", bytes("HOME=/home/u\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/"
                                     "org.gnome.gedit.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=8000\0"sv));
    link("proc/8000/exe", QStringLiteral("/usr/bin/gedit-bin"));
    EXPECT_EQ(walk(), std::pair(Pids{8000}, Pids{2000, 3000, 4000, 7000, 8000}));
    EXPECT_EQ(walk(), std::pair(Pids{}, Pids{2000, 3000, 4000, 7000, 8000}));
}
