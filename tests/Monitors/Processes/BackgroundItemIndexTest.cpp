#include "Monitors/Processes/BackgroundItemIndex.h"
#include "fakes/FakeClock.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using Kind = BackgroundItemIndex::Kind;

QString itemsFixture(const QString &relative)
{
    return TestSupport::fixturePath(QStringLiteral("background-items/") + relative);
}

QList<BackgroundItemIndex::Directory> fixtureDirectories()
{
    return {
        {itemsFixture(QStringLiteral("home/.config/systemd/user")), Kind::Units},
        {itemsFixture(QStringLiteral("etc/systemd/user")), Kind::Units},
        {itemsFixture(QStringLiteral("usr/lib/systemd/user")), Kind::Units},
        {itemsFixture(QStringLiteral("home/.config/autostart")), Kind::Autostart},
        {itemsFixture(QStringLiteral("etc/xdg/autostart")), Kind::Autostart},
    };
}

BackgroundItem unit(const QString &path, const char *program, const char *name)
{
    return BackgroundItem{itemsFixture(path), program ? std::optional<QString>(QString::fromUtf8(program)) : std::nullopt,
                          {}, QString::fromUtf8(name)};
}

BackgroundItem autostart(const QString &path, const char *program, const char *id)
{
    return BackgroundItem{itemsFixture(path), QString::fromUtf8(program), {QString::fromUtf8(id)}, {}};
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(data);
}

} // namespace

TEST(BackgroundItemIndex, ReadsEnabledUnitsAndAutostartEntriesAsTheSessionWould)
{
    const QList<BackgroundItem> items = BackgroundItemIndex::read(fixtureDirectories(), {QStringLiteral("GNOME")});
    const QList<BackgroundItem> expected{
        // The user's folder. Not: a broken link (the system's file counts), a masked
        // unit (hides the system's), a unit with no link in a *.wants folder.
        unit(QStringLiteral("home/.config/systemd/user/override.service"), "/home/u/bin/override", "override.service"),
        // An empty ExecStart= clears the commands before it; quotes are removed.
        unit(QStringLiteral("home/.config/systemd/user/reset.service"), "/usr/bin/second", "reset.service"),
        // A template is enabled through an instance.
        unit(QStringLiteral("home/.config/systemd/user/sync@.service"), "/usr/bin/sync-tool", "sync@.service"),
        // "-" before the program only tells systemd to ignore its exit status.
        unit(QStringLiteral("home/.config/systemd/user/x.service"), "/usr/bin/x", "x.service"),
        // /etc's override.service is hidden by the user's copy; /usr/lib sorts B before a.
        unit(QStringLiteral("usr/lib/systemd/user/B.service"), "/usr/bin/b-daemon", "B.service"),
        unit(QStringLiteral("usr/lib/systemd/user/a.service"), "/usr/bin/a-daemon", "a.service"),
        unit(QStringLiteral("usr/lib/systemd/user/broken.service"), "/usr/bin/broken", "broken.service"),
        // Autostart: the extension in any case; not a folder, not "*.desktop.bak",
        // not the user's Hidden copy nor the system entry it hides.
        autostart(QStringLiteral("home/.config/autostart/Tray.DESKTOP"), "/opt/tray/bin/tray", "Tray"),
        // Past "env" and its assignments. Not: an entry for KDE only, one not for
        // GNOME, one switched off for GNOME.
        autostart(QStringLiteral("etc/xdg/autostart/org.example.Agent.desktop"), "/usr/libexec/agent",
                  "org.example.Agent"),
    };
    EXPECT_EQ(items, expected);

    // On KDE the KDE entry counts and the GNOME-only one does not; an entry
    // switched off stays off everywhere.
    const QList<BackgroundItem> kde = BackgroundItemIndex::read(fixtureDirectories(), {QStringLiteral("KDE")});
    QStringList paths;
    for (const BackgroundItem &item : kde)
        if (item.unitName.isEmpty())
            paths << QFileInfo(item.entryPath).fileName();
    EXPECT_EQ(paths, (QStringList{QStringLiteral("Tray.DESKTOP"), QStringLiteral("kde-only.desktop"),
                                  QStringLiteral("not-gnome.desktop")}));
}

TEST(BackgroundItemIndex, SkipsMissingFoldersAndOversizedOrMalformedFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("units/default.target.wants")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("autostart")));
    const QString units = dir.filePath(QStringLiteral("units"));
    for (const char *name : {"big.service", "exact.service", "bare.service"})
        ASSERT_TRUE(QFile::link(QStringLiteral("../") + QLatin1String(name),
                                units + QStringLiteral("/default.target.wants/") + QLatin1String(name)));
    const QByteArray head = "[Service]\nExecStart=/usr/bin/big\n";
    writeFile(units + QStringLiteral("/big.service"), head + QByteArray(BackgroundItemIndex::maxFileSize, '#'));
    // Exactly 1 MiB is still read.
    writeFile(units + QStringLiteral("/exact.service"),
              head + "#" + QByteArray(BackgroundItemIndex::maxFileSize - head.size() - 1, '#'));
    // No ExecStart: still an item, found by its unit name.
    writeFile(units + QStringLiteral("/bare.service"), "[Unit]\nDescription=bare\n");
    // Not a desktop entry at all.
    writeFile(dir.filePath(QStringLiteral("autostart/junk.desktop")), QByteArray("\0\xff\x01garbage", 10));

    const QList<BackgroundItem> items = BackgroundItemIndex::read(
        {{units, Kind::Units},
         {dir.filePath(QStringLiteral("missing")), Kind::Units},
         {dir.filePath(QStringLiteral("autostart")), Kind::Autostart}},
        {});
    const QList<BackgroundItem> expected{
        {units + QStringLiteral("/bare.service"), std::nullopt, {}, QStringLiteral("bare.service")},
        {units + QStringLiteral("/exact.service"), QStringLiteral("/usr/bin/big"), {}, QStringLiteral("exact.service")},
    };
    EXPECT_EQ(items, expected);
}

TEST(BackgroundItemIndex, KeepsItsListForFiveMinutes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto addEntry = [&](const char *name) {
        writeFile(dir.filePath(QLatin1String(name)), "[Desktop Entry]\nType=Application\nExec=/usr/bin/x\n");
    };
    FakeClock clock;
    BackgroundItemIndex index({{dir.path(), Kind::Autostart}}, {}, clock);
    addEntry("one.desktop");
    EXPECT_EQ(index.items().size(), 1);

    addEntry("two.desktop");
    clock.advance(299);
    EXPECT_EQ(index.items().size(), 1); // from the cache
    clock.advance(1);
    EXPECT_EQ(index.items().size(), 2); // 300 s after the read: read anew

    addEntry("three.desktop");
    clock.advance(299.5);
    EXPECT_EQ(index.items().size(), 2);
    clock.advance(0.5);
    EXPECT_EQ(index.items().size(), 3);
}

// The index goes without waiting for a lookup still under way (its folders
// may have stopped answering): the lookup keeps the lists and the cache it
// reads, and its answer still reaches a caller that is there.
TEST(BackgroundItemIndex, GoesWithoutWaitingForALookupThatStillAnswersItsCaller)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("one.desktop")), "[Desktop Entry]\nType=Application\nExec=/usr/bin/x\n");
    const TestSupport::QueueGate gate;
    QObject caller;
    std::optional<QString> found;
    {
        BackgroundItemIndex index({{dir.path(), Kind::Autostart}}, {});
        index.find(
            &caller,
            BackgroundItemIndex::Find::bind([](const TestSupport::QueueGate &gate, const QList<BackgroundItem> &items) {
                gate.hold();
                return items.isEmpty() ? std::nullopt : std::optional<BackgroundItem>(items.first());
            }, gate),
            [&found](const std::optional<BackgroundItem> &item) { found = item ? item->entryPath : QString(); });
        gate.waitUntilHeld();
    }
    gate.release();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return found.has_value(); }));
    EXPECT_EQ(*found, dir.filePath(QStringLiteral("one.desktop")));
    EXPECT_FALSE(gate.heldToTheLimit()) << "the index waited for the lookup";
}

TEST(BackgroundItemIndex, MatchesAProcessByUnitThenIdThenPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A program that is a link to the process's executable matches (both sides are resolved).
    const QString real = dir.filePath(QStringLiteral("tool"));
    const QString link = dir.filePath(QStringLiteral("tool-link"));
    writeFile(real, "#!/bin/true\n");
    ASSERT_TRUE(QFile::link(real, link));

    const auto item = [](const char *path, std::optional<QString> program, QStringList ids = {}, QString unit = {}) {
        return BackgroundItem{QString::fromUtf8(path), std::move(program), std::move(ids), std::move(unit)};
    };
    const QList<BackgroundItem> items{
        item("/u/rsync.service", QStringLiteral("/usr/bin/rsync"), {}, QStringLiteral("rsync.service")),
        item("/u/sync@.service", QStringLiteral("/usr/bin/sync-tool"), {}, QStringLiteral("sync@.service")),
        item("/a/org.example.Notes.desktop", QStringLiteral("notes"), {QStringLiteral("org.example.Notes")}),
        item("/a/rsync.desktop", QStringLiteral("/usr/bin/rsync"), {QStringLiteral("org.example.Rsync")}),
        item("/a/updater.desktop", QStringLiteral("/opt/example/bin/updater"), {QStringLiteral("org.example.Up")}),
        item("/u/linked.service", link, {}, QStringLiteral("linked.service")),
        item("/a/late.desktop", std::nullopt, {QStringLiteral("org.example.Example")}),
    };

    const struct {
        const char *name;
        QString unit;
        std::optional<QString> desktopId;
        std::optional<QString> path;
        const char *expected;
    } cases[] = {
        {"its own unit", QStringLiteral("rsync.service"), {}, QStringLiteral("/usr/bin/rsync"), "/u/rsync.service"},
        {"an instance of a template", QStringLiteral("sync@home.service"), {}, {}, "/u/sync@.service"},
        {"a scope the desktop made for an autostart entry", QStringLiteral("app-gnome-org.example.Notes-4242.scope"),
         {}, {}, "/a/org.example.Notes.desktop"},
        {"the unit systemd made for an autostart entry", QStringLiteral("app-org.example.Notes@autostart.service"),
         {}, {}, "/a/org.example.Notes.desktop"},
        {"a system tool never matches by path", QStringLiteral("session-2.scope"), {},
         QStringLiteral("/usr/bin/rsync"), nullptr},
        {"a system tool still matches by its id", {}, QStringLiteral("org.example.Rsync"),
         QStringLiteral("/usr/bin/rsync"), "/a/rsync.desktop"},
        {"a program inside the process's install prefix", {}, {}, QStringLiteral("/opt/example/example"),
         "/a/updater.desktop"},
        {"an earlier path match wins over a later id match", {}, QStringLiteral("org.example.Example"),
         QStringLiteral("/opt/example/example"), "/a/updater.desktop"},
        {"a linked program", {}, {}, real, "/u/linked.service"},
        {"a relative program never matches by path", {}, {}, QStringLiteral("notes"), nullptr},
        {"nothing fits", QStringLiteral("other.service"), QStringLiteral("org.other"),
         QStringLiteral("/home/u/bin/other"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = BackgroundItemIndex::match(items, c.unit, c.desktopId, c.path);
        if (c.expected) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->entryPath, QString::fromUtf8(c.expected));
        } else {
            EXPECT_FALSE(found) << qPrintable(found->entryPath);
        }
    }
}

TEST(BackgroundItemIndex, AppBundleIsTheInstallPrefix)
{
    EXPECT_EQ(BackgroundItemIndex::appBundle(QStringLiteral("/opt/outer/lib/inner/bin/tool")), QStringLiteral("/opt/outer"));
    EXPECT_EQ(BackgroundItemIndex::appBundle(QStringLiteral("/app/bin/tool")), QStringLiteral("/app"));
    EXPECT_FALSE(BackgroundItemIndex::appBundle(QStringLiteral("/usr/bin/tool")));
}

TEST(BackgroundItemIndex, ReadsThisSessionsFolders)
{
    // Whatever this machine holds: every item is a file of one of the folders.
    const QList<BackgroundItemIndex::Directory> directories = BackgroundItemIndex::standardDirectories();
    ASSERT_GE(directories.size(), 4); // three unit folders, then the autostart folders
    EXPECT_EQ(directories[0].kind, Kind::Units);
    EXPECT_EQ(directories.last().kind, Kind::Autostart);
    for (const BackgroundItem &item : BackgroundItemIndex::read(directories, BackgroundItemIndex::currentDesktops())) {
        SCOPED_TRACE(item.entryPath.toStdString());
        EXPECT_TRUE(QFileInfo(item.entryPath).isFile());
        EXPECT_TRUE(std::any_of(directories.cbegin(), directories.cend(), [&](const auto &directory) {
            return QFileInfo(item.entryPath).absolutePath() == QDir(directory.path).absolutePath();
        }));
    }
}
