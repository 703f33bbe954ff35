#include "Core/SafeFile.h"

#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Orlicat;

namespace {

QByteArray safeFileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
