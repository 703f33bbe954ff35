#include "Core/SafeFile.h"

#include "support/Slowdown.h"
#include "support/SecondUser.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>

using namespace Orlicat;

namespace {

QByteArray safeFileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

constexpr char childTargetVariable[] = "ORLICAT_SAFEFILE_TARGET";

} // namespace

// A write that does not reach a full disk fails and leaves the old file whole;
// once there is room again the same write succeeds.
TEST(SafeFile, AFullDiskKeepsTheOldFileAndSaysSo)
{
    TestSupport::SmallDisk disk(64);
    if (!disk.isReady())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.filePath(QStringLiteral("settings.json"));
    ASSERT_EQ(SafeFile::write(path, "old"), std::nullopt);

    disk.fill();
    // Smaller than any buffer: the bytes would only be sent at the commit.
    const std::optional<QString> error = SafeFile::write(path, QByteArray(3000, 'n'));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_EQ(safeFileContents(path), "old");
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left behind";

    disk.free();
    EXPECT_EQ(SafeFile::write(path, QByteArray(3000, 'n')), std::nullopt);
    EXPECT_EQ(safeFileContents(path), QByteArray(3000, 'n'));
}

TEST(SafeFile, WrittenFilesAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.setPermissions(QFileDevice::Permissions(0x7777)); // everyone may read and write
    old.close();
    ASSERT_EQ(SafeFile::write(path, "x"), std::nullopt);
    struct stat facts{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0600u);
    ASSERT_EQ(SafeFile::write(path, "x", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup),
              std::nullopt);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
}

// What is not a small regular file is refused at once: nothing blocks and
// nothing large is read.
TEST(SafeFile, ReadsOnlySmallRegularFiles)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = dir.filePath(QStringLiteral("huge"));
    QFile large(huge);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(200 * 1024 * 1024)); // sparse: takes no room
    large.close();
    const QString small = dir.filePath(QStringLiteral("small"));
    ASSERT_EQ(SafeFile::write(small, "{}"), std::nullopt);

    using O = SafeFile::Read::Outcome;
    const struct
    {
        QString path;
        O outcome;
    } cases[] = {
        {small, O::read},
        {dir.filePath(QStringLiteral("absent")), O::missing},
        {fifo, O::notRegular},
        {zero, O::notRegular},
        {dir.path(), O::unreadable},
        {huge, O::tooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QFileInfo(c.path).fileName().toStdString());
        const SafeFile::Read read = SafeFile::read(c.path, 1024 * 1024);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.bytes, c.outcome == O::read ? QByteArray("{}") : QByteArray());
    }
}

// Runs in a child of the test below, with one system call made to fail.
TEST(SafeFileFaults, DISABLED_ChildReplaces)
{
    const std::optional<QString> error = SafeFile::write(qEnvironmentVariable(childTargetVariable), "new");
    std::printf("safefile: %s\n", error ? qPrintable(QStringLiteral("failed: ") + *error) : "saved");
    std::fflush(stdout);
}

// A replacement whose write, sync or rename fails keeps the old file and says
// so; a sync that fails is never taken for a saved file. A failed sync of the
// folder comes after the rename, so the new bytes are there, but a power cut
// could still bring the old file back: that is reported too.
TEST(SafeFileFaults, EveryFailedStepIsReported)
{
    const struct
    {
        const char *call; // as the preloaded library names it
        const char *error;
        QByteArray left;
    } cases[] = {
        {nullptr, nullptr, "new"},
        {"write", "ENOSPC", "old"},
        {"sync", "EIO", "old"},
        {"sync", "ENOSPC", "old"},
        {"rename", "EIO", "old"},
        {"folder-sync", "EIO", "new"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call ? c.call : "no failure");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(childTargetVariable), path);
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORLICAT_FAILING_CALLS_LIBRARY));
        // A sanitized build wants its runtime first; the library only wraps calls.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        if (c.call) {
            environment.insert(QStringLiteral("ORLICAT_FAIL_CALL"), QLatin1String(c.call));
            environment.insert(QStringLiteral("ORLICAT_FAIL_ERRNO"), QLatin1String(c.error));
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SafeFileFaults.DISABLED_ChildReplaces")});
        ASSERT_TRUE(child.waitForFinished(30'000 * TestSupport::slowdown));
        const QByteArray output = child.readAllStandardOutput();
        const QByteArray errors = child.readAllStandardError();
        if (c.call) {
            EXPECT_TRUE(errors.contains(QByteArray("failing-calls: ") + c.call + " failed"))
                << "the step was never taken: " << errors.constData();
            EXPECT_TRUE(output.contains("safefile: failed: ")) << output.constData();
        } else {
            EXPECT_TRUE(output.contains("safefile: saved")) << output.constData();
        }
        EXPECT_EQ(safeFileContents(path), c.left);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.json")})
            << "no temporary file left behind";
    }
}

// A link in the file's place is written through, as before: a settings file
// that a dotfile manager keeps elsewhere stays where it is kept.
TEST(SafeFile, WritesThroughALinkToItsTarget)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.json"));
    const QString link = dir.filePath(QStringLiteral("settings.json"));
    ASSERT_TRUE(QFile::link(kept, link));
    ASSERT_EQ(SafeFile::write(link, "x"), std::nullopt);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(safeFileContents(kept), "x");
}

// Another user's link in the file's place is never written through: the
// file it leads to stays as it was, whatever becomes of the name.
TEST(SafeFile, NeverWritesThroughAnotherUsersLink)
{
    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    if (!other)
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.json"));
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const QString link = dir.filePath(QStringLiteral("digest-date"));
    ASSERT_TRUE(QFile::link(kept, link));
    ASSERT_TRUE(other->give(link));
    EXPECT_EQ(SafeFile::write(link, "x"), std::nullopt);
    EXPECT_EQ(safeFileContents(kept), "precious");
    EXPECT_EQ(safeFileContents(link), "x") << "the name holds a new file of the user's";
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

// Runs in a child of the test below: killed while a file is being replaced.
TEST(SafeFileFaults, DISABLED_ChildKilledMidWrite)
{
    SafeFile::Replacement file(qEnvironmentVariable(childTargetVariable));
    file.append(QByteArray(64 * 1024, 'x'));
    std::raise(SIGKILL);
}

// A process killed while it writes (an export to a folder the user chose)
// leaves nothing beside the file: no "<name>.XXXXXX" that no later start
// would know to remove.
TEST(SafeFileFaults, AKilledWriteLeavesNoTemporaryFile)
{
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replacing a file" : "a new file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.csv"));
        if (existed) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(childTargetVariable), path);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SafeFileFaults.DISABLED_ChildKilledMidWrite")});
        ASSERT_TRUE(child.waitForFinished(30'000 * TestSupport::slowdown));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed mid-write";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  existed ? QStringList{QStringLiteral("history.csv")} : QStringList{});
        if (existed) {
            EXPECT_EQ(safeFileContents(path), "old");
        }
    }
}

// A save killed midway leaves "<name>.XXXXXX" beside the file: removed at the
// next start once it is a minute old, and nothing else is.
TEST(SafeFileTemporaries, OnlyStaleTemporariesOfTheFileAreRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto make = [&](const QString &name, qint64 ageSeconds) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        const QDateTime when = now.addSecs(-ageSeconds);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("settings.json"), 3600);
    make(QStringLiteral("settings.json.a1B2c3"), 3600);  // a killed save's: removed
    make(QStringLiteral("settings.json.Zz9Yx8"), 120);   // removed
    make(QStringLiteral("settings.json.q7W8e9"), 5);     // a save under way: kept
    make(QStringLiteral("settings.json.bad-20261215"), 3600);
    make(QStringLiteral("settings.json.x-y_z1"), 3600);
    make(QStringLiteral("other.json.a1B2c3"), 3600);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("settings.json")), dir.filePath(QStringLiteral("settings.json.L1nk00"))));

    EXPECT_EQ(SafeFile::removeStaleTemporaries(path, now), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("other.json.a1B2c3"), QStringLiteral("settings.json"),
                                 QStringLiteral("settings.json.L1nk00"), QStringLiteral("settings.json.bad-20261215"),
                                 QStringLiteral("settings.json.q7W8e9"), QStringLiteral("settings.json.x-y_z1")}));
}
