/*
 * Checks what AlertEngine makes of a map of statuses handed to publish(), and whom it notifies.
 * From the map come the pillars on show, the active ones with the most severe first, the worst
 * level and a summary sentence, while each slot holds the status of its own pillar. Signal
 * counters show that observers hear only of what changed for them. A publish replaces everything
 * before it, so a pillar absent from the new map loses its status.
 */
#include "Alerts/AlertEngine.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Counts every notification of the engine and its slots.
struct Spies
{
    // Three counters watch the engine and four watch each slot, which makes 31 for the seven
    // pillars. Counting starts here, so whatever was published earlier is left out.
    explicit Spies(const AlertEngine &engine)
    {
        spies.emplace_back(std::make_unique<SignalCounter>(&engine, &AlertEngine::pillarsChanged));
        spies.emplace_back(std::make_unique<SignalCounter>(&engine, &AlertEngine::worstLevelChanged));
        spies.emplace_back(std::make_unique<SignalCounter>(&engine, &AlertEngine::overviewSentenceChanged));
        for (const Pillar pillar : allCases<Pillar>()) {
            const PillarSlot *slot = engine.slot(pillar);
            spies.emplace_back(std::make_unique<SignalCounter>(slot, &PillarSlot::statusChanged));
            spies.emplace_back(std::make_unique<SignalCounter>(slot, &PillarSlot::levelChanged));
            spies.emplace_back(std::make_unique<SignalCounter>(slot, &PillarSlot::adviceChanged));
            spies.emplace_back(std::make_unique<SignalCounter>(slot, &PillarSlot::actionChanged));
        }
    }

    int total() const
    {
        int sum = 0;
        for (const auto &spy : spies)
            sum += int(spy->count());
        return sum;
    }

    // Held by pointer so that a counter keeps its address while the vector grows.
    std::vector<std::unique_ptr<SignalCounter>> spies;
};

// Keeps the order of the statuses, which is what the test of active() is about.
QList<Pillar> pillarsOf(const QList<PillarStatus> &statuses)
{
    QList<Pillar> result;
    for (const PillarStatus &status : statuses)
        result.append(status.pillar);
    return result;
}

} // namespace

TEST(AlertEngine, StartsEmptyAndFine)
{
    EngineFixture f;
    const AlertEngine &engine = *f.engine;
    EXPECT_TRUE(engine.pillars().isEmpty());
    EXPECT_TRUE(engine.statuses().isEmpty());
    EXPECT_TRUE(engine.active().isEmpty());
    EXPECT_EQ(engine.worstLevel(), AlertLevel::normal);
    EXPECT_EQ(engine.overviewSentence(), QStringLiteral("Everything looks fine."));
    EXPECT_EQ(engine.networkFault(), std::nullopt);
    EXPECT_EQ(engine.networkSignal(), std::nullopt);
    for (const Pillar pillar : allCases<Pillar>()) {
        // Slots exist before anything is published, so observers can attach early. The pointer is
        // dereferenced next, hence the assert.
        ASSERT_NE(engine.slot(pillar), nullptr);
        EXPECT_EQ(engine.slot(pillar)->pillar(), pillar);
        EXPECT_EQ(engine.status(pillar), std::nullopt);
        EXPECT_EQ(engine.level(pillar), AlertLevel::normal);
    }
}

TEST(AlertEngine, PublishOrdersActiveCriticalFirstAndWritesTheSentence)
{
    // The field pillars is expected in declaration order, whatever the levels. The field active
    // leaves out normal pillars and puts critical ones before warnings.
    struct Case
    {
        const char *name;
        PillarStatuses statuses;
        QList<Pillar> pillars;
        QList<Pillar> active;
        AlertLevel worst;
        QString sentence;
    };
    using L = AlertLevel;
    // In the mixed row network and disk are critical, so they come before the processor's warning,
    // and between the two the declaration order decides. Memory is normal and appears only among
    // the pillars. The sentence names the active pillars in that same order. Its opening follows
    // the worst level: one critical pillar is enough for "Needs attention", even though the
    // processor only has a warning.
    const QList<Case> cases = {
        {"mixed",
         {{Pillar::cpu, statusOf(Pillar::cpu, L::warning)},
          {Pillar::disk, statusOf(Pillar::disk, L::critical)},
          {Pillar::memory, statusOf(Pillar::memory, L::normal)},
          {Pillar::network, statusOf(Pillar::network, L::critical)}},
         {Pillar::network, Pillar::cpu, Pillar::memory, Pillar::disk},
         {Pillar::network, Pillar::disk, Pillar::cpu},
         L::critical,
         QStringLiteral("Needs attention: Internet, Disk, Processor.")},
        {"network critical, processor warning",
         {{Pillar::cpu, statusOf(Pillar::cpu, L::warning)}, {Pillar::network, statusOf(Pillar::network, L::critical)}},
         {Pillar::network, Pillar::cpu},
         {Pillar::network, Pillar::cpu},
         L::critical,
         QStringLiteral("Needs attention: Internet, Processor.")},
        {"memory warning",
         {{Pillar::memory, statusOf(Pillar::memory, L::warning)}, {Pillar::disk, statusOf(Pillar::disk, L::normal)}},
         {Pillar::memory, Pillar::disk},
         {Pillar::memory},
         L::warning,
         QStringLiteral("Keep an eye on: Memory.")},
        {"all calm", {{Pillar::cpu, statusOf(Pillar::cpu, L::normal)}}, {Pillar::cpu}, {}, L::normal,
         QStringLiteral("Everything looks fine.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row, so no status is carried over from the row before.
        EngineFixture f;
        f.engine->publish(c.statuses);
        EXPECT_EQ(f.engine->pillars(), c.pillars);
        EXPECT_EQ(pillarsOf(f.engine->active()), c.active);
        EXPECT_EQ(f.engine->worstLevel(), c.worst);
        EXPECT_EQ(f.engine->overviewSentence(), c.sentence);
        EXPECT_EQ(f.engine->statuses(), c.statuses);
    }
}

TEST(AlertEngine, PublishingTheSameMapTwiceNotifiesNobody)
{
    EngineFixture f;
    PillarStatus cpu = statusOf(Pillar::cpu, AlertLevel::warning);
    cpu.culprit = processUsage(42, QStringLiteral("make"), 150);
    cpu.advice = QStringLiteral("Close it.");
    cpu.action = AdviceAction::quit({42, 1042, QStringLiteral("make"), QStringLiteral("make#42")});
    PillarStatuses statuses{{Pillar::cpu, cpu}, {Pillar::network, statusOf(Pillar::network, AlertLevel::critical)}};
    f.engine->publish(statuses);

    // Created after the first publish, so the total covers only the repeated ones.
    Spies spies(*f.engine);
    f.engine->publish(statuses);
    EXPECT_EQ(spies.total(), 0);

    // Only the culprit's figures change: still nothing.
    statuses[Pillar::cpu].culprit->cpuPercent = 390;
    // The share goes from 150 to 390, but equality ignores the culprit's figures, so the slot has
    // nothing to announce.
    f.engine->publish(statuses);
    EXPECT_EQ(spies.total(), 0);

    // A new summary tells the status's observers only.
    SignalCounter status(f.engine->slot(Pillar::cpu), &PillarSlot::statusChanged);
    statuses[Pillar::cpu].summary = QStringLiteral("Busy · 85%");
    f.engine->publish(statuses);
    EXPECT_EQ(status.count(), 1);
    // The total was 0 before, and the single notification is the status signal counted above.
    // Level, advice and action stayed silent, and so did the engine's own three signals.
    EXPECT_EQ(spies.total(), 1);
}

TEST(AlertEngine, PublishingAnEmptyMapEmptiesEverySlot)
{
    EngineFixture f;
    PillarStatus disk = statusOf(Pillar::disk, AlertLevel::critical);
    disk.advice = QStringLiteral("Free some space.");
    disk.action = AdviceAction::muteUSBDrive(QStringLiteral("1:2"));
    f.engine->publish({{Pillar::disk, disk}, {Pillar::cpu, statusOf(Pillar::cpu, AlertLevel::warning)}});
    // Shows that the advice did reach the slot, so that its absence below means it was cleared.
    EXPECT_EQ(f.engine->slot(Pillar::disk)->advice(), QStringLiteral("Free some space."));

    // An empty map is a valid input that clears the slots, rather than a call that is ignored.
    f.engine->publish({});
    for (const Pillar pillar : allCases<Pillar>()) {
        EXPECT_EQ(f.engine->status(pillar), std::nullopt);
        // A slot without a status reports normal, which is how the critical disk and the warning
        // processor go back to calm.
        EXPECT_EQ(f.engine->level(pillar), AlertLevel::normal);
        EXPECT_EQ(f.engine->slot(pillar)->advice(), std::nullopt);
        EXPECT_EQ(f.engine->slot(pillar)->action(), std::nullopt);
    }
    EXPECT_TRUE(f.engine->pillars().isEmpty());
    EXPECT_EQ(f.engine->worstLevel(), AlertLevel::normal);
    EXPECT_EQ(f.engine->overviewSentence(), QStringLiteral("Everything looks fine."));
}

TEST(AlertEngine, NetworkQueriesReadTheNetworkStatus)
{
    EngineFixture f;
    PillarStatus network = statusOf(Pillar::network, AlertLevel::warning);
    // Fault and signal travel inside the network pillar's status. The engine answers both queries
    // from there, and returns nullopt while that status is absent, as the first test shows.
    network.fault = NetworkFault::provider;
    network.signal = WiFiQuality::weak;
    f.engine->publish({{Pillar::network, network}});
    EXPECT_EQ(f.engine->networkFault(), NetworkFault::provider);
    EXPECT_EQ(f.engine->networkSignal(), WiFiQuality::weak);
}

TEST(AlertEngine, HighlightedPIDNotifiesOnlyOnChange)
{
    EngineFixture f;
    SignalCounter spy(f.engine.get(), &AlertEngine::highlightedPIDChanged);
    f.engine->setHighlightedPID(42);
    f.engine->setHighlightedPID(42);
    f.engine->setHighlightedPID(std::nullopt);
    // Three calls make two changes: from none to 42, and from 42 back to none. Setting 42 again is
    // silent.
    EXPECT_EQ(spy.count(), 2);
}
