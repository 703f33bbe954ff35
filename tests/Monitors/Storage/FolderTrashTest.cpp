#include "Monitors/Storage/FolderTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace Orlicat;

namespace {

bool touch(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A home folder with its own folders, an install prefix and a data folder,
// all inside one temporary tree.
struct Places
{
    QTemporaryDir dir;
    ProtectedPlaces places;
    QSet<QString> volumes; // what the volume test calls a mount root

    Places()
    {
        const QString base = dir.path();
        for (const char *folder : {"home/alex/Desktop/old", "home/alex/Documents", "home/alex/.config/app",
                                   "home/alex/.cache/thumbs", "home/alex/.ssh", "home/alex/code/.git",
                                   "home/alex/.local/share/orlicat", "prefix/bin", "media/stick/photos"})
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder));
        places.home = base + QStringLiteral("/home/alex");
        places.userFolders = {places.home + QStringLiteral("/Desktop"), places.home + QStringLiteral("/Documents")};
        places.installPrefix = base + QStringLiteral("/prefix");
        places.dataFolder = places.home + QStringLiteral("/.local/share/orlicat");
        volumes.insert(base + QStringLiteral("/media/stick"));
    }
    QString at(const char *relative) const { return dir.path() + QLatin1Char('/') + QLatin1String(relative); }
    bool isProtected(const QString &path) const
    {
        return FolderTrash::isProtected(path, places, [this](const QString &p) { return volumes.contains(p); });
    }
};

} // namespace

TEST(FolderTrash, ProtectsTheSystemTheAccountAndTheProgram)
{
    Places p;
    struct Case
    {
        QString path;
        bool protectedPath;
    };
    const Case cases[] = {
        // System folders are protected as themselves; below /usr everything is.
        {"/", true},
        {"/etc", true},
        {"/home", true},
        {"/lib64", true},
        {"/var", true},
        {"/boot", true},
        {"/usr/share/doc", true},
        {"/usr/nonexistent/file", true}, // judged by the real path of what exists
        {"/etc/hostname", false},
        {"/var/cache", false},
        {"/library", false},
        {"/lib32", true},
        // The home folder and everything above it.
        {p.places.home, true},
        {p.at("home"), true},
        {p.dir.path(), true},
        // The user's own folders as themselves, .config, .local and .cache as wholes.
        {p.at("home/alex/Desktop"), true},
        {p.at("home/alex/Desktop/old"), false},
        {p.at("home/alex/Documents"), true},
        {p.at("home/alex/.config"), true},
        {p.at("home/alex/.config/app"), false},
        {p.at("home/alex/.cache"), true},
        {p.at("home/alex/.cache/thumbs"), false},
        // Hidden items directly in the home, and what is inside them: keys, dotfiles.
        {p.at("home/alex/.ssh"), true},
        {p.at("home/alex/.ssh/id_ed25519"), true},
        {p.at("home/alex/.gnupg"), true},
        {p.at("home/alex/.bashrc"), true},
        {p.at("home/alex/.local/share/keyrings"), true},
        {p.at("home/alex/.local/share/keyrings/login.keyring"), true},
        {p.at("home/alex/.local/share/other"), false},
        {p.at("home/alex/code/.git"), false},
        {p.at("home/alex/DESKTOP"), false}, // Linux names differ by case
        // The data folder and the install prefix, what is inside and above them.
        {p.at("home/alex/.local/share/orlicat"), true},
        {p.at("home/alex/.local/share/orlicat/history.sqlite"), true},
        {p.at("home/alex/.local/share"), true},
        {p.at("home/alex/.local"), true},
        {p.at("prefix"), true},
        {p.at("prefix/bin/orlicat"), true},
        // A volume's root, but not what lies on it.
        {p.at("media/stick"), true},
        {p.at("media/stick/photos"), false},
        // Paths with dots are judged where they lead.
        {p.at("home/alex/code/../.config"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p.isProtected(c.path), c.protectedPath) << qPrintable(c.path);
}

TEST(FolderTrash, LinksAreJudgedByWhereTheyLead)
{
    Places p;
    ASSERT_EQ(::symlink("/etc", QFile::encodeName(p.at("home/alex/code/etc-link")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(p.at("home/alex/.config")).constData(),
                        QFile::encodeName(p.at("home/alex/code/config-link")).constData()),
              0);
    EXPECT_TRUE(p.isProtected(p.at("home/alex/code/etc-link")));
    EXPECT_TRUE(p.isProtected(p.at("home/alex/code/config-link")));
    // A missing item below a link is resolved through the link.
    EXPECT_TRUE(p.isProtected(p.at("home/alex/code/config-link/../.local/share/orlicat/gone")));
}

TEST(FolderTrash, ResolvesThroughTheLongestExistingPrefix)
{
    Places p;
    EXPECT_EQ(FolderTrash::resolved(p.at("home/alex/missing/deeper")),
              QDir(p.at("home/alex")).canonicalPath() + QStringLiteral("/missing/deeper"));
    EXPECT_EQ(FolderTrash::resolved(QStringLiteral("/nonexistent-top/x")), QStringLiteral("/nonexistent-top/x"));
    EXPECT_EQ(FolderTrash::resolved(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(FolderTrash, KnowsMountRoots)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FolderTrash::isVolume(QStringLiteral("/")));
    EXPECT_TRUE(FolderTrash::isVolume(QStringLiteral("/proc")));
    EXPECT_FALSE(FolderTrash::isVolume(QStringLiteral("/proc/self")));
    EXPECT_FALSE(FolderTrash::isVolume(dir.path() + QStringLiteral("/missing")));
}

// Every protected path is refused before anything is done to it.
TEST(FolderTrash, RefusesEveryProtectedPathWithoutTouchingIt)
{
    Places p;
    const QStringList system = {"/",     "/bin", "/boot", "/dev", "/etc",  "/lib", "/opt", "/proc",
                                "/root", "/run", "/sbin", "/srv", "/sys", "/usr", "/usr/bin", "/var",
                                "/home"};
    QStringList paths = system;
    paths += {p.places.home, p.at("home/alex/Desktop"), p.at("home/alex/.config"), p.at("home/alex/.cache"),
              p.at("home/alex/.local"), p.places.dataFolder, p.places.installPrefix, p.at("prefix/bin")};
    for (const QString &path : std::as_const(paths)) {
        // Asked first, so that a fault in the guard can never reach the move below.
        ASSERT_TRUE(FolderTrash::isProtected(path, p.places)) << qPrintable(path);
        const auto before = FileIdentity::of(path);
        if (!before)
            continue;
        const FolderTrash::Outcome outcome = FolderTrash::trash(path, before, p.places);
        EXPECT_EQ(outcome.kind, FolderTrash::Outcome::Kind::refused) << qPrintable(path);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(FileIdentity::of(path), before) << qPrintable(path);
    }
}

TEST(FolderTrash, MovesOnlyTheItemThatWasListed)
{
    Places p;
    const QString file = p.at("home/alex/code/build.log");
    ASSERT_TRUE(touch(file));
    const auto listed = FileIdentity::of(file);
    ASSERT_TRUE(listed);

    // No listed identity: never moved, even though the item is there.
    FolderTrash::Outcome outcome = FolderTrash::trash(file, std::nullopt, p.places);
    EXPECT_EQ(outcome.kind, FolderTrash::Outcome::Kind::itemChanged);
    EXPECT_EQ(outcome.message, FolderTrash::itemChangedMessage());
    EXPECT_TRUE(QFile::exists(file));

    // Deleted and made again under the same name: the new file stays.
    // (Set aside rather than deleted, so that its inode cannot be handed to the new file.)
    ASSERT_TRUE(QFile::rename(file, p.at("home/alex/code/aside")));
    ASSERT_TRUE(touch(file, "new"));
    ASSERT_NE(FileIdentity::of(file), listed);
    outcome = FolderTrash::trash(file, listed, p.places);
    EXPECT_EQ(outcome.kind, FolderTrash::Outcome::Kind::itemChanged);
    EXPECT_TRUE(QFile::exists(file));

    // Deleted and made again under the same name, where the file system gives
    // the new file the freed inode (ext4 does so at once): still not the listed item.
    ASSERT_TRUE(QFile::remove(p.at("home/alex/code/aside")));
    const QString reused = p.at("home/alex/code/reused.log");
    bool sameInode = false;
    for (int attempt = 0; attempt < 20 && !sameInode; ++attempt) {
        ASSERT_TRUE(touch(reused, "old"));
        const auto before = FileIdentity::of(reused);
        ASSERT_TRUE(QFile::remove(reused));
        ASSERT_TRUE(touch(reused, "new"));
        const auto after = FileIdentity::of(reused);
        sameInode = before && after && before->device == after->device && before->inode == after->inode;
        if (sameInode) {
            EXPECT_NE(after, before);
            EXPECT_EQ(FolderTrash::trash(reused, before, p.places).kind, FolderTrash::Outcome::Kind::itemChanged);
            EXPECT_TRUE(QFile::exists(reused));
        }
        QFile::remove(reused);
    }
    if (!sameInode)
        std::printf("[   NOTE   ] this file system never handed a freed inode on; the reuse case was not seen\n");

    // Gone: nothing to move.
    const auto current = FileIdentity::of(file);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(FolderTrash::trash(file, current, p.places).kind, FolderTrash::Outcome::Kind::itemChanged);

    // The listed item itself goes to the Trash and says where it went.
    const QString folder = p.at("home/alex/code/.git");
    ASSERT_TRUE(touch(folder + QStringLiteral("/HEAD")));
    outcome = FolderTrash::trash(folder, FileIdentity::of(folder), p.places);
    ASSERT_TRUE(outcome.succeeded()) << qPrintable(outcome.message);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(outcome.trashedPath + QStringLiteral("/HEAD")).isFile()) << qPrintable(outcome.trashedPath);
    EXPECT_TRUE(outcome.trashedPath.startsWith(QDir::homePath()) || outcome.trashedPath.contains(QLatin1String("/.Trash")))
        << qPrintable(outcome.trashedPath);
}
