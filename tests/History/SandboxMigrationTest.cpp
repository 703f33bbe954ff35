/*
 * Checks that SandboxMigration::run brings the databases and settings of a former install into
 * this one without losing newer data. The tests lay out files with chosen modification times, call
 * run with a fixed moment, then compare the returned report, the files on disk and two keys in the
 * defaults. doneKey ends migration for good, while attemptKey holds the version whose try failed
 * in part. Both keys live in the fixture's defaults, so a second run inside one test depends on
 * what the first one stored.
 */
#include "History/SandboxMigration.h"
#include "Settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

const QDateTime migrationNow(QDate(2026, 12, 13), QTime(18, 45, 32), Qt::UTC);

// A former Flatpak install and this install's folders, all inside one temporary folder.
class SandboxMigrationTest : public ::testing::Test
{
protected:
    // Must stay the first member, because the initializers of places and defaults call
    // dir.filePath.
    QTemporaryDir dir;
    SandboxMigration::Places places{dir.filePath(QStringLiteral("container")),
                                    dir.filePath(QStringLiteral("container/data/orlicat")),
                                    dir.filePath(QStringLiteral("container/config/orlicat/settings.json")),
                                    dir.filePath(QStringLiteral("data"))};
    // Lies outside places.data, so storing a key does not create the data folder whose absence the
    // first test checks.
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};

    // The default time is one day before migrationNow, so a former file beats a current one dated
    // 30 days back. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    static void write(const QString &path, const QByteArray &content, const QDateTime &modified = migrationNow.addDays(-1))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The bytes must reach the file before its time is set, or writing them out later would
        // change that time again.
        file.flush();
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString former(const QString &name) const { return places.formerData + u'/' + name; }
    QString current(const QString &name) const { return places.data + u'/' + name; }
    SandboxMigration::Report run(const QString &version = QStringLiteral("1.0"))
    {
        return SandboxMigration::run(places, defaults, version, false, migrationNow);
    }
};

} // namespace

TEST_F(SandboxMigrationTest, WithoutAFormerInstallItIsDoneAtOnce)
{
    EXPECT_TRUE(SandboxMigration::run(places, defaults, QStringLiteral("1.0"), true, migrationNow).copied.isEmpty());
    EXPECT_FALSE(defaults.boolValue(SandboxMigration::doneKey)) << "a sandboxed build never migrates";

    const auto report = run();
    EXPECT_TRUE(report.copied.isEmpty() && report.failures.isEmpty());
    EXPECT_TRUE(defaults.boolValue(SandboxMigration::doneKey));
    EXPECT_FALSE(QFileInfo::exists(places.data));
}

TEST_F(SandboxMigrationTest, CopiesFamiliesAndSetsOlderFilesAside)
{
    write(former(QStringLiteral("history.sqlite")), "former history");
    write(former(QStringLiteral("history.sqlite-wal")), "former wal");
    write(former(QStringLiteral("history.sqlite-shm")), "former shm");
    // There is no main file called "stray", so this one belongs to no family and stays behind.
    write(former(QStringLiteral("stray-journal")), "never alone");
    write(former(QStringLiteral("events.sqlite")), "former events");
    write(current(QStringLiteral("history.sqlite")), "older history", migrationNow.addDays(-30));
    // No events.sqlite stands beside it here, yet it has to go: SQLite would take it for the
    // write-ahead log of the events.sqlite copied in.
    write(current(QStringLiteral("events.sqlite-wal")), "orphan wal", migrationNow.addDays(-30));
    // Occupies the folder name that run would otherwise pick, as both derive it from migrationNow.
    QDir().mkpath(SandboxMigration::uniqueFolder(current(QStringLiteral("pre-migration")), migrationNow));

    const auto report = run();
    EXPECT_EQ(report.failures, QStringList());
    // The comparison is order-sensitive: families by name, and within one the main file, then
    // -wal, then -shm.
    EXPECT_EQ(report.copied, (QStringList{"events.sqlite", "history.sqlite", "history.sqlite-wal",
                                          "history.sqlite-shm"}));
    EXPECT_EQ(report.setAside, (QStringList{"events.sqlite-wal", "history.sqlite"}));
    EXPECT_EQ(read(current(QStringLiteral("history.sqlite"))), "former history");
    EXPECT_EQ(read(current(QStringLiteral("events.sqlite"))), "former events");
    EXPECT_FALSE(QFileInfo::exists(current(QStringLiteral("stray-journal"))));

    // The first stamp was taken: the backup went to "-2".
    const QString backup = SandboxMigration::uniqueFolder(current(QStringLiteral("pre-migration")), migrationNow);
    EXPECT_TRUE(backup.endsWith(QStringLiteral("-3")));
    const QString used = backup.chopped(1) + u'2';
    EXPECT_EQ(read(used + QStringLiteral("/history.sqlite")), "older history");
    EXPECT_EQ(read(used + QStringLiteral("/events.sqlite-wal")), "orphan wal");
    EXPECT_TRUE(defaults.boolValue(SandboxMigration::doneKey));
    EXPECT_EQ(read(former(QStringLiteral("history.sqlite"))), "former history") << "the former install is untouched";

    // Another version is passed, so only doneKey can be what stops this run.
    EXPECT_TRUE(run(QStringLiteral("2.0")).copied.isEmpty()) << "done is done";
}

TEST_F(SandboxMigrationTest, DataNewerThanTheFormerInstallsIsKept)
{
    write(former(QStringLiteral("history.sqlite")), "former history", migrationNow.addDays(-5));
    write(current(QStringLiteral("history.sqlite")), "newer history", migrationNow.addDays(-5));
    // The main files tie at five days old, so this file, 60 seconds old, is what makes the current
    // family the newer one.
    write(current(QStringLiteral("history.sqlite-wal")), "newer wal", migrationNow.addSecs(-60));

    const auto report = run();
    EXPECT_TRUE(report.copied.isEmpty());
    EXPECT_TRUE(report.setAside.isEmpty());
    EXPECT_EQ(read(current(QStringLiteral("history.sqlite"))), "newer history");
    EXPECT_EQ(read(current(QStringLiteral("history.sqlite-wal"))), "newer wal");
}

TEST_F(SandboxMigrationTest, ARetryAfterAPartialFailureKeepsWhatWasBroughtAndWrittenSince)
{
    write(former(QStringLiteral("events.sqlite")), "former events");
    write(former(QStringLiteral("history.sqlite")), "former history");
    write(places.formerSettings, "not json");
    QFile::setPermissions(former(QStringLiteral("history.sqlite")), QFileDevice::Permissions());
    // An account such as root opens the file despite its empty permissions, so the test probes
    // instead of assuming.
    const bool unreadable = !QFile(former(QStringLiteral("history.sqlite"))).open(QIODevice::ReadOnly);

    auto report = run(QStringLiteral("1.0"));
    EXPECT_TRUE(report.failures.contains(QStringLiteral("read settings.json")));
    // Only the first entry is certain; history.sqlite may follow where the permissions did not
    // stop the read.
    EXPECT_EQ(report.copied.first(), QStringLiteral("events.sqlite"));
    EXPECT_EQ(defaults.stringValue(SandboxMigration::attemptKey), QStringLiteral("1.0"));
    EXPECT_FALSE(defaults.boolValue(SandboxMigration::doneKey));
    EXPECT_TRUE(run(QStringLiteral("1.0")).copied.isEmpty()) << "the same build does not try again";

    // The application ran and wrote its events; then the former install's
    // events file is touched again, looking newer than ours.
    write(current(QStringLiteral("events.sqlite")), "written since", migrationNow.addDays(-1));
    write(former(QStringLiteral("events.sqlite")), "former events", migrationNow);
    QFile::setPermissions(former(QStringLiteral("history.sqlite")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    write(places.formerSettings, R"({"values": {"historyRetentionDays": {"int": 30}, "launchAtLogin": {"bool": true}}})");
    defaults.setValue(QStringLiteral("historyRetentionDays"), 14);

    report = run(QStringLiteral("1.1"));
    EXPECT_EQ(report.failures, QStringList());
    // By date alone the former file would win, migrationNow against a day earlier. Having been
    // brought over by the first run, it is not copied again.
    EXPECT_EQ(read(current(QStringLiteral("events.sqlite"))), "written since");
    if (unreadable) {
        EXPECT_EQ(report.copied, QStringList{QStringLiteral("history.sqlite")});
    }
    // historyRetentionDays is absent because 14 was already set here, so the former 30 is not
    // taken over.
    EXPECT_EQ(report.preferences, QStringList{QStringLiteral("launchAtLogin")});
    EXPECT_EQ(defaults.intValue(QStringLiteral("historyRetentionDays")), 14) << "a setting made here wins";
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("launchAtLogin")));
    EXPECT_TRUE(defaults.boolValue(SandboxMigration::doneKey));
    EXPECT_FALSE(defaults.stringValue(SandboxMigration::attemptKey));
    EXPECT_EQ(read(places.formerSettings), R"({"values": {"historyRetentionDays": {"int": 30}, "launchAtLogin": {"bool": true}}})");
}
