/*
 * Pins the levels, texts, advice and quit actions that the graphics and thermal evaluators give at
 * their boundaries. Both are called directly with chosen readings, and the engine fixture supplies
 * only the settings for the graphics part. The thermal tests go in three steps: the system's state
 * becomes a level and a throttling flag, these join temperatures, a fan text and a limit in one
 * status, and a busy process may then be blamed for the heat.
 */
#include "Alerts/AlertEngine.h"
#include "Alerts/GPUEvaluator.h"
#include "Alerts/ThermalEvaluator.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"

#include "fakes/Alerts/EngineFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using L = AlertLevel;

// Expected texts use the program's own formatter, so the tests hold whatever unit or rounding it
// applies.
QString temp(double celsius)
{
    return Format::temperature(celsius);
}

} // namespace

// An evaluator is built for every step, so no level lingers from the step before: 89% right after
// a critical 95% is calm again.
TEST(GPUStatus, WalksThroughTheLevelsWithTheirTexts)
{
    EngineFixture f;
    struct Step
    {
        double usage;
        L level;
        const char *summary;
    };
    // With the limit 90 the critical bound is the smaller of 135 and 95.
    const Step steps[] = {{0.40, L::normal, "Calm · 40%"},       {0.90, L::warning, "Busy · 90%"},
                          {0.949, L::warning, "Busy · 95%"},     {0.95, L::critical, "Overloaded · 95%"},
                          {0.89, L::normal, "Calm · 89%"}};
    // The level follows the exact usage and the text a rounded one: 0.949 and 0.95 both print 95%,
    // but only the second is critical.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.usage);
        const PillarStatus status = GPUEvaluator(*f.defaults).gpuStatus(step.usage);
        EXPECT_EQ(status.pillar, Pillar::gpu);
        EXPECT_EQ(status.level, step.level);
        // The literals hold a middle dot, which takes two bytes in UTF-8 and would turn into two
        // characters if read as Latin-1.
        EXPECT_EQ(status.summary, QString::fromUtf8(step.summary));
        // The title stays the same at each level, even when the summary says the chip is calm.
        EXPECT_EQ(status.title, QStringLiteral("The graphics chip is under heavy load"));
        // The figure is cut from the summary behind the dot: "Calm · 40%" must lead to "GPU at
        // 40%."
        EXPECT_EQ(status.message, QStringLiteral("GPU at %1.").arg(status.summary.section(QStringLiteral(" · "), 1)));
        EXPECT_EQ(status.advice, std::nullopt);
    }
}

// Each pair is a level and whether the system is throttling. Fair counts as normal, and throttling
// starts with serious, together with the warning.
TEST(ThermalStatus, StateLevelsAndThrottling)
{
    using T = ThermalState;
    EXPECT_EQ(ThermalEvaluator::thermalLevel(T::nominal), std::pair(L::normal, false));
    EXPECT_EQ(ThermalEvaluator::thermalLevel(T::fair), std::pair(L::normal, false));
    EXPECT_EQ(ThermalEvaluator::thermalLevel(T::serious), std::pair(L::warning, true));
    EXPECT_EQ(ThermalEvaluator::thermalLevel(T::critical), std::pair(L::critical, true));
}

// The arguments are the level, name and throttling flag of the state, the CPU and GPU
// temperatures, the fan text, the heaviest process, the CPU limit with 0 for no limit, and a check
// whether a process may be quit.
TEST(ThermalStatus, WalksThroughTheLevelsWithTheirTexts)
{
    const QString fan = QStringLiteral("Fan 2400 rpm");
    const auto none = [](qint32) { return false; };
    const QString pause = QStringLiteral("Pause heavy tasks for a moment and keep the computer's vents clear.");
    const QString throttled = QStringLiteral("The system is slowing the computer down to cool it.");

    // Fair at 70 degrees without a limit: normal, the readings listed, no advice.
    PillarStatus status = ThermalEvaluator::thermalStatus(L::normal, QStringLiteral("Moderate"), false, 70.0, 60.0, fan,
                                                          std::nullopt, 0, none);
    EXPECT_EQ(status.pillar, Pillar::thermal);
    EXPECT_EQ(status.level, L::normal);
    // The summary names the CPU alone. GPU and fan appear only in the message.
    EXPECT_EQ(status.summary, QStringLiteral("Moderate · CPU %1").arg(temp(70)));
    EXPECT_EQ(status.message, QStringLiteral("Moderate · CPU %1, GPU %2, %3.").arg(temp(70), temp(60), fan));
    EXPECT_EQ(status.title, QStringLiteral("Your computer is running hot"));
    EXPECT_EQ(status.advice, std::nullopt);

    // At the limit exactly: a warning, the limit sentence first, the CPU not repeated.
    status = ThermalEvaluator::thermalStatus(L::normal, QStringLiteral("Moderate"), false, 80.0, 60.0, fan,
                                             std::nullopt, 80, none);
    // The state itself is normal here, so the warning comes from the limit alone, and 80 against a
    // limit of 80 already counts.
    EXPECT_EQ(status.level, L::warning);
    EXPECT_EQ(status.summary, QStringLiteral("Over your limit · CPU %1").arg(temp(80)));
    EXPECT_EQ(status.message,
              QStringLiteral("CPU at %1. Your limit is %2. GPU %3, %4.").arg(temp(80), temp(80), temp(60), fan));
    // With no process to name, the advice falls back to the general sentence.
    EXPECT_EQ(status.advice, pause);

    // A critical state stays critical over the limit, and names the throttling.
    status = ThermalEvaluator::thermalStatus(L::critical, QStringLiteral("Critical"), true, 95.0, std::nullopt,
                                             std::nullopt, std::nullopt, 80, none);
    // The limit would give only a warning. The higher of the two levels wins.
    EXPECT_EQ(status.level, L::critical);
    EXPECT_EQ(status.message, QStringLiteral("CPU at %1. Your limit is %2. %3").arg(temp(95), temp(80), throttled));

    // No temperatures or fans: the state alone.
    status = ThermalEvaluator::thermalStatus(L::warning, QStringLiteral("Serious"), true, std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt, 0, none);
    EXPECT_EQ(status.summary, QStringLiteral("Serious"));
    EXPECT_EQ(status.message, QStringLiteral("Serious ") + throttled);

    // Back to normal.
    status = ThermalEvaluator::thermalStatus(L::normal, QStringLiteral("Nominal"), false, std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt, 80, none);
    // A limit is set, but without a CPU temperature there is nothing to hold against it.
    EXPECT_EQ(status.level, L::normal);
    EXPECT_EQ(status.message, QStringLiteral("Nominal"));
    EXPECT_EQ(status.advice, std::nullopt);
}

// A process is blamed from 25% of one core: 24.9 leaves the culprit empty and the advice general,
// 25 fills in both.
TEST(ThermalStatus, BlamesTheHeaviestProcessFromAQuarterCore)
{
    const ProcessUsage light = processUsage(40, QStringLiteral("indexer"), 24.9);
    const ProcessUsage heavy = processUsage(41, QStringLiteral("render"), 25);
    // Only the heavy process, pid 41, may be quit. The light one has pid 40.
    const auto only41 = [](qint32 pid) { return pid == 41; };

    PillarStatus status = ThermalEvaluator::thermalStatus(L::warning, QStringLiteral("Serious"), true, std::nullopt,
                                                          std::nullopt, std::nullopt, light, 0, only41);
    EXPECT_EQ(status.culprit, std::nullopt);
    EXPECT_EQ(status.advice, QStringLiteral("Pause heavy tasks for a moment and keep the computer's vents clear."));

    status = ThermalEvaluator::thermalStatus(L::warning, QStringLiteral("Serious"), true, std::nullopt, std::nullopt,
                                             std::nullopt, heavy, 0, only41);
    // Only the end is compared, since the state and the throttling sentence come before the blame.
    EXPECT_TRUE(status.message.endsWith(QStringLiteral(" render is using the most processor.")));
    EXPECT_EQ(status.advice,
              QStringLiteral("Closing or pausing render should help cool the computer down. Keep vents clear."));
    ASSERT_TRUE(status.culprit);
    EXPECT_EQ(status.culprit->id, 41);
    // The action must carry the identity of the very process passed in: id, start time, name and
    // history key.
    EXPECT_EQ(status.action, AdviceAction::quit({41, heavy.startTime, heavy.name, heavy.historyKey}));

    // One that may not be quit is still named, without an action.
    status = ThermalEvaluator::thermalStatus(L::warning, QStringLiteral("Serious"), true, std::nullopt, std::nullopt,
                                             std::nullopt, heavy, 0, [](qint32) { return false; });
    EXPECT_TRUE(status.culprit);
    EXPECT_EQ(status.action, std::nullopt);

    // Nothing is blamed at normal level.
    status = ThermalEvaluator::thermalStatus(L::normal, QStringLiteral("Nominal"), false, std::nullopt, std::nullopt,
                                             std::nullopt, heavy, 0, only41);
    // The process is heavy enough and may be quit, so the normal level alone keeps it from being
    // blamed.
    EXPECT_EQ(status.culprit, std::nullopt);
    EXPECT_EQ(status.action, std::nullopt);
}
