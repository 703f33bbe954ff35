/*
 * Checks how processor load becomes an alert level and its texts. One function places a percentage
 * against the user's limit, another decides whether the load is left unexplained by the processes,
 * and cpuStatus takes that decision as an argument together with the heaviest process. The cases
 * are tables run in a loop, with a trace that names the failing row. The last test changes a
 * setting between two calls on one engine.
 */
#include "Alerts/AlertEngine.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(PercentLevel, CriticalThresholdFollowsTheLimit)
{
    struct Case
    {
        double percent;
        double limit;
        AlertLevel expected;
    };
    using L = AlertLevel;
    // Both bounds are inclusive. The critical rows fit the smaller of one and a half times the
    // limit and the midpoint between the limit and 100: a limit of 20 gives 30, and 80 gives 90.
    // With a limit of 100 or 150 the rows stop at a warning, even at 300 %.
    const Case cases[] = {
        {79.9, 80, L::normal},   {80, 80, L::warning},  {89.9, 80, L::warning}, {90, 80, L::critical},
        {74.9, 50, L::warning},  {75, 50, L::critical}, {29.9, 20, L::warning}, {30, 20, L::critical},
        {94.9, 90, L::warning},  {95, 90, L::critical}, {100, 100, L::warning}, {99.9, 100, L::normal},
        {300, 150, L::warning},  {149, 150, L::normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " against " << c.limit);
        EXPECT_EQ(CPUEvaluator::percentLevel(c.percent, c.limit), c.expected);
    }
}

TEST(SystemDominated, NeedsBusyUnattributedLoadWithNoBigProcess)
{
    struct Case
    {
        const char *name;
        CPUReading reading;
        std::optional<double> heaviestPercent;
        bool expected;
    };
    // The reading holds the busy share, the core count and the sum over processes. Capacity is
    // share × cores × 100, so 0.5 on 4 cores gives 200. There a process at 50 holds exactly a
    // quarter and rules the system out, while one at 40 does not. A sum above capacity, 90 against
    // 60, leaves nothing unattributed.
    const Case cases[] = {
        {"no process sum", {0.9, 4, std::nullopt}, std::nullopt, false},
        {"under half busy", {0.49, 4, 0.0}, std::nullopt, false},
        {"mostly unattributed", {0.5, 4, 60.0}, 40.0, true},       // capacity 200, 70 % unattributed
        {"a process holds a quarter", {0.5, 4, 60.0}, 50.0, false},
        {"attributed", {0.8, 4, 200.0}, 10.0, false},               // capacity 320, 37.5 % unattributed
        {"sum above capacity", {0.6, 1, 90.0}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ProcessUsage> heaviest;
        if (c.heaviestPercent)
            heaviest = processUsage(10, QStringLiteral("p"), *c.heaviestPercent);
        EXPECT_EQ(CPUEvaluator::systemDominated(c.reading, heaviest), c.expected);
    }
}

TEST(CPUStatus, TextsCulpritAndAdvice)
{
    struct Case
    {
        const char *name;
        double usage;
        bool withHeaviest;
        bool dominated;
        AlertLevel level;
        QString summary;
        QString message;
        std::optional<QString> advice;
        bool culprit;
    };
    using L = AlertLevel;
    const QString systemMessage = QStringLiteral(
        "CPU at 95%. The system itself is using most of the processor (such as file indexing, system updates, or "
        "cooling protection).");
    // A dominated load replaces the process name in the message and removes the culprit, but not
    // at the normal level: the calm row passes true and still names Xcode. Advice appears in the
    // two critical rows.
    const QList<Case> cases = {
        {"critical with a culprit", 0.95, true, false, L::critical, QStringLiteral("Overloaded · 95%"),
         QStringLiteral("CPU at 95%. Xcode is using the most."),
         QStringLiteral("If you don't need Xcode right now, closing it will help."), true},
        {"system dominated", 0.95, true, true, L::critical, QStringLiteral("Overloaded · 95%"), systemMessage,
         QStringLiteral("This usually settles on its own. Open System Monitor if it stays high for a long time."),
         false},
        {"busy without a heaviest process", 0.85, false, false, L::warning, QStringLiteral("Busy · 85%"),
         QStringLiteral("CPU at 85%."), std::nullopt, false},
        {"calm still names the heaviest", 0.2, true, true, L::normal, QStringLiteral("Calm · 20%"),
         QStringLiteral("CPU at 20%. Xcode is using the most."), std::nullopt, true},
    };
    EngineFixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ProcessUsage> heaviest;
        if (c.withHeaviest)
            heaviest = processUsage(77, QStringLiteral("Xcode"), 180);
        const PillarStatus status = f.engine->cpu().cpuStatus({c.usage, 8, 400.0}, heaviest, c.dominated);
        EXPECT_EQ(status.pillar, Pillar::cpu);
        EXPECT_EQ(status.level, c.level);
        EXPECT_EQ(status.summary, c.summary);
        EXPECT_EQ(status.title, QStringLiteral("The processor is under heavy load"));
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(status.advice, c.advice);
        EXPECT_EQ(status.culprit.has_value(), c.culprit);
        // Even the row that advises closing Xcode expects text alone, with no quit action.
        EXPECT_EQ(status.action, std::nullopt);
        EXPECT_EQ(status.swapLevel, L::normal);
    }
}

TEST(CPUStatus, ReadsTheLimitOnEveryCall)
{
    EngineFixture f;
    // Full load is critical under the default limit. With the limit at 100 it is a warning, as in
    // the table above, and the same engine picks this up without being rebuilt.
    EXPECT_EQ(f.engine->cpu().cpuStatus({1.0, 4, std::nullopt}, std::nullopt, false).level, AlertLevel::critical);
    f.defaults->setValue(SettingsKey::cpuLimit, 100.0);
    EXPECT_EQ(f.engine->cpu().cpuStatus({1.0, 4, std::nullopt}, std::nullopt, false).level, AlertLevel::warning);
}
