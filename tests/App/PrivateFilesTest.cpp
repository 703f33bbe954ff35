// What Orlicat writes is the user's alone whatever the umask: folders it
// makes are 0700 and files 0600; and what another user placed in its folders
// is neither written through nor believed.

#include "Core/PrivateFiles.h"
#include "History/HistoryStore.h"
#include "History/SpeedTestStore.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Settings/UserDefaults.h"
#include "Shared/WidgetSnapshot.h"
#include "fakes/FakeClock.h"
#include "support/SecondUser.h"
#include "support/HistoryStoreQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

} // namespace

TEST(PrivateFiles, WhatOrlicatWritesIsPrivateWhateverTheUmask)
{
    const ScopedUmask open(0);
    QTemporaryDir home;
    ::chmod(QFile::encodeName(home.path()).constData(), 0700);
    const QString config = home.filePath("config/orlicat");
    const QString data = home.filePath("data/orlicat");
    FakeClock clock;
    {
        UserDefaults defaults(config + "/settings.json", clock);
        defaults.setValue(QStringLiteral("launchAtLogin"), true);
        ASSERT_TRUE(defaults.saver().sync());
        HistoryStore store(data + "/history.sqlite", data + "/processes.sqlite", std::nullopt, std::nullopt, defaults,
                           clock);
        HistoryStoreQueue::of(store).waitUntilIdle();
        SpeedTestResult result;
        result.date = clock.now();
        result.downloadBytesPerSecond = 1e6;
        store.speedTests().add(result);
        store.speedTests().waitForWrites();
        EventStoreQueue::of(store.events()).waitUntilIdle();
        ASSERT_EQ(WidgetSnapshot().write(data + "/shared"), std::nullopt);
        ASSERT_EQ(AutostartEntry(home.filePath("config/autostart"), QStringLiteral("/usr/bin/orlicat")).setEnabled(true),
                  std::nullopt);
    }
    QStringList checked;
    QDirIterator all(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        const mode_t expected = QFileInfo(path).isDir() ? 0700 : 0600;
        EXPECT_EQ(modeOf(path), expected) << qPrintable(path);
        checked.append(QDir(home.path()).relativeFilePath(path));
    }
    // What was looked at, so that a writer that moved elsewhere shows here.
    for (const char *expected : {"config/orlicat", "config/orlicat/settings.json", "config/autostart/orlicat.desktop",
                                 "data/orlicat/history.sqlite", "data/orlicat/processes.sqlite",
                                 "data/orlicat/speedtests.json", "data/orlicat/shared/widget-snapshot.json"})
        EXPECT_TRUE(checked.contains(QLatin1String(expected))) << expected << ": " << qPrintable(checked.join(' '));
}

// A folder of Orlicat's own that an earlier run left readable by others is
// closed again; one that others may write, as a settings folder would be,
// one that another user owns, or a link in its place, is refused.
TEST(PrivateFiles, FoldersAreMadePrivateOrRefused)
{
    QTemporaryDir temp;
    const QString own = temp.filePath("own");
    ASSERT_TRUE(QDir().mkpath(own));
    for (const mode_t mode : {0755u, 0711u, 0700u}) {
        ::chmod(QFile::encodeName(own).constData(), mode);
        EXPECT_TRUE(PrivateFiles::makeFolder(own)) << std::oct << mode;
        EXPECT_EQ(modeOf(own), 0700u) << std::oct << mode;
    }
    for (const mode_t mode : {0777u, 0775u, 0757u, 01777u}) {
        ::chmod(QFile::encodeName(own).constData(), mode);
        EXPECT_FALSE(PrivateFiles::makeFolder(own)) << std::oct << mode;
        EXPECT_FALSE(PrivateFiles::makeFolder(own, false)) << std::oct << mode;
        EXPECT_EQ(modeOf(own), mode) << std::oct << mode << ": left as it was";
        EXPECT_TRUE(PrivateFiles::refuseFolder(own, temp.path())) << std::oct << mode;
    }
    ::chmod(QFile::encodeName(own).constData(), 0700);

    ASSERT_TRUE(QFile::link(own, temp.filePath("link")));
    EXPECT_FALSE(PrivateFiles::makeFolder(temp.filePath("link")));
    EXPECT_EQ(PrivateFiles::checkFolder(temp.filePath("link")), PrivateFiles::Refusal::link);
    EXPECT_FALSE(PrivateFiles::prepareFile(temp.filePath("link")));

    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    const QString theirs = temp.filePath("theirs");
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_TRUE(other->give(theirs));
    EXPECT_FALSE(PrivateFiles::makeFolder(theirs));
    EXPECT_EQ(PrivateFiles::checkFolder(theirs), PrivateFiles::Refusal::notOwn);
}

// A settings folder in a folder others may write is refused before it is
// made as after: the answer does not change once a run has made it.
TEST(PrivateFiles, AFolderNotMadeYetIsJudgedByTheFoldersItWouldBeMadeIn)
{
    QTemporaryDir temp;
    const QString shared = temp.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString trusted = temp.filePath("trusted");
    ASSERT_TRUE(QDir().mkpath(trusted));
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "made" : "not made yet");
        for (const QString &folder : {shared + "/config/orlicat", shared + "/orlicat"}) {
            if (made) {
                ASSERT_TRUE(QDir().mkpath(folder));
            }
            const auto refused = PrivateFiles::refuseFolder(folder, temp.path());
            ASSERT_TRUE(refused) << qPrintable(folder);
            EXPECT_EQ(refused->first, PrivateFiles::Refusal::openToOthers);
            EXPECT_EQ(refused->second, shared);
        }
        EXPECT_FALSE(PrivateFiles::refuseFolder(trusted + "/config/orlicat", temp.path()));
        if (!made)
            continue;
        ASSERT_TRUE(QDir().mkpath(trusted + "/config/orlicat"));
        EXPECT_FALSE(PrivateFiles::refuseFolder(trusted + "/config/orlicat", temp.path()));
    }
}

// Databases an earlier version left readable by others are closed to them
// when they are opened again, journals included; their rows stay.
TEST(PrivateFiles, DatabasesLeftOpenToOthersAreClosedAgain)
{
    QTemporaryDir home;
    const QString data = home.filePath("data/orlicat");
    ASSERT_TRUE(PrivateFiles::makeFolder(data));
    FakeClock clock;
    UserDefaults defaults(home.filePath("settings.json"), clock);
    const QStringList databases{data + "/history.sqlite", data + "/processes.sqlite", data + "/events.sqlite"};
    {
        HistoryStore store(databases.at(0), databases.at(1), databases.at(2), std::nullopt, defaults, clock);
        HistoryStoreQueue::of(store).waitUntilIdle();
        EventStoreQueue::of(store.events()).waitUntilIdle();
    }
    for (const QString &path : databases)
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0) << qPrintable(path);

    HistoryStore store(databases.at(0), databases.at(1), databases.at(2), std::nullopt, defaults, clock);
    // Each database is opened on a queue of its own.
    HistoryStoreQueue::of(store).waitUntilIdle();
    EXPECT_TRUE(processHistorySettled(store.processes()));
    EventStoreQueue::of(store.events()).waitUntilIdle();
    QDirIterator all(data, QDir::Files | QDir::Hidden | QDir::System);
    while (all.hasNext()) {
        const QString path = all.next();
        EXPECT_EQ(modeOf(path), 0600u) << qPrintable(path);
    }
    for (const QString &path : databases)
        EXPECT_EQ(modeOf(path), 0600u) << qPrintable(path);
}
