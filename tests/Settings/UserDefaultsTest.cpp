#include "Settings/UserDefaults.h"

#include "Core/AbandonableQueue.h"
#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"

#include "fakes/FakeClock.h"
#include "support/QueueGate.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include <sys/stat.h>

using namespace Orlicat;

namespace Orlicat {

// The store's queue, for a test that holds it as a folder that does not answer.
struct UserDefaultsQueue
{
    static AbandonableQueue &of(UserDefaults &defaults) { return *defaults.m_queue; }
};

} // namespace Orlicat

namespace {

// A store in a folder of its own, with counters of its signals.
struct Store
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("orlicat/settings.json"));
    QStringList changedKeys;
    int coalesced = 0;

    std::unique_ptr<UserDefaults> open(const Clock &clock = Clock::system())
    {
        auto defaults = std::make_unique<UserDefaults>(path, clock);
        QObject::connect(defaults.get(), &UserDefaults::changed, [this](const QString &key) { changedKeys.append(key); });
        QObject::connect(&defaults->announcer(), &SettingsAnnouncer::settingsChanged, [this] { ++coalesced; });
        return defaults;
    }

    void placeFile(const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList setAsideFiles() const
    {
        return QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("settings.json.bad-*")}, QDir::Files | QDir::System);
    }
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void endTurn()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

// Every supported type comes back from the file with its type, so an Int
// stays an Int and bytes survive.
TEST(UserDefaults, ValuesKeepTheirTypeThroughTheFile)
{
    Store store;
    const QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("double"), QVariant(2.5)},
        {QStringLiteral("wholeDouble"), QVariant(1.0)},
        {QStringLiteral("int"), QVariant(qint64(-1))},
        {QStringLiteral("bigInt"), QVariant(qint64(1) << 40)},
        {QStringLiteral("bool"), QVariant(true)},
        {QStringLiteral("string"), QVariant(QStringLiteral("é ∑ \"quoted\""))},
        {QStringLiteral("emptyString"), QVariant(QString())},
        {QStringLiteral("strings"), QVariant(QStringList{QStringLiteral("a"), QString()})},
        {QStringLiteral("bytes"), QVariant(QByteArray("\x00\xff\x10", 3))},
    };
    {
        auto defaults = store.open();
        for (const auto &[key, value] : values)
            ASSERT_TRUE(defaults->setValue(key, value)) << key.toStdString();
    } // saved on destruction
    auto reopened = store.open();
    for (const auto &[key, value] : values) {
        const QVariant read = reopened->value(key);
        EXPECT_EQ(read.typeId(), value.typeId()) << key.toStdString();
        EXPECT_EQ(read, value) << key.toStdString();
    }
}

TEST(UserDefaults, NormalisesAndRefusesValues)
{
    Store store;
    auto defaults = store.open();
    EXPECT_TRUE(defaults->setValue(QStringLiteral("i"), QVariant(int(7))));
    EXPECT_EQ(defaults->value(QStringLiteral("i")).typeId(), QMetaType::LongLong);
    EXPECT_TRUE(defaults->setValue(QStringLiteral("l"), QVariantList{QStringLiteral("x")}));
    EXPECT_EQ(defaults->stringListValue(QStringLiteral("l")), QStringList{QStringLiteral("x")});

    for (const QVariant &refused : {QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity()),
                                    QVariant(QDateTime::currentDateTimeUtc()), QVariant(QVariantList{1, 2}),
                                    QVariant()}) {
        EXPECT_FALSE(defaults->setValue(QStringLiteral("bad"), refused)) << refused.typeName();
    }
    EXPECT_FALSE(defaults->value(QStringLiteral("bad")).isValid());
}

// The registration domain answers reads but never reaches the file; the
// user's own value wins over it and removing it brings the default back.
TEST(UserDefaults, RegisteredDefaultsAreNeverWritten)
{
    Store store;
    {
        auto defaults = store.open();
        defaults->registerDefaults({{QStringLiteral("limit"), 80.0}, {QStringLiteral("name"), QStringLiteral("x")}});
        EXPECT_EQ(defaults->doubleValue(QStringLiteral("limit")), 80.0);
        EXPECT_FALSE(defaults->persistentValue(QStringLiteral("limit")).isValid());
        endTurn();
        EXPECT_TRUE(defaults->saver().sync());
        EXPECT_FALSE(QFile::exists(store.path));

        defaults->setValue(QStringLiteral("limit"), 70.0);
        EXPECT_EQ(defaults->doubleValue(QStringLiteral("limit")), 70.0);
    }
    const QByteArray file = readFile(store.path);
    EXPECT_TRUE(file.contains("\"limit\"")) << file.constData();
    EXPECT_FALSE(file.contains("\"name\"")) << file.constData();

    auto reopened = store.open();
    reopened->registerDefaults({{QStringLiteral("limit"), 80.0}});
    EXPECT_EQ(reopened->doubleValue(QStringLiteral("limit")), 70.0);
    reopened->remove(QStringLiteral("limit"));
    EXPECT_EQ(reopened->doubleValue(QStringLiteral("limit")), 80.0);
}

// `changed` fires only when what a reader sees changes; a profile switch's
// many writes in one turn make one `settingsChanged`, after the last write.
TEST(UserDefaults, SignalsOnlyRealChangesAndCoalescesATurn)
{
    Store store;
    auto defaults = store.open();
    defaults->registerDefaults({{QStringLiteral("key0"), 0.0}});
    endTurn();
    store.changedKeys.clear();
    store.coalesced = 0;

    int valueAtNotification = -1;
    QObject::connect(&defaults->announcer(), &SettingsAnnouncer::settingsChanged,
                     [&] { valueAtNotification = int(defaults->doubleValue(QStringLiteral("key29"))); });
    for (int i = 0; i < 30; ++i)
        defaults->setValue(QStringLiteral("key%1").arg(i), double(i + 1));
    EXPECT_EQ(store.changedKeys.size(), 30);
    EXPECT_EQ(store.coalesced, 0); // not before the turn ends
    endTurn();
    endTurn();
    EXPECT_EQ(store.coalesced, 1);
    EXPECT_EQ(valueAtNotification, 30);

    // Equal values, or removing what is not there: nothing at all.
    store.changedKeys.clear();
    store.coalesced = 0;
    for (int i = 0; i < 30; ++i)
        defaults->setValue(QStringLiteral("key%1").arg(i), double(i + 1));
    defaults->remove(QStringLiteral("never-set"));
    endTurn();
    EXPECT_TRUE(store.changedKeys.isEmpty());
    EXPECT_EQ(store.coalesced, 0);

    // Writing the registered value stores it but changes nothing visible.
    defaults->remove(QStringLiteral("key0"));
    endTurn();
    store.changedKeys.clear();
    store.coalesced = 0;
    defaults->setValue(QStringLiteral("key0"), 0.0);
    endTurn();
    EXPECT_TRUE(store.changedKeys.isEmpty());
    EXPECT_EQ(store.coalesced, 0);
    EXPECT_TRUE(defaults->persistentValue(QStringLiteral("key0")).isValid());

    // A different type is a different value.
    defaults->setValue(QStringLiteral("key0"), qint64(0));
    endTurn();
    EXPECT_EQ(store.changedKeys, QStringList{QStringLiteral("key0")});
    EXPECT_EQ(store.coalesced, 1);
}

// Writes from another thread are read there at once, and their one
// settingsChanged arrives on the store's (main) thread.
TEST(UserDefaults, WritesFromAnotherThreadNotifyOnTheStoreThread)
{
    Store store;
    auto defaults = store.open();
    QThread *notifiedOn = nullptr;
    QObject::connect(&defaults->announcer(), &SettingsAnnouncer::settingsChanged, [&] { notifiedOn = QThread::currentThread(); });
    SerialQueue queue(QStringLiteral("me.orlicat.test-settings"));
    double readBack = 0;
    queue.sync([&] {
        for (int i = 0; i < 100; ++i)
            defaults->setValue(QStringLiteral("k"), double(i));
        readBack = defaults->doubleValue(QStringLiteral("k"));
    });
    EXPECT_EQ(readBack, 99.0);
    EXPECT_EQ(store.coalesced, 0);
    endTurn();
    EXPECT_EQ(store.coalesced, 1);
    EXPECT_EQ(notifiedOn, QThread::currentThread());
    EXPECT_EQ(store.changedKeys.size(), 100);
}

TEST(UserDefaults, TypedReadersConvertOnlyNumbers)
{
    Store store;
    auto defaults = store.open();
    defaults->registerDefaults({{QStringLiteral("d"), 2.9},
                                {QStringLiteral("i"), qint64(3)},
                                {QStringLiteral("b"), true},
                                {QStringLiteral("s"), QStringLiteral("5")},
                                {QStringLiteral("huge"), 1e300}});
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("i")), 3.0);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("b")), 1.0);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("s")), 0.0);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("missing")), 0.0);
    EXPECT_EQ(defaults->intValue(QStringLiteral("d")), 2);
    EXPECT_EQ(defaults->intValue(QStringLiteral("huge")), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("i")));
    EXPECT_FALSE(defaults->boolValue(QStringLiteral("s")));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("s")), QStringLiteral("5"));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("d")), std::nullopt);
    EXPECT_EQ(defaults->stringListValue(QStringLiteral("s")), std::nullopt);
    EXPECT_EQ(defaults->bytesValue(QStringLiteral("s")), std::nullopt);
}

TEST(UserDefaults, ReadsAStoredFile)
{
    Store store;
    store.placeFile(readFile(TestSupport::fixturePath(QStringLiteral("settings/valid.json"))));
    auto defaults = store.open();
    EXPECT_EQ(defaults->value(QStringLiteral("cpuLimit")), QVariant(70.0));
    EXPECT_EQ(defaults->value(QStringLiteral("historyRetentionDays")), QVariant(qint64(30)));
    EXPECT_EQ(defaults->value(QStringLiteral("quietMenuBar")), QVariant(false));
    EXPECT_EQ(defaults->stringValue(QStringLiteral("uiMode")), QStringLiteral("advanced"));
    EXPECT_EQ(defaults->stringListValue(QStringLiteral("pingTargets")),
              (QStringList{QStringLiteral("9.9.9.9"), QStringLiteral("example.org")}));
    EXPECT_EQ(defaults->bytesValue(QStringLiteral("profileRules")), QByteArray("\x00\x01\x02\xff", 4));
    EXPECT_TRUE(store.setAsideFiles().isEmpty());
}

// A value this version cannot read (a newer version's type) reads as missing
// but is written back unchanged, not dropped by the next save.
TEST(UserDefaults, KeepsUnreadableEntriesOnSave)
{
    Store store;
    store.placeFile(readFile(TestSupport::fixturePath(QStringLiteral("settings/valid.json"))));
    {
        auto defaults = store.open();
        EXPECT_FALSE(defaults->value(QStringLiteral("futureSetting")).isValid());
        defaults->setValue(QStringLiteral("cpuLimit"), 60.0);
    }
    const QByteArray saved = readFile(store.path);
    EXPECT_TRUE(saved.contains("#ff0000")) << saved.constData();
    {
        auto defaults = store.open();
        EXPECT_EQ(defaults->doubleValue(QStringLiteral("cpuLimit")), 60.0);
        defaults->remove(QStringLiteral("futureSetting"));
    }
    EXPECT_FALSE(readFile(store.path).contains("#ff0000"));
}

// A file that cannot be parsed is moved aside with its content intact, the
// store starts from the defaults, and the next save makes a fresh file.
TEST(UserDefaults, SetsAsideAFileThatCannotBeParsed)
{
    const QStringList fixtures{QStringLiteral("settings/truncated.json"), QStringLiteral("settings/corrupt.bin"),
                               QStringLiteral("settings/not-an-object.json"),
                               QStringLiteral("settings/no-values.json"), QString()};
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.isEmpty() ? "empty file" : fixture.toStdString());
        Store store;
        const QByteArray content =
            fixture.isEmpty() ? QByteArray() : readFile(TestSupport::fixturePath(fixture));
        store.placeFile(content);
        const FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(13, 5, 9), Qt::UTC));

        auto defaults = store.open(clock);
        defaults->registerDefaults({{QStringLiteral("cpuLimit"), 80.0}});
        EXPECT_EQ(defaults->doubleValue(QStringLiteral("cpuLimit")), 80.0);
        EXPECT_TRUE(defaults->isWritable());

        ASSERT_EQ(store.setAsideFiles(), QStringList{QStringLiteral("settings.json.bad-20261214-130509")});
        const QString aside = QFileInfo(store.path).absolutePath() + QStringLiteral("/settings.json.bad-20261214-130509");
        EXPECT_EQ(readFile(aside), content);
        EXPECT_EQ(defaults->setAsideFile(), aside) << "the user is told where it is kept";
        EXPECT_FALSE(QFile::exists(store.path));

        defaults->setValue(QStringLiteral("cpuLimit"), 75.0);
        endTurn();
        // Written by the store's queue, after the turn.
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            return UserDefaults::readOnly(store.path)->doubleValue(QStringLiteral("cpuLimit")) == 75.0;
        }));
        EXPECT_EQ(readFile(aside), content);
    }
}

// What cannot be read is not known to be corrupt: it is left where it is and
// never replaced in this run.
TEST(UserDefaults, LeavesAnUnreadableFileAlone)
{
    Store store;
    ASSERT_TRUE(QDir().mkpath(store.path)); // a folder where the file should be
    auto defaults = store.open();
    EXPECT_FALSE(defaults->isWritable());
    defaults->setValue(QStringLiteral("cpuLimit"), 75.0);
    EXPECT_EQ(defaults->doubleValue(QStringLiteral("cpuLimit")), 75.0);
    endTurn();
    EXPECT_FALSE(defaults->saver().sync());
    EXPECT_TRUE(QFileInfo(store.path).isDir());
    EXPECT_TRUE(store.setAsideFiles().isEmpty());
    EXPECT_FALSE(defaults->setAsideFile());
}

// A save still queued behind a write the folder does not answer when the
// store goes is dropped with the abandoned queue: it is no work left running,
// which the program's end would otherwise wait for.
TEST(UserDefaults, ASaveDroppedWithTheStoreIsNotCountedAsLeftWork)
{
    Store store;
    const int leftBefore = LeftWork::count();
    auto defaults = store.open();
    const TestSupport::QueueGate folder;
    folder.holdOn(UserDefaultsQueue::of(*defaults));
    defaults->setValue(QStringLiteral("cpuLimit"), 75.0);
    endTurn();
    EXPECT_EQ(LeftWork::count(), leftBefore + 1) << "the queued save counts";
    defaults.reset(); // gives the save its deadline, then leaves it

    folder.release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == leftBefore; }))
        << LeftWork::count() - leftBefore << " still counted";
    EXPECT_FALSE(QFile::exists(store.path)) << "the dropped save never ran";
}

// Two bad files within the same second do not overwrite each other.
TEST(UserDefaults, SetAsideNeverOverwritesAnEarlierOne)
{
    Store store;
    const FakeClock clock;
    store.placeFile("first {");
    store.open(clock);
    store.placeFile("second {");
    store.open(clock);
    const QStringList aside = store.setAsideFiles();
    ASSERT_EQ(aside.size(), 2);
    const QString folder = QFileInfo(store.path).absolutePath() + QLatin1Char('/');
    EXPECT_NE(readFile(folder + aside[0]), readFile(folder + aside[1]));
}

TEST(UserDefaults, StandardStoreLivesInTheConfigFolder)
{
    EXPECT_TRUE(UserDefaults::standardPath().endsWith(QStringLiteral("/orlicat/settings.json")));
    EXPECT_EQ(UserDefaults::standard().path(), UserDefaults::standardPath());
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
}

// A full disk loses nothing: the file keeps the last saved settings, the
// change stays unsaved and is saved once there is room, and until then the
// store says why.
TEST(UserDefaults, AFullDiskKeepsTheFileAndTheChangeUntilTheSaveSucceeds)
{
    TestSupport::SmallDisk disk(64);
    if (!disk.isReady())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.filePath(QStringLiteral("settings.json"));
    UserDefaults defaults(path);
    defaults.saver().setRetryInterval(100);
    int errorChanges = 0;
    QObject::connect(&defaults.saver(), &SettingsSaver::saveErrorChanged, [&] { ++errorChanges; });
    defaults.setValue(QStringLiteral("activeProfile"), QStringLiteral("Balanced"));
    ASSERT_TRUE(defaults.saver().sync());
    const QByteArray saved = readFile(path);
    ASSERT_FALSE(saved.isEmpty());

    disk.fill();
    defaults.setValue(QStringLiteral("activeProfile"), QStringLiteral("Gaming"));
    endTurn();
    EXPECT_FALSE(defaults.saver().sync());
    EXPECT_EQ(readFile(path), saved);
    ASSERT_TRUE(defaults.saver().saveError());
    EXPECT_EQ(errorChanges, 1) << "a failing retry is not announced again";
    EXPECT_EQ(UserDefaults(path).stringValue(QStringLiteral("activeProfile")), QStringLiteral("Balanced"));

    disk.free();
    // Nothing else is written: the retry alone saves the change.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !defaults.saver().saveError(); }));
    EXPECT_EQ(errorChanges, 2);
    EXPECT_EQ(UserDefaults(path).stringValue(QStringLiteral("activeProfile")), QStringLiteral("Gaming"));
}

// What stands in the file's place and is no small regular file is set aside
// unread: a pipe would block the program before it starts, /dev/zero would
// never end, a huge file would take its size in memory.
TEST(UserDefaults, SetsAsideWhatIsNoSettingsFileWithoutReadingIt)
{
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"a pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link to /dev/zero", [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }},
        {"a huge file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(SettingsFile::maximumFileBytes + 1));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        QDir().mkpath(QFileInfo(store.path).absolutePath());
        c.make(store.path);
        auto defaults = store.open();
        EXPECT_EQ(defaults->fileState(), UserDefaults::FileState::setAside);
        ASSERT_EQ(store.setAsideFiles().size(), 1);
        EXPECT_EQ(defaults->setAsideFile(), QFileInfo(store.path).absolutePath() + u'/' + store.setAsideFiles().constFirst());
        defaults->setValue(QStringLiteral("cpuLimit"), 75.0);
        EXPECT_TRUE(defaults->saver().sync());
        EXPECT_EQ(UserDefaults(store.path).doubleValue(QStringLiteral("cpuLimit")), 75.0);
    }
}

// A command that only reads settings changes no file, even a bad one.
TEST(UserDefaults, AReadOnlyStoreChangesNoFile)
{
    Store store;
    store.placeFile("{ not json");
    const auto defaults = UserDefaults::readOnly(store.path);
    EXPECT_EQ(defaults->fileState(), UserDefaults::FileState::setAside);
    EXPECT_TRUE(store.setAsideFiles().isEmpty());
    EXPECT_FALSE(defaults->setAsideFile());
    EXPECT_EQ(readFile(store.path), "{ not json");
    defaults->setValue(QStringLiteral("cpuLimit"), 75.0);
    EXPECT_FALSE(defaults->saver().sync());
    EXPECT_EQ(readFile(store.path), "{ not json");
}
