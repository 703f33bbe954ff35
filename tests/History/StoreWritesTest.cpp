// What the stores' routine saves put into their write-ahead logs: a save
// that changes one row must not rewrite pages whose content stays the same.
#include "History/EventLogFile.h"
#include "fakes/FakeClock.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Orlicat;

namespace {

const QDateTime noon = QDateTime(QDate(2027, 3, 1), QTime(12, 0), Qt::UTC);

// Pages in a write-ahead log: each frame is a page and its 24-byte header.
qint64 framesIn(const QString &database, qint64 pageSize = 1024)
{
    const qint64 size = QFileInfo(database + QLatin1String("-wal")).size();
    return size <= 32 ? 0 : (size - 32) / (pageSize + 24);
}

TEST(StoreWritesTest, SavingAnEventAgainWithItsStartWritesOnlyItsRowsPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.sqlite"));
    FakeClock clock(noon);
    EventLogFile file(path, clock);
    ASSERT_TRUE(file.open(noon).hasConnection);

    // Older events first, so that the new one's row and its index entry
    // are on pages of their own.
    QList<ProblemEvent> older;
    for (int i = 1; i <= 40; ++i) {
        ProblemEvent event;
        event.id = i;
        event.startedAt = noon.addSecs(-86400 + i * 60);
        event.endedAt = event.startedAt.addSecs(30);
        event.title = QStringLiteral("Earlier problem %1").arg(i);
        event.message = QStringLiteral("An earlier problem that lasted half a minute.");
        older.append(event);
    }
    file.save(older, noon, true);

    ProblemEvent open;
    open.id = 41;
    open.pillar = Pillar::network;
    open.startedAt = noon;
    open.title = QStringLiteral("Offline");
    open.message = QStringLiteral("No network connection.");
    open.language = QStringLiteral("en");
    file.save({open}, noon, true);

    struct Change
    {
        const char *what;
        std::function<void(ProblemEvent &)> apply;
    };
    const Change changes[] = {
        {"seen a minute later", [](ProblemEvent &) {}},
        {"a higher level", [](ProblemEvent &e) { e.level = AlertLevel::critical; }},
        {"counted time", [](ProblemEvent &e) { e.criticalSeconds += 60; }},
        {"its delivery", [](ProblemEvent &e) { e.delivery = EventDelivery::delivered; }},
        {"new words", [](ProblemEvent &e) { e.message = QStringLiteral("Still no network connection."); }},
        {"its end", [](ProblemEvent &e) { e.endedAt = e.startedAt.addSecs(600); }},
    };
    QDateTime seen = noon;
    for (const Change &change : changes) {
        change.apply(open);
        seen = seen.addSecs(60);
        const qint64 before = framesIn(path);
        file.save({open}, seen, true);
        EXPECT_EQ(framesIn(path) - before, 1) << change.what;
    }

    // What was saved reads back whole.
    const QList<ProblemEvent> newest = file.readNewest(1);
    ASSERT_EQ(newest.size(), 1);
    EXPECT_EQ(newest.first(), open);
}

} // namespace
