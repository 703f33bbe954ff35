// Whom Orlicat trusts with what it keeps and what it starts: every folder it
// keeps follows the settings folder's rule (the user's or root's, not
// writable by others, the whole chain), and a desktop entry and the program
// it names are judged as an alert script is.

#include "App/AlertScriptRunner.h"
#include "App/DigestDateFile.h"
#include "App/SystemMonitorLookup.h"
#include "Core/PrivateFiles.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Settings/SettingsFolder.h"
#include "Shared/WidgetSnapshot.h"
#include "support/SecondUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Orlicat;
using Orlicat::TestSupport::ScopedEnv;
using Orlicat::TestSupport::SecondUser;

namespace KeptFoldersTests {

bool writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size() && (file.close(), ::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The digest date as the next run reads it; none when nothing is kept.
std::optional<QDateTime> storeAndReadBack(const QString &path, const std::optional<QDateTime> &date)
{
    DigestDateFile file(path);
    file.store(date);
    // Reads and writes go in order on one queue: the read comes after the write.
    QObject context;
    file.read(&context);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return file.hasRead(); })) << "the read never ended";
    return file.stored().value_or(std::nullopt);
}

} // namespace KeptFoldersTests

using namespace KeptFoldersTests;

// Every folder Orlicat keeps, and the folders it reads programs from, in a
// home that lies in a folder others may write (plain, or sticky as /tmp is)
// is refused as the settings folder is, and said for `orlicat status`; in a
// home of the user's own, each is used.
TEST(KeptFolders, EveryFolderOrlicatKeepsFollowsTheSettingsFoldersRule)
{
    const QDateTime date = QDateTime::fromString(QStringLiteral("2026-12-21T09:00:00Z"), Qt::ISODate);
    const struct Folder
    {
        const char *name;
        // Uses the folder in `homes` (config and data homes below it); whether it was used.
        std::function<bool(const QString &homes)> used;
    } folders[] = {
        {"settings", [](const QString &homes) {
             return !SettingsFolder::refusal(homes + QStringLiteral("/config/orlicat/settings.json"));
         }},
        {"data", [](const QString &homes) {
             return PrivateFiles::makeFolder(homes + QStringLiteral("/data/orlicat"));
         }},
        {"shared", [](const QString &homes) {
             return !WidgetSnapshot().write(homes + QStringLiteral("/data/orlicat/shared"));
         }},
        {"digest date", [date](const QString &homes) {
             return storeAndReadBack(homes + QStringLiteral("/data/orlicat/digest-date"), date) == date;
         }},
        {"scripts", [](const QString &homes) {
             return AlertScriptRunner::list(homes + QStringLiteral("/config/orlicat/shortcuts"), QDir::homePath())
                 .isUsable();
         }},
        {"autostart", [](const QString &homes) {
             return !AutostartEntry(homes + QStringLiteral("/config/autostart"), QStringLiteral("/usr/bin/orlicat"))
                         .setEnabled(true);
         }},
        {"desktop entries", [](const QString &homes) {
             const QString entry = homes + QStringLiteral("/data/applications/org.gnome.SystemMonitor.desktop");
             EXPECT_TRUE(writeFile(entry, "[Desktop Entry]\nType=Application\nExec=/bin/true\n"));
             const SystemMonitorLookup::Found found = SystemMonitorLookup::look(QDir::homePath());
             QFile::remove(entry);
             return !found.program.isEmpty();
         }},
    };
    const struct
    {
        const char *what;
        mode_t mode;
        bool usable;
    } homes[] = {
        {"the user's own", 0700, true},
        {"in a folder others may write", 0777, false},
        {"in a sticky folder others may write", 01777, false},
    };
    for (const auto &h : homes) {
        SCOPED_TRACE(h.what);
        QTemporaryDir parent(QDir::homePath() + QStringLiteral("/homes-XXXXXX"));
        ASSERT_TRUE(parent.isValid());
        ASSERT_TRUE(setMode(parent.path(), h.mode));
        const QString base = parent.path();
        const ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
        const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
        // No system folders: the entry planted in the data home is the only one.
        const ScopedEnv system("XDG_DATA_DIRS", QFile::encodeName(base + QStringLiteral("/none")));
        for (const Folder &folder : folders) {
            SCOPED_TRACE(folder.name);
            EXPECT_EQ(folder.used(base), h.usable);
        }
        if (h.usable)
            continue;
        for (const char *made : {"/data/orlicat", "/config/orlicat", "/config/autostart"})
            EXPECT_FALSE(QFileInfo::exists(base + QLatin1String(made))) << made << ": made in a refused folder";
        const QString said = QStringLiteral("Orlicat does not use %1/data/orlicat: %1 (others may write in it)").arg(base);
        EXPECT_TRUE(PrivateFiles::refusedKeptFolders().join(u'\n').contains(said))
            << PrivateFiles::refusedKeptFolders().join(u'\n').toStdString();
    }
}

// Another user makes Orlicat's data folder first in a shared sticky folder
// and puts a link to one of the user's files, or a pipe, at its digest date:
// the user's file is neither written nor removed, and nothing waits on the pipe.
TEST(KeptFolders, TheDigestDateIsNeverWrittenThroughAnotherUsersFolder)
{
    QString why;
    const std::optional<SecondUser> other = SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    const QDateTime date = QDateTime::fromString(QStringLiteral("2026-12-21T09:00:00Z"), Qt::ISODate);
    const struct
    {
        const char *what;
        bool pipe;
        std::optional<QDateTime> stored;
    } cases[] = {
        {"a link, the digest on", false, date},
        {"a link, the digest off", false, std::nullopt},
        {"a pipe", true, date},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir sticky(QDir::homePath() + QStringLiteral("/sticky-XXXXXX"));
        ASSERT_TRUE(sticky.isValid());
        ASSERT_TRUE(setMode(sticky.path(), 01777));
        const QString theirs = sticky.filePath(QStringLiteral("orlicat"));
        ASSERT_TRUE(QDir().mkpath(theirs));
        ASSERT_TRUE(setMode(theirs, 0777));
        ASSERT_TRUE(other->give(theirs));
        const QString precious = QDir::homePath() + QStringLiteral("/precious-") + QString::fromLatin1(c.what).left(6);
        ASSERT_TRUE(writeFile(precious, "the user's own"));
        const QString planted = theirs + QStringLiteral("/digest-date");
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(planted).constData(), 0666), 0);
        } else {
            ASSERT_TRUE(QFile::link(precious, planted));
        }
        ASSERT_TRUE(other->give(planted));
        const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(sticky.path()));

        EXPECT_EQ(storeAndReadBack(planted, c.stored), std::nullopt);
        EXPECT_EQ(contents(precious), "the user's own");
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(planted).constData(), &info), 0) << "what stood there was removed";
        EXPECT_EQ(info.st_uid, other->uid());
        QFile::remove(precious);
    }
}

// A desktop entry and the program it names are started only when both are
// the user's or root's and nobody else's to change, with the folders above
// them and above where their links lead; otherwise the lookup says why.
TEST(KeptFolders, ADesktopEntryAndItsProgramAreJudgedAsAScriptIs)
{
    QString why;
    const std::optional<SecondUser> other = SecondUser::make(&why);
    const struct
    {
        const char *what;
        bool needsOther;
        // Plants the entry in `apps` (the data home's applications folder) naming a program in `bin`.
        std::function<void(const QString &apps, const QString &bin)> plant;
        // The program found, relative to `bin` unless absolute; empty: refused.
        QString found;
        QString refusedAt; // the folder or file the refusal names, relative to the data home
    } cases[] = {
        {"the user's own entry and program", false, [](const QString &, const QString &) {}, QStringLiteral("monitor"),
         {}},
        {"the system's program, through root's links", false,
         [](const QString &apps, const QString &) {
             writeFile(apps + QStringLiteral("/org.gnome.SystemMonitor.desktop"),
                       "[Desktop Entry]\nExec=/bin/true --show\n");
         },
         QStringLiteral("/bin/true"), {}},
        {"an entry others may write", false,
         [](const QString &apps, const QString &) {
             setMode(apps + QStringLiteral("/org.gnome.SystemMonitor.desktop"), 0666);
         },
         {}, QStringLiteral("/applications/org.gnome.SystemMonitor.desktop")},
        {"an applications folder others may write", false,
         [](const QString &apps, const QString &) { setMode(apps, 01777); }, {}, QStringLiteral("/applications")},
        {"a program others may write", false,
         [](const QString &, const QString &bin) { setMode(bin + QStringLiteral("/monitor"), 0777); }, {},
         QStringLiteral("/bin/monitor")},
        {"a program in a folder others may write", false,
         [](const QString &, const QString &bin) { setMode(bin, 0777); }, {}, QStringLiteral("/bin")},
        {"an entry of another user's", true,
         [&other](const QString &apps, const QString &) {
             other->give(apps + QStringLiteral("/org.gnome.SystemMonitor.desktop"));
         },
         {}, QStringLiteral("/applications/org.gnome.SystemMonitor.desktop")},
        {"a program of another user's", true,
         [&other](const QString &, const QString &bin) { other->give(bin + QStringLiteral("/monitor")); }, {},
         QStringLiteral("/bin/monitor")},
        {"another user's link to the user's program", true,
         [&other](const QString &apps, const QString &bin) {
             QFile::link(bin + QStringLiteral("/monitor"), bin + QStringLiteral("/link"));
             other->give(bin + QStringLiteral("/link"));
             writeFile(apps + QStringLiteral("/org.gnome.SystemMonitor.desktop"),
                       "[Desktop Entry]\nExec=" + QFile::encodeName(bin + QStringLiteral("/link")) + "\n");
         },
         {}, QStringLiteral("/bin/link")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsOther && !other) {
            std::cout << "skipped " << c.what << ": " << why.toStdString() << std::endl;
            continue;
        }
        QTemporaryDir home(QDir::homePath() + QStringLiteral("/apps-XXXXXX"));
        ASSERT_TRUE(home.isValid());
        const QString apps = home.filePath(QStringLiteral("applications"));
        const QString bin = home.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(writeFile(bin + QStringLiteral("/monitor"), "#!/bin/sh\n", 0700));
        ASSERT_TRUE(setMode(bin, 0700));
        ASSERT_TRUE(writeFile(apps + QStringLiteral("/org.gnome.SystemMonitor.desktop"),
                              "[Desktop Entry]\nType=Application\nExec=" + QFile::encodeName(bin + QStringLiteral("/monitor"))
                                  + " %U\n"));
        ASSERT_TRUE(setMode(apps, 0700));
        c.plant(apps, bin);
        const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const ScopedEnv system("XDG_DATA_DIRS", QFile::encodeName(home.filePath(QStringLiteral("none"))));

        const SystemMonitorLookup::Found found = SystemMonitorLookup::look(QDir::homePath());
        if (c.found.isEmpty()) {
            EXPECT_TRUE(found.program.isEmpty()) << found.program.toStdString();
            EXPECT_TRUE(found.refusal.contains(QStringLiteral(": ") + home.path() + c.refusedAt + QStringLiteral(" (")))
                << found.refusal.toStdString();
        } else {
            // Where its links lead (/bin may be a link to /usr/bin).
            EXPECT_EQ(found.program, QFileInfo(c.found.startsWith(u'/') ? c.found : bin + u'/' + c.found).canonicalFilePath());
            EXPECT_TRUE(found.refusal.isEmpty()) << found.refusal.toStdString();
        }
    }
}
