/*
 * Checks the widget's timeline in two steps. First, one read of a snapshot must fill five entries
 * spaced 300 seconds apart; then a player must show those entries as its clock reaches their
 * dates. The provider is fed either by a reader that counts its calls or by a real file in a
 * temporary folder named through an environment variable. Time is always passed in, so a test
 * moves it by changing a value and never waits.
 */
#include "Widget/SnapshotProvider.h"
#include "Widget/TimelinePlayer.h"

#include "Shared/SharedContainer.h"
#include "Shared/WidgetPresentation.h"
#include "fakes/Widget/SnapshotFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::Fakes::SnapshotState;

namespace {

const QDateTime timelineNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The shared folder pointed at a temporary one for one scope.
struct SharedFolder
{
    QTemporaryDir dir;
    // Filled by the member initializer, which runs before the constructor's body overwrites the
    // variable, so it holds the value from outside the scope.
    QByteArray previous = qgetenv(SharedContainer::environmentVariable.latin1());

    SharedFolder() { qputenv(SharedContainer::environmentVariable.latin1(), dir.path().toUtf8()); }
    ~SharedFolder() { qputenv(SharedContainer::environmentVariable.latin1(), previous); }

    void write(const QByteArray &bytes) const
    {
        // A failed ASSERT_TRUE returns from this method only, and the calling test goes on. The
        // file closes when the method ends, so its bytes are on disk before a provider looks for
        // them.
        QFile file(QDir(dir.path()).filePath(WidgetSnapshot::fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// A reader that counts its reads.
struct CountingReader
{
    std::optional<WidgetSnapshot> snapshot;
    // Shared because the provider works with a copy of the closure: each copy raises the same
    // counter, and the test sees it through its own pointer.
    std::shared_ptr<int> reads = std::make_shared<int>(0);

    SnapshotProvider::Reader reader() const
    {
        // The snapshot is copied when reader() is called; a later change to the member would not
        // reach a closure already handed out.
        return [snapshot = snapshot, reads = reads] {
            ++*reads;
            return snapshot;
        };
    }
};

} // namespace

TEST(SnapshotProvider, FiveEntriesFiveMinutesApartShareOneRead)
{
    CountingReader file{Fakes::widgetSnapshot(SnapshotState::warning, "en", timelineNow)};
    const SnapshotProvider provider(file.reader());
    const SnapshotTimeline timeline = provider.timeline(timelineNow);
    EXPECT_EQ(*file.reads, 1);
    EXPECT_EQ(timeline.policy, SnapshotTimeline::Policy::atEnd);
    ASSERT_EQ(timeline.entries.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // The dates are now plus 0, 300, 600, 900 and 1200 seconds.
        EXPECT_EQ(timeline.entries[i].date, timelineNow.addSecs(300 * i));
        EXPECT_EQ(timeline.entries[i].snapshot, file.snapshot);
    }

    // The placeholder never reads; the gallery's snapshot does.
    EXPECT_EQ(provider.placeholder(timelineNow), (SnapshotEntry{timelineNow, std::nullopt}));
    EXPECT_EQ(*file.reads, 1);
    EXPECT_EQ(provider.snapshot(timelineNow).snapshot, file.snapshot);
    EXPECT_EQ(*file.reads, 2);
}

TEST(SnapshotProvider, AnUnusableFileGivesNoSnapshotInEveryEntry)
{
    const WidgetSnapshot valid = Fakes::widgetSnapshot(SnapshotState::allNormal, "en", timelineNow);
    QByteArray newer = valid.encoded();
    // Had the encoded text no such bytes, nothing would be replaced and the case would carry a
    // valid file, which fails the check below.
    newer.replace("\"version\":1", "\"version\":2");
    struct Case
    {
        const char *name;
        std::optional<QByteArray> bytes; // none: no file
    };
    // The valid case is the control: it proves that the folder and the file name lead to the
    // reader, so the other three don't pass merely because nothing is ever found.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"truncated", valid.encoded().left(40)},
        {"version 2", newer},
        {"valid", valid.encoded()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that "no file" can't pick up what another case wrote.
        SharedFolder folder;
        if (c.bytes)
            folder.write(*c.bytes);
        const SnapshotTimeline timeline = SnapshotProvider().timeline(timelineNow);
        // Stops here on a wrong size, since the loop below would check nothing on an empty list.
        ASSERT_EQ(timeline.entries.size(), 5);
        for (const SnapshotEntry &entry : timeline.entries)
            EXPECT_EQ(entry.snapshot.has_value(), qstrcmp(c.name, "valid") == 0);
    }

    // No folder can be named at all (a relative override).
    const QByteArray previous = qgetenv(SharedContainer::environmentVariable.latin1());
    // Set by hand, as SharedFolder can only name a folder that exists with an absolute path.
    qputenv(SharedContainer::environmentVariable.latin1(), "relative/folder");
    EXPECT_FALSE(SnapshotProvider::read());
    qputenv(SharedContainer::environmentVariable.latin1(), previous);
}

// A reading 25 minutes old is current for the first two entries and outdated
// for the last three, without another read.
TEST(SnapshotProvider, EachEntryMovesTheFreshnessOn)
{
    // The entries see the reading at ages of 25, 30, 35, 40 and 45 minutes, so 30 still counts as
    // current and 35 no longer does.
    CountingReader file{Fakes::widgetSnapshot(SnapshotState::critical, "en", timelineNow.addSecs(-25 * 60))};
    const SnapshotTimeline timeline = SnapshotProvider(file.reader()).timeline(timelineNow);
    const WidgetTranslations english;
    QList<bool> current;
    for (const SnapshotEntry &entry : timeline.entries)
        current.append(WidgetPresentation(entry.snapshot, entry.date, 4, 2, english).isCurrent);
    EXPECT_EQ(current, (QList<bool>{true, true, false, false, false}));
    // The second entry is five minutes on, so the text counts 25 + 5 minutes from the entry's own
    // date.
    EXPECT_EQ(WidgetPresentation(timeline.entries[1].snapshot, timeline.entries[1].date, 4, 2, english).freshness,
              "Updated 30 min ago");
    EXPECT_EQ(*file.reads, 1);
}

TEST(TimelinePlayer, ShowsEntriesAtTheirDatesAndReadsAgainAtTheEnd)
{
    CountingReader file{Fakes::widgetSnapshot(SnapshotState::allNormal, "en", timelineNow)};
    QDateTime clock = timelineNow;
    // The player asks for the time through a reference to the local variable, so assigning to it
    // is all that moves the player's time.
    TimelinePlayer player(SnapshotProvider(file.reader()), [&] { return clock; });
    int changes = 0;
    QObject::connect(&player, &TimelinePlayer::entryChanged, [&] { ++changes; });
    EXPECT_FALSE(player.current().snapshot); // the placeholder, before any read
    EXPECT_EQ(*file.reads, 0);

    player.reload();
    EXPECT_EQ(*file.reads, 1);
    EXPECT_EQ(player.current().date, timelineNow);
    EXPECT_EQ(player.nextChange(), timelineNow.addSecs(300));

    // Early: nothing moves.
    clock = timelineNow.addSecs(299);
    player.advance();
    EXPECT_EQ(player.current().date, timelineNow);

    clock = timelineNow.addSecs(300);
    // An entry is due at its exact date, not just after it.
    player.advance();
    EXPECT_EQ(player.current().date, timelineNow.addSecs(300));

    // After a sleep, the latest entry due shows.
    clock = timelineNow.addSecs(950);
    player.advance();
    // At 950 seconds the entries of 600 and 900 are both due; the one of 600 is passed over and
    // the next change is the one of 1200.
    EXPECT_EQ(player.current().date, timelineNow.addSecs(900));
    EXPECT_EQ(player.nextChange(), timelineNow.addSecs(1200));
    EXPECT_EQ(*file.reads, 1);

    // The last date ends the timeline: a new one is read from then on.
    clock = timelineNow.addSecs(1200);
    player.advance();
    // 1200 is the fifth and last date, so the new timeline begins there and its second entry falls
    // at 1500.
    EXPECT_EQ(*file.reads, 2);
    EXPECT_EQ(player.current().date, timelineNow.addSecs(1200));
    EXPECT_EQ(player.nextChange(), timelineNow.addSecs(1500));

    // A clock set back starts again from the new time.
    clock = timelineNow;
    player.advance();
    EXPECT_EQ(*file.reads, 3);
    EXPECT_EQ(player.current().date, timelineNow);
    // One change each for the reload, 300, 900, 1200 and the clock set back; the early call at 299
    // adds none, and the jump over 600 counts once.
    EXPECT_EQ(changes, 5);
}
