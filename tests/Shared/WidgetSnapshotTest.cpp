/*
 * These tests put a widget snapshot through its whole path: filled in, encoded as JSON, written to
 * a folder, read back and compared with the original. The earlier ones work in memory, on the
 * worst level, the snooze, the content signature and the strictness of decoding. The later ones
 * use real folders, links, permissions and a full disk, where a refused read must give no snapshot
 * and a refused write must give an error while the older file stays as it was. Most start from one
 * sample snapshot, so equality with a fresh sample shows that nothing was lost. One test changes
 * environment variables for the whole process and has to put them back.
 */
#include "Shared/WidgetSnapshot.h"

#include "Shared/SharedContainer.h"
#include "support/SecondUser.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Orlicat;

namespace {

// The 250 ms are there on purpose: they encode as 1800000000.25 seconds, so a readAt cut to whole
// seconds would fail the round trip. A quarter is also exact in binary, which keeps the comparison
// free of rounding.
const QDateTime snapshotTime = QDateTime::fromMSecsSinceEpoch(1'800'000'000'250, Qt::UTC);

// The optional fields stay unset here, which the encoding test relies on to see them left out. The
// second pillar is the row that the strict decoding test damages, so both rows must stay.
WidgetSnapshot sample()
{
    WidgetSnapshot s;
    s.readAt = snapshotTime;
    s.language = QStringLiteral("en");
    s.sentence = QStringLiteral("All good.");
    s.pillars = {{"network", "Internet", "wifi", SnapshotLevel::normal, "Online"},
                 {"cpu", "Processor", "cpu", SnapshotLevel::warning, "Busy"}};
    s.values = {{"cpu", "Processor", "40%"}};
    return s;
}

// The sample's JSON object with one change applied.
QByteArray edited(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject object = QJsonDocument::fromJson(sample().encoded()).object();
    edit(object);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(WidgetSnapshot, WorstAndSnoozed)
{
    WidgetSnapshot s;
    // With no pillars at all there is nothing to report, and the worst level falls back to normal.
    EXPECT_EQ(s.worst(), SnapshotLevel::normal);
    // The critical pillar comes second, so an answer taken from the first row alone would fail.
    s.pillars = {{"a", "", "", SnapshotLevel::warning, ""}, {"b", "", "", SnapshotLevel::critical, ""}};
    EXPECT_EQ(s.worst(), SnapshotLevel::critical);

    EXPECT_FALSE(s.isSnoozed(snapshotTime));
    s.snoozedUntil = snapshotTime;
    EXPECT_FALSE(s.isSnoozed(snapshotTime)); // equal is over
    s.snoozedUntil = snapshotTime.addSecs(1);
    EXPECT_TRUE(s.isSnoozed(snapshotTime));
    // The snooze still has an hour to run, so only appClosed can make the answer false.
    s.snoozedUntil = snapshotTime.addSecs(3600);
    s.appClosed = true;
    EXPECT_FALSE(s.isSnoozed(snapshotTime)); // a closed application mutes nothing
}

// Both separators stay even when a part is absent. Without them an advice "cpu" and an event "cpu"
// would give the same signature; with them they give "network=0|cpu|" and "network=0||cpu".
TEST(WidgetSnapshot, ContentSignature)
{
    EXPECT_EQ(WidgetSnapshot::contentSignature("network=0", std::nullopt, std::nullopt), "network=0||");
    EXPECT_EQ(WidgetSnapshot::contentSignature("network=0", QString("cpu"), std::nullopt), "network=0|cpu|");
    EXPECT_EQ(WidgetSnapshot::contentSignature("network=0", std::nullopt, QString("Slow · now")),
              "network=0||Slow · now");
}

TEST(WidgetSnapshot, EncodesSortedCompactAndDecodesBack)
{
    WidgetSnapshot s = sample();
    const QByteArray bytes = s.encoded();
    EXPECT_FALSE(bytes.contains('\n'));
    // The prefix pins the alphabetical key order and the level stored as a number, with normal as
    // 0.
    EXPECT_TRUE(bytes.startsWith("{\"appClosed\":false,\"language\":\"en\",\"pillars\":[{\"id\":\"network\",\"level\":0,"))
        << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"readAt\":1800000000.25"));
    // Absent optionals are left out, not null.
    EXPECT_FALSE(bytes.contains("snoozedUntil"));
    EXPECT_FALSE(bytes.contains("activeAdvice"));
    // decode() gives an optional, and an empty one never equals a snapshot, so this checks both
    // that decoding succeeded and that every compared field came back.
    EXPECT_EQ(WidgetSnapshot::decode(bytes), s);

    s.snoozedUntil = snapshotTime.addSecs(3600);
    s.activeAdvice = QStringLiteral("Quit Foo");
    s.lastEventSentence = QStringLiteral("Slow · 5 min");
    const QByteArray full = s.encoded();
    EXPECT_TRUE(full.startsWith("{\"activeAdvice\":\"Quit Foo\",\"appClosed\":false,\"language\":\"en\","
                                "\"lastEventSentence\""));
    EXPECT_EQ(WidgetSnapshot::decode(full), s);
}

TEST(WidgetSnapshot, DecodingIsStrict)
{
    using Edit = std::function<void(QJsonObject &)>;
    // Builds an edit that changes one field of the second pillar and leaves the first valid, so a
    // refusal shows that a single bad row is enough to reject the whole snapshot. An undefined
    // value removes the key, while null stays in the object as a null.
    const auto setRowField = [](const char *key, const QJsonValue &value) {
        return [key, value](QJsonObject &o) {
            QJsonArray rows = o["pillars"].toArray();
            QJsonObject row = rows[1].toObject();
            if (value.isUndefined())
                row.remove(key);
            else
                row[key] = value;
            // toArray() and toObject() hand out copies, so the row has to go back into the array
            // and the array into the object, or the edit would be lost.
            rows[1] = row;
            o["pillars"] = rows;
        };
    };
    struct Case
    {
        const char *what;
        Edit edit;
        bool decodes;
    };
    // The version check is one-sided: 0 and -3 still decode, 2 does not, and neither does a
    // fraction or text. Unknown keys and a null snoozedUntil are tolerated, but a required key
    // that is absent or has the wrong type is not.
    const Case cases[] = {
        {"unknown key", [](QJsonObject &o) { o["extra"] = 1; }, true},
        {"snoozedUntil null", [](QJsonObject &o) { o["snoozedUntil"] = QJsonValue::Null; }, true},
        {"version 0", [](QJsonObject &o) { o["version"] = 0; }, true},
        {"version -3", [](QJsonObject &o) { o["version"] = -3; }, true},
        {"version 2", [](QJsonObject &o) { o["version"] = 2; }, false},
        {"version 1.5", [](QJsonObject &o) { o["version"] = 1.5; }, false},
        {"version as text", [](QJsonObject &o) { o["version"] = "1"; }, false},
        {"no values", [](QJsonObject &o) { o.remove("values"); }, false},
        {"no readAt", [](QJsonObject &o) { o.remove("readAt"); }, false},
        {"appClosed as number", [](QJsonObject &o) { o["appClosed"] = 0; }, false},
        {"sentence as number", [](QJsonObject &o) { o["sentence"] = 3; }, false},
        {"pillars as object", [](QJsonObject &o) { o["pillars"] = QJsonObject(); }, false},
        {"snoozedUntil as text", [](QJsonObject &o) { o["snoozedUntil"] = "soon"; }, false},
        {"activeAdvice as number", [](QJsonObject &o) { o["activeAdvice"] = 1; }, false},
        {"level 3", setRowField("level", 3), false},
        {"level -1", setRowField("level", -1), false},
        {"level 1.5", setRowField("level", 1.5), false},
        {"level as text", setRowField("level", "1"), false},
        {"row without level", setRowField("level", QJsonValue::Undefined), false},
        {"row without summary", setRowField("summary", QJsonValue::Undefined), false},
        {"row as text", [](QJsonObject &o) { o["pillars"] = QJsonArray{"cpu"}; }, false},
        {"value without text", [](QJsonObject &o) { o["values"] = QJsonArray{QJsonObject{{"id", "cpu"}, {"label", "P"}}}; },
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WidgetSnapshot::decode(edited(c.edit)).has_value(), c.decodes) << c.what;

    // A missing level must never read as normal.
    EXPECT_FALSE(WidgetSnapshot::decode(edited(setRowField("level", QJsonValue::Null))));
    EXPECT_FALSE(WidgetSnapshot::decode("not json"));
    // Valid JSON, but an array where an object is expected.
    EXPECT_FALSE(WidgetSnapshot::decode("[1,2]"));
    const QByteArray whole = sample().encoded();
    EXPECT_FALSE(WidgetSnapshot::decode(whole.left(whole.size() - 5))); // truncated
}

TEST(WidgetSnapshot, WritesAtomicallyIntoAPrivateFolderAndReadsBack)
{
    QTemporaryDir temp;
    // None of a, b and shared exists yet, so the first write has to make the parents as well.
    const QString folder = temp.filePath("a/b/shared");
    // Both passes use the same folder: the first creates the file, the second replaces it.
    for (const SafeFile::Flush flush : {SafeFile::Flush::toDisk, SafeFile::Flush::none}) {
        // write() returns an optional error, so false means success here and in the tests below.
        ASSERT_FALSE(sample().write(folder, flush)); // no error
        const QString path = QDir(folder).filePath(WidgetSnapshot::fileName);
        // These are Qt's hexadecimal permission flags, not octal modes: 0x0700 is read, write and
        // execute for the user, and the mask brings in group and others, which must have nothing.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
        EXPECT_EQ(WidgetSnapshot::read(folder), sample());
        // Hidden files are listed too, so a temporary file left over from the write would show up.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"widget-snapshot.json"});
    }

    // A folder that cannot be made: an error, and nothing is left behind.
    QFile blocker(temp.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(sample().write(temp.filePath("file/shared")).has_value());
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("file/shared")));
}

// The snapshot lives in the session's runtime folder (in memory, no sync
// needed) when there is one, else in the data folder, synced.
TEST(WidgetSnapshot, SharedPlaceIsTheRuntimeFolderWhenTheSessionHasOne)
{
    struct Case
    {
        const char *override;
        const char *runtime;
        QString directory;
        SafeFile::Flush flush;
    };
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orlicat/shared");
    // A trailing slash on the runtime folder changes nothing, and an empty or relative one is
    // passed over for the data folder. The override wins even when a runtime folder is set, and is
    // synced because it may be on a real disk.
    const Case cases[] = {
        {"", "/run/user/1000", QStringLiteral("/run/user/1000/orlicat"), SafeFile::Flush::none},
        {"", "/run/user/1000/", QStringLiteral("/run/user/1000/orlicat"), SafeFile::Flush::none},
        {"", "", data, SafeFile::Flush::toDisk},
        {"", "relative/run", data, SafeFile::Flush::toDisk},
        {"/elsewhere/shared", "/run/user/1000", QStringLiteral("/elsewhere/shared"), SafeFile::Flush::toDisk},
    };
    const QByteArray previousOverride = qgetenv(SharedContainer::environmentVariable.latin1());
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    for (const Case &c : cases) {
        qputenv(SharedContainer::environmentVariable.latin1(), c.override);
        qputenv("XDG_RUNTIME_DIR", c.runtime);
        const SharedContainer::Place place = SharedContainer::place();
        // EXPECT and not ASSERT: a failed ASSERT would return from the test before the variables
        // are restored, and later tests would run with them.
        EXPECT_EQ(place.directory, c.directory) << c.runtime;
        EXPECT_EQ(place.flush, c.flush) << c.runtime;
    }
    qputenv(SharedContainer::environmentVariable.latin1(), previousOverride);
    // A null value means the variable was not set before, so it is removed again instead of being
    // left behind empty.
    if (previousRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

TEST(WidgetSnapshot, ReadingRefusesWhatIsNotOurFile)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(WidgetSnapshot::fileName);
    EXPECT_FALSE(WidgetSnapshot::read(temp.path())); // missing

    // Oversized: refused before parsing, even when it is valid JSON.
    QByteArray big = sample().encoded();
    // The padding goes in right after the opening brace as one more key. Unknown keys are
    // accepted, so the size is the only reason left to refuse the file, and the value alone
    // already fills the whole limit.
    big.insert(1, "\"pad\":\"" + QByteArray(WidgetSnapshot::maximumFileBytes, 'x') + "\",");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(big);
    }
    EXPECT_FALSE(WidgetSnapshot::read(temp.path()));

    // A link to a valid snapshot elsewhere is not followed.
    QTemporaryDir elsewhere;
    ASSERT_FALSE(sample().write(elsewhere.path()));
    // The oversized file has to go first, as a link cannot be made where a file already exists.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(WidgetSnapshot::fileName), path));
    EXPECT_FALSE(WidgetSnapshot::read(temp.path()));
    // Writing replaces the link by a file and leaves its target alone.
    WidgetSnapshot changed = sample();
    changed.sentence = QStringLiteral("Changed");
    ASSERT_FALSE(changed.write(temp.path()));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(WidgetSnapshot::read(temp.path()), changed);
    // Had the write gone through the link, this folder would now hold "Changed".
    EXPECT_EQ(WidgetSnapshot::read(elsewhere.path()), sample());

    // A folder in the file's place.
    QFile::remove(path);
    QDir(temp.path()).mkdir(WidgetSnapshot::fileName);
    EXPECT_FALSE(WidgetSnapshot::read(temp.path()));
}

// Another user who could reach the data folder put a folder of their own (or
// a link to it) in place of shared/, with a forged "all is well": the writer
// does not write there, the reader does not believe it; nor a snapshot file
// that others may write.
TEST(WidgetSnapshot, AnotherUsersFolderOrFileIsNeitherWrittenNorRead)
{
    QTemporaryDir temp;
    const QString shared = temp.filePath("shared");
    const QString forged = temp.filePath("forged");
    ASSERT_FALSE(sample().write(forged));
    // Kept in memory for the last check, which compares the file byte for byte after the refused
    // write.
    const QByteArray forgedBytes = [&] {
        QFile file(QDir(forged).filePath(WidgetSnapshot::fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // A link in shared/'s place.
    ASSERT_TRUE(QFile::link(forged, shared));
    // The linked folder belongs to this user and holds a valid snapshot, so the link itself is
    // what gets it refused.
    EXPECT_FALSE(WidgetSnapshot::read(shared));
    WidgetSnapshot changed = sample();
    changed.sentence = QStringLiteral("Processor critical");
    EXPECT_TRUE(changed.write(shared).has_value());
    // Removes only the link; the forged folder stays, as it is moved into place further down.
    QFile::remove(shared);

    // A snapshot that others may write.
    ASSERT_FALSE(sample().write(shared));
    const QString path = QDir(shared).filePath(WidgetSnapshot::fileName);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    EXPECT_FALSE(WidgetSnapshot::read(shared));
    // Clears the way for the rename below, which needs the name to be free.
    QDir(shared).removeRecursively();

    QString why;
    const std::optional<TestSupport::SecondUser> other = TestSupport::SecondUser::make(&why);
    // Changing the owner needs a second user, which not every machine offers; the checks above
    // have already run by then.
    if (!other)
        GTEST_SKIP() << why.toStdString();
    // The other user's own folder, with their file in it.
    ASSERT_TRUE(QDir().rename(forged, shared));
    ASSERT_TRUE(other->give(shared));
    // After the rename, path names the forged file, since it was built from shared/ and the same
    // file name.
    ASSERT_TRUE(other->give(path));
    EXPECT_FALSE(WidgetSnapshot::read(shared));
    EXPECT_TRUE(changed.write(shared).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), forgedBytes);
}

// On a full disk the write fails and the widget keeps reading the last snapshot.
TEST(WidgetSnapshot, AFullDiskKeepsTheLastSnapshot)
{
    Orlicat::TestSupport::SmallDisk disk(64);
    if (!disk.isReady())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString folder = disk.filePath(QStringLiteral("shared"));
    ASSERT_FALSE(sample().write(folder));
    disk.fill();
    WidgetSnapshot changed = sample();
    // The long sentence makes the new snapshot over 3000 bytes, far larger than the one on the
    // disk, so it needs room that the full disk does not have.
    changed.lastEventSentence = QString(3000, QLatin1Char('x'));
    EXPECT_TRUE(changed.write(folder).has_value());
    // The old snapshot must come back whole, which would fail if the write had cut or overwritten
    // the file before running out of space.
    EXPECT_EQ(WidgetSnapshot::read(folder), sample());
}
