// What the stores' upkeep asks of them over a run: what waits for the stored
// facts, each fact written when it changes, the future dropped once, and why
// nothing is pruned said once.

#include "History/HistoryUpkeep.h"

#include "fakes/FakeClock.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace Orlicat {
namespace {

using Due = HistoryUpkeep::Due;
using Kind = RetentionPolicy::Decision::Kind;

constexpr qint64 aDay = RetentionPolicy::daySeconds;
const QDateTime storedUntil = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The history's warnings logged while it lives.
class HistoryWarnings
{
public:
    HistoryWarnings()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(&HistoryWarnings::handle);
    }
    ~HistoryWarnings() { qInstallMessageHandler(s_previous); }
    HistoryWarnings(const HistoryWarnings &) = delete;
    HistoryWarnings &operator=(const HistoryWarnings &) = delete;
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &)
    {
        if (type == QtWarningMsg && QByteArrayView(context.category) == "com.ketterby.Orlicat.history")
            ++s_count;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline int s_count = 0;
};

// The facts as "key=value", the trusted time by its key alone.
QStringList factsOf(const HistoryUpkeep::Prune &prune)
{
    QStringList facts;
    for (const HistoryUpkeep::Fact &fact : prune.facts)
        facts.append(fact.key == QLatin1String("trustedTime") ? fact.key : fact.key + u'=' + QString::number(fact.value));
    return facts;
}

// What is asked before the stores have opened runs once their facts are
// read, from the time they kept, never from a clock ahead of it.
TEST(HistoryUpkeep, WhatWaitsForTheStoredFactsRunsOnceTheyAreRead)
{
    struct Case
    {
        std::string what;
        bool timeAsked;
        bool pruneAsked;
        Due due;
    };
    const Case cases[] = {
        {"nothing asked", false, false, Due::nothing},
        {"the time kept before sleep", true, false, Due::trustedTime},
        {"the launch's prune", false, true, Due::prune},
        {"both: the prune keeps the time too", true, true, Due::prune},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock(storedUntil.addDays(30));
        HistoryUpkeep upkeep(clock);
        if (c.timeAsked) {
            EXPECT_FALSE(upkeep.trustedTime(clock.now()));
        }
        if (c.pruneAsked) {
            EXPECT_FALSE(upkeep.prune({7, true, true}, clock.now()));
        }
        upkeep.setStoredFacts({{QStringLiteral("trustedTime"), storedUntil.toSecsSinceEpoch()}});
        upkeep.noteNewest(storedUntil.toSecsSinceEpoch() + 2 * aDay); // a row a clock ahead wrote
        upkeep.noteNewest(std::nullopt);
        EXPECT_EQ(upkeep.factsRead(), c.due);
        EXPECT_EQ(upkeep.trustedTime(clock.now()),
                  (HistoryUpkeep::Fact{QStringLiteral("trustedTime"), storedUntil.toSecsSinceEpoch()}));
    }
}

// Over a run that starts a month ahead: the trusted time is kept every
// hour, the retention and its being unknown only as they change, what the
// clock wrote ahead is dropped once it is believed, and each reason for not
// pruning is logged once.
TEST(HistoryUpkeep, EachFactIsKeptAsItChangesAndEachReasonSaidOnce)
{
    FakeClock clock(storedUntil.addDays(30));
    HistoryUpkeep upkeep(clock);
    upkeep.setStoredFacts({{QStringLiteral("trustedTime"), storedUntil.toSecsSinceEpoch()},
                           {QStringLiteral("retentionDays"), 7}});
    ASSERT_EQ(upkeep.factsRead(), Due::nothing);
    const HistoryWarnings warnings;
    const RetentionPolicy::Setting chosen{7, true, true};
    const RetentionPolicy::Setting unreadable{std::nullopt, true, true};
    struct Step
    {
        std::string what;
        qint64 advance;
        RetentionPolicy::Setting setting;
        Kind kind;
        QStringList facts;
        bool dropsTheFuture;
        int warnings; // so far
    };
    const Step steps[] = {
        {"a month ahead of what is stored", 0, chosen, Kind::notTrusted, {"trustedTime"}, false, 1},
        {"an hour later, still ahead", 3600, chosen, Kind::notTrusted, {"trustedTime"}, false, 1},
        {"believed after a day of keeping time", aDay, chosen, Kind::prune, {"trustedTime", "retentionDays=7"}, true, 1},
        {"the next hour", 3600, chosen, Kind::prune, {"trustedTime", "retentionDays=7"}, false, 1},
        {"the retention turns unreadable", 3600, unreadable, Kind::unknownRetention,
         {"trustedTime", "retentionUnknown=1"}, false, 2},
        {"still unreadable", 3600, unreadable, Kind::unknownRetention, {"trustedTime"}, false, 2},
        {"chosen again", 3600, chosen, Kind::prune, {"trustedTime", "retentionUnknown=0", "retentionDays=7"}, false, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        clock.advance(double(step.advance));
        const std::optional<HistoryUpkeep::Prune> prune = upkeep.prune(step.setting, clock.now());
        ASSERT_TRUE(prune);
        EXPECT_EQ(prune->decision.kind, step.kind);
        EXPECT_EQ(factsOf(*prune), step.facts);
        EXPECT_EQ(prune->dropAfter.has_value(), step.dropsTheFuture);
        if (prune->dropAfter) {
            EXPECT_EQ(*prune->dropAfter, clock.now().toSecsSinceEpoch() + aDay);
        }
        EXPECT_EQ(warnings.count(), step.warnings);
    }
}

} // namespace
} // namespace Orlicat
