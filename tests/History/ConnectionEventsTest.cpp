// The connection's problems in the event log: a run of drops is one event that
// counts them, and the calm that ends a fault is no part of it.
#include "Alerts/PillarStatus.h"
#include "History/EventStore.h"
#include "HistoryTestSupport.h"
#include "fakes/FakeClock.h"
#include "support/HistoryStoreQueue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;

namespace {
namespace ConnectionEvents {

const QDateTime start = QDateTime(QDate(2027, 5, 3), QTime(9, 0), Qt::UTC);

QDateTime at(double seconds)
{
    return start.addMSecs(qint64(seconds * 1000));
}

PillarStatus connection(AlertLevel level, int drops = 0)
{
    PillarStatus s;
    s.pillar = Pillar::network;
    s.level = level;
    s.title = drops > 0 ? QStringLiteral("Internet keeps dropping") : QStringLiteral("Internet is down");
    s.message = drops > 0 ? QStringLiteral("The connection dropped %1 times.").arg(drops)
                          : QStringLiteral("Your computer has no network connection.");
    s.drops = drops;
    return s;
}

struct Log
{
    QTemporaryDir dir;
    FakeClock clock{start};
    std::unique_ptr<EventStore> store =
        std::make_unique<EventStore>(dir.filePath(QStringLiteral("events.sqlite")), clock);

    OpenProblems &problems() { return store->problems(); }
    // The clock moves to `seconds`, with a heartbeat.
    QDateTime tick(double seconds)
    {
        clock.advanceTo(at(seconds));
        problems().advance(clock.now());
        return clock.now();
    }
    // The finished events.
    QList<ProblemEvent> stored()
    {
        EventStoreQueue::of(*store).waitUntilIdle();
        return store->share().readEvents(at(-3600), at(3600));
    }
};

} // namespace ConnectionEvents
} // namespace


// A link down 5 s in every 10: its first drop is recorded alone as it ends,
// then the run is posted with its start at the first drop. The run continues
// that record (it used to be a second event), and each drop after it is
// counted in the stored words (they used to stay at the count of the alert).
TEST(ConnectionEvents, ARunOfDropsIsOneEventThatCountsThem)
{
    using namespace ConnectionEvents;
    Log log;
    ASSERT_TRUE(HistoryTest::opened(*log.store));
    log.problems().note(connection(AlertLevel::critical), ProblemPhase::began(at(0), false), log.tick(5));
    log.problems().note(connection(AlertLevel::normal), ProblemPhase::ended(), at(5));
    for (int second = 6; second < 15; ++second)
        log.tick(second);
    log.problems().note(connection(AlertLevel::critical, 2), ProblemPhase::began(at(0), false), log.tick(15));
    // A drop every 10 s, up to the twelfth at 110 s.
    for (int second = 16; second <= 111; ++second) {
        const QDateTime now = log.tick(second);
        if (second % 10 == 0)
            log.problems().note(connection(AlertLevel::critical, second / 10 + 1), ProblemPhase::worsened(), now);
    }

    const QList<ProblemEvent> open = log.problems().ongoingSnapshot();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().startedAt, at(0));
    EXPECT_EQ(open.first().criticalSeconds, 111);
    EXPECT_EQ(open.first().message, QStringLiteral("The connection dropped 12 times."));
    EventStoreQueue::of(*log.store).waitUntilIdle();
    const QString file = log.dir.filePath(QStringLiteral("events.sqlite"));
    EXPECT_EQ(HistoryTest::queryInt(file, "SELECT COUNT(*) FROM events"), 1);
    const QByteArray current = "SELECT COUNT(*) FROM events WHERE ended IS NULL AND title = 'Internet keeps dropping' "
                               "AND message = 'The connection dropped 12 times.' AND started = "
        + QByteArray::number(at(0).toSecsSinceEpoch());
    EXPECT_EQ(HistoryTest::queryInt(file, current.constData()), 1);
}

// A fault that comes in spells ends once it has been calm a minute, dated back
// to the calm's start: the minute of calm is counted nowhere (it used to be
// counted, and the weekly summary added it up); and a short fault recorded
// only after its calm keeps the time it lasted.
TEST(ConnectionEvents, TheCalmThatEndsAFaultIsNotCounted)
{
    using namespace ConnectionEvents;
    struct Case
    {
        const char *name;
        double since;       // the fault's start
        double calmFrom;    // its end: the calm's start
        double recordedAt;  // when the problem began was noted
        double endedAt;     // when its end was noted, a minute of calm later
        double counted;     // warning seconds stored
    };
    const Case cases[] = {
        {"noted at its hold, ended after a calm minute", 0, 82, 15, 142, 82},
        {"over before its hold, recorded after the calm", 0, 4, 64, 64, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        ASSERT_TRUE(HistoryTest::opened(*log.store));
        for (double second = 1; second < c.recordedAt; ++second)
            log.tick(second);
        const QDateTime noted = log.tick(c.recordedAt);
        log.problems().note(connection(AlertLevel::warning), ProblemPhase::began(at(c.since), false),
                            c.recordedAt > c.calmFrom ? at(c.calmFrom) : noted);
        for (double second = c.recordedAt + 1; second <= c.endedAt; ++second)
            log.tick(second);
        log.problems().note(connection(AlertLevel::normal), ProblemPhase::ended(), at(c.calmFrom));
        const QList<ProblemEvent> stored = log.stored();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().endedAt, at(c.calmFrom));
        EXPECT_DOUBLE_EQ(stored.first().warningSeconds, c.counted);
    }
}
